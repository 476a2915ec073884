#pragma once
// The base of the landscape tool screens whose two LED read-outs take typed values on the keypad (the
// protractor, the ruler): the screen laid across the portrait window and turned with the device, the
// unit picker's close taken at once, and the keypad's round trip: a tap on a read-out's value opens
// the keypad on that row, keys go through KeypadEntry with the screen's own rules, and Done or a tap
// elsewhere hands the typed text to the screen.
//
// Creation: initWithFrame calls initInfo and initSubviews, which the screen fills in.

#include <memory>
#include <string>
#include <vector>

#include "common/KeypadEntry.h"
#include "common/NumpadView.h"
#include "common/ToolView.h"
#include "platform/foundation/NotificationCenter.h"

namespace ui {
class Button;
class Label;
} // namespace ui

class KeypadToolView : public ToolView, public NumpadViewDelegate {
public:
    // Takes the portrait screen's frame and lays itself across it.
    void initWithFrame(const graphics::Rect& frame) override;
    // Turns the landscape screen into the window for a device orientation: 3 and 4 turn it a quarter
    // turn either way, others leave it.
    void rotateViewToOrientation(int orientation, bool animated);
    // Keeps a keypad that is sliding in or out on the bottom edge; a screen lays its own parts out
    // first.
    void relayoutSubviews() override;
    // A picker closed or a unit changed: the read-outs follow the settings.
    virtual void updateSettingsChanged() = 0;
    // Places the read-outs' labels after their texts changed.
    virtual void layoutLabels() = 0;

    // --- typed values --------------------------------------------------------------------------------
    bool showNumpadView();
    bool hideNumpadView();
    void numpadDidClosed() override;
    void numpadKeycode(NumpadView& numpad, const std::string& key) override;
    void beginEditting();
    void endEditing();

    // --- state, for tests ----------------------------------------------------------------------------
    bool isEditing() const { return mEntry.isEditing(); }
    const std::shared_ptr<NumpadView>& numpadView() const { return mNumpadView; }
    const std::shared_ptr<ui::Button>& lockButton() const { return mLockButton; }
    // The label of a read-out's value (0 the primary unit's, 1 the secondary's).
    virtual const std::shared_ptr<ui::Label>& valueLabel(int row) const = 0;

protected:
    // A keypad for this screen, with its size and transition; the base adds and shows it.
    virtual std::shared_ptr<NumpadView> makeNumpadView() = 0;
    // The unit of the row being typed, and the rule that takes a key into its text.
    virtual int editedUnit() const = 0;
    virtual bool appendKey(std::string& text, bool& firstInput, const std::string& key, int unit) const = 0;
    // Shows the present value on both read-outs again (a row left half typed).
    virtual void showReadouts() = 0;
    // Takes the finished entry (mEntry.finish()) as the screen's value.
    virtual void endEditingValue() = 0;
    // The help bubbles that move with the value, refreshed after it changes.
    virtual std::vector<int> movingHelpBubbles() const = 0;

    // When the point is on a read-out's value: opens the keypad on that row and says so.
    bool editReadoutAt(graphics::Point point);
    void relayoutHelp();
    // The same, when whether help shows is known already.
    void relayoutHelp(bool help);
    // The rect of a view in the layout view's coordinates.
    graphics::Rect inLayout(const ui::View& view) const;
    // A glowing text lights beyond its label's bounds, which are all that a new text or frame repaints:
    // repaints the part of a read-out's screen that glow reaching that far lit around `before` or
    // lights around `after` (frames in the screen's coordinates). Marked in the window alone: the
    // screen's pictures hold no value, and stay. `by` is the label whose change it shows, when one is.
    static void repaintGlow(const ui::View& screen, const graphics::Rect& before, const graphics::Rect& after,
                            double reach, const ui::View* by = nullptr);
    void playTick(float volume);

    std::shared_ptr<ui::Button> mLockButton;
    std::shared_ptr<NumpadView> mNumpadView;
    // The value being typed while a row is edited.
    KeypadEntry mEntry;
    bool mEditPrimary = true;

private:
    foundation::ObserverToken mPickerObserver;
    foundation::ObserverToken mOrientationObserver;
};
