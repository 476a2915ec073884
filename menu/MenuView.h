#pragma once
// The shell's tool menu: a full-screen panel over the current tool. An LED screen at the top shows
// the number and name of the item at the top of the wheel; the wheel sits at the bottom under its
// iris shutter; a flashlight button between them picks the flashlight directly.
//
// Opening and closing are chains of named animations: each one's end starts the next step, and the
// two short pauses in the chain are timers on the run loop. Opening: fade in, slide the parts in,
// pause, open the iris (the wheel is free from then on, and the tool behind is hidden). OK: the
// shell creates the chosen tool below the menu, the iris closes, pause, the parts slide away, the
// menu fades out, the shell resumes the tool and the menu takes itself off the screen.

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "common/BaseView.h"
#include "menu/MenuWheel.h"
#include "menu/ShutterView.h"

#include <memory>
#include <optional>
#include <string>

namespace foundation {
class Timer;
}
namespace ui {
class Button;
class Control;
class Label;
} // namespace ui

class LedScreenView;

class MenuView : public BaseView, public MenuWheelListener, public AnimationStopDelegate {
public:
    static std::shared_ptr<MenuView> create(const graphics::Rect& frame, const graphics::Rect& rect = {});
    ~MenuView() override;

    void initWithFrameAndBounds(const graphics::Rect& frame, const graphics::Rect& rect);
    void initSubviews() override;

    void show();
    void setAlphaBackground(bool transparent, bool animated);
    void setPositionSubviews(bool away, bool animated);
    void updateLabels(int index);
    void updateLabelsWithObject(std::optional<int> item) override;
    void onFlashlight();
    void onOK(std::optional<int> tool) override;
    void animationStopped(const std::string& identifier, bool finished) override;
    void rotateViewToOrientation(int orientation, bool animated);
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void onOrientationChanged() {}
    void updateSettingsChanged() {}

    // The localised name of a tool index, 0..14; empty for any other.
    static std::string toolName(int index);

    const std::shared_ptr<LedScreenView>& ledScreen() const { return mLedFrameView; }
    const std::shared_ptr<ui::Label>& codeLabel() const { return mCodeLabel; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return mNameLabel; }
    const std::shared_ptr<ShutterView>& shutter() const { return mShutterView; }
    const std::shared_ptr<MenuWheel>& wheel() const { return mMenuWheel; }
    const std::shared_ptr<ui::Button>& flashlightButton() const { return mFlashlightButton; }
    const graphics::Rect& codeRect() const { return mCodeRect; }
    const graphics::Rect& nameRect() const { return mNameRect; }

private:
    // Runs the step after a pause, on the run loop; the menu lives until it has run.
    void after(double seconds, void (MenuView::*step)());
    void openIris();
    void slideAway();
    void beginStep(const std::string& identifier, double duration);
    void fitLabel(ui::Label& label, const graphics::Font& font, const graphics::Rect& rect);

    std::shared_ptr<LedScreenView> mLedFrameView;
    std::shared_ptr<ui::Label> mCodeLabel;
    std::shared_ptr<ui::Label> mNameLabel;
    std::shared_ptr<ShutterView> mShutterView;
    std::shared_ptr<MenuWheel> mMenuWheel;
    std::shared_ptr<ui::Button> mFlashlightButton;
    graphics::Rect mCodeRect;
    graphics::Rect mNameRect;
    graphics::Font mCodeFont;
    graphics::Font mNameFont;
    std::shared_ptr<foundation::Timer> mPauseTimer;
    foundation::ObserverToken mCloseUnitPickerObserver;
};
