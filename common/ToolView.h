#pragma once
// The base of every tool screen: what the tools share beyond BaseView.
//
// - The root of the tool: tiled canvas background, the tool view tag, and the help bubbles shown and
//   hidden when the help setting changes (kNotifyShowHelp, kNotifyHideHelp).
// - The strip of round buttons at the top right (info, switches to other tools, the tool's own), in
//   slots counted from the right edge, and the top of the content below the strip.
// - The info button and what it does: the click, then, after the current event, the flip to the
//   settings screen through the host.
// - Help bubbles as a table: the tool lists them (helpBubbles), the base adds, arranges and removes
//   them.
// - Pause and resume through a PauseResumeGuard: a tool says whether it runs and how it starts and
//   stops (isRunning, startRunning, stopRunning); only what a pause found running runs again, a stop
//   of the user's (userStop) outlasts every pause, and a tool whose dialogs pause it too can have
//   overlapping pauses nest (setPausesNest).
//
// Creation as BaseView's: a subclass's initWithFrame calls ToolView::initWithFrame first.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "common/BaseView.h"
#include "common/PauseResumeGuard.h"

namespace ui {
class Button;
}

// One help bubble of a tool: a row of the tool's help table.
struct HelpBubble {
    // 9981 upward, at most 9990.
    int tag = 0;
    // The text as shown (localised).
    std::string text;
    // The AnchorType of the bubble's arrow, and where along that edge it stands (0 to 1).
    int anchor = 0;
    float position = 0.5f;
    // The arrow's tip, in the coordinates of the help container.
    graphics::Point at;
    // The control the bubble explains, in the same coordinates: when any bubble names one, the bubbles
    // are arranged so that none covers another or a control another explains.
    std::optional<graphics::Rect> explains;

    // A bubble whose arrow points at a point.
    static HelpBubble pointingAt(int tag, std::string text, int anchor, float position, graphics::Point at);
    // A bubble that explains a control: its arrow on the middle of the control's edge that faces the
    // bubble (the bottom edge for a bubble below, AnchorTop), the control kept clear when arranged.
    static HelpBubble explaining(int tag, std::string text, int anchor, float position,
                                 const graphics::Rect& control);
    // The middle of the edge of a rect that faces a bubble with the anchor; the centre for AnchorNone.
    static graphics::Point edgePoint(const graphics::Rect& rect, int anchor);
};

class ToolView : public BaseView {
public:
    // BaseView's, then the tiled canvas, the tool view tag and the help observers.
    void initWithFrame(const graphics::Rect& frame) override;

    // --- pause and resume ----------------------------------------------------------------------------
    // The shell's pause (settings screen, background) and the tool's own while a dialog is up.
    void pause() override;
    // Ends a pause; the tool runs again if the pause found it running and the user has not stopped it
    // (where pauses nest, once the last of them ends).
    void resume() override;
    // The user's start/stop key.
    void userStart();
    void userStop();
    const PauseResumeGuard& runGuard() const { return mRunGuard; }
    // Whether the tool's pauses nest (PauseResumeGuard); they do not unless the tool says so.
    void setPausesNest(bool nested) { mRunGuard.setNested(nested); }

    // --- settings and other tools --------------------------------------------------------------------
    // The info button: the click, then the flip to the settings screen after the current event.
    void onInfo();
    // Makes another tool the current one after the current event (which releases this screen).
    void switchToTool(int index);

    // --- help ----------------------------------------------------------------------------------------
    void showHelp();
    void hideHelp();
    // Replaces the bubble of the tag with its row of the table as it reads now (a text that follows
    // the tool's state), and arranges the bubbles again.
    void refreshHelpBubble(int tag);
    // Whether help is switched on in the settings.
    static bool helpWanted();
    // Lays the screen out now and shows the help afresh when it is on: at the end of the set-up and
    // whenever the controller's view is about to appear.
    virtual void relayoutSubviews();

    // --- the button strip ----------------------------------------------------------------------------
    // The frame of a strip button in a slot (1 at the right edge) for its two-state picture (normal on
    // top, pressed below): the picture's width and half its height.
    graphics::Rect stripButtonFrame(int slot, const graphics::Size& picture) const;
    // Where the content below the strip begins.
    double contentTop() const;
    const std::shared_ptr<ui::Button>& infoButton() const { return mInfoButton; }

protected:
    // --- what a tool fills in ------------------------------------------------------------------------
    virtual bool isRunning() const { return false; }
    virtual void startRunning() {}
    virtual void stopRunning() {}
    // The tool's help table, read each time the bubbles are shown.
    virtual std::vector<HelpBubble> helpBubbles() { return {}; }
    // The view the bubbles go in: the layout view, or the screen itself without one.
    virtual ui::View* helpContainer();

    // A strip button showing the two-state picture and sending the operation to this screen while it
    // lives; without a frame (the tool places it). The info button is one, tagged ViewTagSettingAnchor
    // and kept in mInfoButton.
    template <class T>
    std::shared_ptr<ui::Button> makeStripButton(const std::string& picture, void (T::*operation)()) {
        return makeStripButton(picture, bindToSelf(operation));
    }
    std::shared_ptr<ui::Button> makeStripButton(const std::string& picture, std::function<void()> action);
    const std::shared_ptr<ui::Button>& makeInfoButton();
    // The frame of a picture's strip button, from the picture's name.
    graphics::Rect stripButtonFrame(int slot, const std::string& picture) const;

    // The rect of a view in the help container's coordinates.
    graphics::Rect frameForHelp(const ui::View& view);
    // Where a message box of the tool goes so that it covers the whole window: the child of the
    // window that holds this screen.
    std::shared_ptr<ui::View> alertHost();

    std::shared_ptr<ui::Button> mInfoButton;

private:
    template <class T> std::function<void()> bindToSelf(void (T::*operation)()) {
        std::weak_ptr<T> weak = std::static_pointer_cast<T>(shared_from_this());
        return [weak, operation] {
            if (auto self = weak.lock())
                ((*self).*operation)();
        };
    }
    void addHelpBubble(const HelpBubble& bubble);
    void arrangeHelp(const std::vector<HelpBubble>& bubbles);

    PauseResumeGuard mRunGuard;
    foundation::ObserverToken mShowHelpObserver;
    foundation::ObserverToken mHideHelpObserver;
};
