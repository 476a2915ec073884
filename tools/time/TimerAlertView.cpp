/*
 * Builds and runs a timer's finish banner. Setup sizes the view from the frame image's content
 * margins, then makes the message label and fills it from the timer's settings. Layout and drawing
 * share those margins and a bottom band kept for the dismiss hint. Showing chains three scale
 * animations through the did-stop handler. A touch stops the alarm sound and starts a shrink; at
 * its end the banner goes to its owner, or is removed from its superview when the owner is gone.
 */
#include "tools/time/TimerAlertView.h"

#include "platform/foundation/Localization.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "common/Dimens.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"

using graphics::Rect;

namespace {

graphics::AffineTransform scaled(double s) {
    return graphics::AffineTransform::scaling(s, s);
}

} // namespace

std::shared_ptr<TimerAlertView> TimerAlertView::create(int timerIndex, const Rect& rowFrame,
                                                       double containerWidth,
                                                       const std::weak_ptr<TimerAlertViewOwner>& owner) {
    auto view = std::make_shared<TimerAlertView>();
    view->initWithTimerID(timerIndex, rowFrame, containerWidth, owner);
    return view;
}

std::string TimerAlertView::messageForTimer(int timerIndex) {
    const foundation::Dictionary* settings = timerSettings(timerIndex);
    if (!settings)
        return {};
    const std::string message = (*settings)[kSettingTimerMessage].stringValue();
    // No settings give an empty message; settings with an empty message give the localized
    // default.
    return message.empty() ? foundation::localizedString("Timer done!") : message;
}

void TimerAlertView::initWithTimerID(int timerIndex, const Rect& rowFrame, double containerWidth,
                                     const std::weak_ptr<TimerAlertViewOwner>& owner) {
    mActiveIndex = timerIndex;
    mOwner = owner;
    mContentSizes = CS_Extensions::getNinePatchContentSizes(
        CS_Extensions::imageWithName("timer_alert_frame_ninepatch.png"));
    // Entries 1 and 3 are the top and bottom margins, and the view grows by them above and below
    // the row so its content area lines up with it. A row at y 100, 60 high, with margins 12 and
    // 14 gives a frame at y 88, 86 high.
    const double top = mContentSizes[1], bottom = mContentSizes[3];
    BaseView::initWithFrame({0, rowFrame.minY() - top, containerWidth, rowFrame.height() + top + bottom});
    setBackgroundColor(std::nullopt);
    setHidden(true);
    initInfo();
    initImages();
    initSubviews();
    updateContents();
}

bool TimerAlertView::hasValidIndex() const {
    return mActiveIndex >= 0 && mActiveIndex < gTimerCount;
}

void TimerAlertView::initInfo() {
    mMessageFont = graphics::Font::systemFont(dimensInt("TIMER_ALERT_MESSAGE_FONT_SIZE"));
}

void TimerAlertView::initSubviews() {
    mMessageLabel = ui::View::create<ui::Label>();
    mMessageLabel->setBackgroundColor(std::nullopt);
    mMessageLabel->setTextColor(graphics::Color(255 / 255.0, 204 / 255.0, 102 / 255.0));
    mMessageLabel->setFont(mMessageFont);
    mMessageLabel->setTextAlignment(graphics::TextAlignment::Center);
    mMessageLabel->setLineBreakMode(graphics::LineBreakMode::TruncateTail);
    mMessageLabel->setNumberOfLines(5);
    // Taps anywhere on the banner dismiss it, over the message too.
    mMessageLabel->setUserInteractionEnabled(false);
    addSubview(mMessageLabel);
}

void TimerAlertView::layoutSubviews() {
    if (!hasValidIndex())
        return;
    const auto [l, t, r, b] = mContentSizes;
    // The bottom band, two dismiss-font sizes high, is left for the hint that drawRect paints
    // there: a size of 12 keeps 24 points free under the label.
    const double hint = 2 * dimensInt("TIMER_ALERT_DISMISS_FONT_SIZE");
    const Rect box = bounds();
    mMessageLabel->setFrame({l, t, box.width() - l - r, box.height() - t - b - hint});
}

