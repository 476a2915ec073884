/*
 * Sizes the control to the mask image, clips to it, and moves one image-view strip sideways to
 * show on or off. A tap reaches touchUp through a target and flips the state with a slide. When
 * the slide stops, transitionDidStop sends the value change and, if sounds are wanted, a click.
 * initWithFrame runs initInfo, initImages and initSubviews in that order before it applies the
 * mask.
 */
#include "common/UICustomSwitch.h"

#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "common/CS_Extensions.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"

void UICustomSwitch::initWithFrame(const graphics::Rect& frame) {
    const graphics::Image mask = CS_Extensions::loadImageWithName("settings_switch_mask.png");
    // The mask size is kept because setFrame reuses it on every later frame change.
    mMaskSize = mask.size();
    ui::Control::initWithFrame({frame.origin, mMaskSize});
    setClipsToBounds(true);
    setBackgroundColor(graphics::Color::clear());
    // Weak, because the control holds its own targets and a strong pointer would keep it alive
    // forever.
    std::weak_ptr<UICustomSwitch> weak = std::static_pointer_cast<UICustomSwitch>(shared_from_this());
    addTarget(ui::ControlEventTouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->touchUp();
    });
    // initInfo clears the state first, so initSubviews places the new strip in the off position.
    initInfo();
    initImages();
    initSubviews();
    setMaskImage(mask);
}

void UICustomSwitch::setFrame(const graphics::Rect& frame) {
    ui::Control::setFrame({frame.origin, mMaskSize});
}

void UICustomSwitch::initInfo() {
    mIsOn = false;
    mSwitchView.reset();
}

void UICustomSwitch::initSubviews() {
    const graphics::Image strip = CS_Extensions::loadImageWithName("settings_switch.png");
    mSwitchView = ui::ImageView::createWithImage(strip);
    mSwitchView->setUserInteractionEnabled(false);
    mSwitchView->setFrame({stripOrigin(mIsOn), strip.size()});
    addSubview(mSwitchView);
}

graphics::Point UICustomSwitch::stripOrigin(bool on) const {
    // Before the strip exists, there is no width to offset by, so the origin is returned.
    if (on || !mSwitchView)
        return {0, 0};
    // With a strip 150 wide and a switch 60 wide, x is −90, so the strip's right end sits at 60.
    return {-(mSwitchView->bounds().width() - bounds().width()), 0};
}

void UICustomSwitch::setOn(bool on) {
    mIsOn = on;
    if (mSwitchView)
        mSwitchView->setFrame({stripOrigin(on), mSwitchView->bounds().size});
}

void UICustomSwitch::setOnAnimated(bool on, bool animated) {
    if (!animated || !mSwitchView) {
        setOn(on);
        return;
    }
    // The state changes before the slide, so isOn already reads the new value while the strip
    // moves.
    mIsOn = on;
    // The handler holds the switch: a page released during the slide still hears of the change.
    auto self = std::static_pointer_cast<UICustomSwitch>(shared_from_this());
    ui::Animation::begin("switchTransition");
    ui::Animation::setDuration(0.2);
    // Starting from the current state lets a second tap mid-slide turn the strip back from where
    // it is drawn.
    ui::Animation::setBeginsFromCurrentState(true);
    ui::Animation::setDidStopHandler(
        [self](const std::string& name, bool finished) { self->transitionDidStop(name, finished); });
    mSwitchView->setFrame({stripOrigin(on), mSwitchView->bounds().size});
    ui::Animation::commit();
}

void UICustomSwitch::transitionDidStop(const std::string&, bool) {
    // Only the animated path reaches here, so setOn and setOnAnimated(…, false) send no value
    // change.
    sendActionsForControlEvents(ui::ControlEventValueChanged);
    // This platform reports no output volume, so the sound setting alone decides.
    if (interfaceSoundsWanted())
        playClickSound(1);
}

void UICustomSwitch::touchUp() {
    // A tap always animates.
    setOnAnimated(!mIsOn, true);
}