void TimerAlertView::updateContents() {
    if (hasValidIndex())
        mMessageLabel->setText(messageForTimer(mActiveIndex));
}

void TimerAlertView::drawRect(graphics::Context& context, const Rect&) {
    const graphics::Image marked = CS_Extensions::imageWithName("timer_alert_frame_ninepatch.png");
    if (marked.isNull())
        return;
    // Cap sizes are read from the marked image before its one-pixel marker border is trimmed off
    // for drawing.
    CS_Extensions::SizeList caps = CS_Extensions::getNinePatchCapSizes(marked);
    graphics::Image image = CS_Extensions::imageByTrim1PixelBorder(marked);
    // Flipping the image moves its left cap to the right, so the left and right cap sizes are
    // swapped to match.
    if (isMirrored(mActiveIndex)) {
        image = CS_Extensions::imageByHFlipping(image);
        std::swap(caps[0], caps[2]);
    }
    // The whole frame, whatever part is being repainted: drawn into that part instead, it would leave
    // a small copy of itself wherever the digits beneath change.
    CS_Extensions::drawWith9PatchBitmapCapSizesInRect(context, image, caps, bounds());
    const double f = dimensInt("TIMER_ALERT_DISMISS_FONT_SIZE");
    context.setFillColor(graphics::Color::white());
    graphics::drawText(context, foundation::localizedString("[Tap to dismiss]"),
                       graphics::Font::systemFont(f),
                       Rect{0, bounds().height() - 2 * f, bounds().width(), 2 * f},
                       graphics::LineBreakMode::WordWrap, graphics::TextAlignment::Center);
}

void TimerAlertView::runPhase(const std::string& name, double duration, double scale) {
    // The handler keeps only a weak reference; if the banner is gone when a phase stops, nothing
    // follows.
    std::weak_ptr<TimerAlertView> weak = std::static_pointer_cast<TimerAlertView>(shared_from_this());
    ui::Animation::begin(name);
    ui::Animation::setDuration(duration);
    // Starting from the current state lets a hide begun mid-bounce shrink from the scale reached,
    // not from the phase's target.
    ui::Animation::setBeginsFromCurrentState(true);
    ui::Animation::setDidStopHandler([weak](const std::string& phase, bool finished) {
        if (auto view = weak.lock())
            view->animationStopped(phase, finished);
    });
    setTransform(scaled(scale));
    ui::Animation::commit();
}

void TimerAlertView::show() {
    // The transform is set before unhiding, so the banner never shows at full size before the
    // bounce.
    setTransform(scaled(0.5));
    setHidden(false);
    runPhase("showPhase1", 0.1, 1.2);
}

void TimerAlertView::hide() {
    // Set before the shrink starts, so the stop of an interrupted show phase and any further taps
    // see it.
    mHiding = true;
    runPhase("hide", 0.3, 0.001);
}

void TimerAlertView::animationStopped(const std::string& name, bool) {
    // A tap during the bounce starts the shrink; the bounce then goes no further.
    if (mHiding && name != "hide")
        return;
    if (name == "showPhase1")
        runPhase("showPhase2", 0.1, 0.9);
    else if (name == "showPhase2")
        runPhase("showPhase3", 0.05, 1.0);
    else if (name == "hide") {
        // Keeps the banner alive, because the owner drops its reference and removes it from the
        // view tree before this method returns.
        auto self = shared_from_this();
        if (auto owner = mOwner.lock())
            owner->alertDidDismiss(*this);
        else
            removeFromSuperview();
    }
}

void TimerAlertView::touchBegan(const ui::Touch&) {
    onDismiss();
}

void TimerAlertView::onDismiss() {
    // Once hiding, taps are ignored, so the alarm is stopped and the shrink started only once.
    if (!hasValidIndex() || mHiding)
        return;
    stopTimerAlarmSound(mActiveIndex);
    hide();
}
