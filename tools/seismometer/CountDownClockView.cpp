/*
 * Shows the count on two labels stacked in one frame: a dim 8 that shows every unlit segment, and
 * the live digit over it. startCountDown makes both visible and starts a repeating one-second
 * timer, and timerFired counts down from whatever mCount holds. drawFace draws the ring at each
 * redraw, and adds the word Stop only while the count label is hidden. AlarmLineView reads the
 * alarm settings on every draw and strokes the two threshold lines.
 */
#include "tools/seismometer/CountDownClockView.h"

#include <cmath>
#include <string>

#include "common/Dimens.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Label.h"
#include "tools/seismometer/SeismometerAlarm.h"
#include "tools/seismometer/SeismometerSettings.h"

using graphics::Color;
using graphics::Rect;

namespace {

// The one blue of the digits, the ring and Stop; drawFace uses it at alpha 0.1 for the ring's fill
// and 0.8 for its stroke.
const Color kInk(84 / 255.0, 143 / 255.0, 239 / 255.0, 1);

} // namespace

CountDownClockView::~CountDownClockView() {
    // The timer's block holds only a weak pointer, so this stops the repeats rather than freeing
    // the view.
    stopTimer();
}

void CountDownClockView::initWithFrame(const Rect& frame) {
    ui::View::initWithFrame(frame);
    setUserInteractionEnabled(true);
    setBackgroundColor(std::nullopt);
    setTag(kTag);
    mCount = 3;
    createLabelWithBackgroundInRect();
}

void CountDownClockView::createLabelWithBackgroundInRect() {
    const graphics::Font font("MyLed-Digital", dimensFloat("SEISMOMETER_COUNT_DOWN_FONT_SIZE"));
    // Index 0 is the unlit background and index 1 is the count; both stay hidden until
    // startCountDown.
    for (int i = 0; i < 2; ++i) {
        auto label = ui::View::create<ui::Label>();
        label->setFont(font);
        label->setBackgroundColor(std::nullopt);
        label->setTextColor(kInk);
        label->setTextAlignment(graphics::TextAlignment::Right);
        label->setHidden(true);
        addSubview(label);
        mLedLabel[std::size_t(i)] = label;
    }
    // The unlit segments behind the count.
    mLedLabel[0]->setText("8");
    mLedLabel[0]->setAlpha(0.15);
    mLedLabel[1]->setText(std::to_string(mCount));
    layoutSubviews();
}

void CountDownClockView::layoutSubviews() {
    ui::View::layoutSubviews();
    // Guards calls made before createLabelWithBackgroundInRect has filled the array.
    if (!mLedLabel[0])
        return;
    // Both labels share one frame sized to the digit 8 plus 10 points, so the count lies exactly
    // over the unlit segments; the frame is centred, then moved 3 left and 10 down.
    const graphics::Size eight = graphics::measureText("8", mLedLabel[0]->font());
    const double w = eight.width + 10, h = eight.height + 10;
    const Rect r((bounds().width() - w) * 0.5 - 3, (bounds().height() - h) * 0.5 + 10, w, h);
    for (const auto& label : mLedLabel)
        label->setFrame(r);
}

void CountDownClockView::startCountDown() {
    for (const auto& label : mLedLabel)
        label->setHidden(false);
    // Stopping first means a repeated start still leaves a single timer.
    stopTimer();
    // A weak pointer means a fire after the view is gone does nothing.
    std::weak_ptr<CountDownClockView> weak = std::static_pointer_cast<CountDownClockView>(shared_from_this());
    mTimer = foundation::Timer::scheduled(1.0, true, [weak] {
        if (auto view = weak.lock())
            view->timerFired();
    });
    // The labels are now visible, so drawFace must drop the word Stop.
    setNeedsDisplay();
}

void CountDownClockView::stopTimer() {
    if (mTimer)
        mTimer->invalidate();
    mTimer.reset();
}

bool CountDownClockView::isCounting() const {
    return mTimer != nullptr;
}

void CountDownClockView::timerFired() {
    // From 3, the fires show 2, then 1, then 0; the fourth fire finds 0, leaves mCount at -1,
    // stops the timer and tells the delegate.
    const int before = mCount--;
    if (before != 0) {
        mLedLabel[1]->setText(std::to_string(mCount));
        return;
    }
    // The labels stay visible, so Stop does not return and touchBegan stays ignored.
    stopTimer();
    if (auto delegate = mDelegate.lock())
        delegate->countDownFinished();
}

void CountDownClockView::drawRect(graphics::Context& c, const Rect& rect) {
    // Drawn live over the moving paper: its ring comes out as drawn whole through the parts of a frame
    // painted together.
    c.drawThroughEachClipRect(rect, [&](const Rect&) { drawFace(c); });
}

void CountDownClockView::drawFace(graphics::Context& c) {
    // For a width of 300: centre 150, radius 100, ring from x 50 to 250; the fill is inset 4, half
    // the 8-point stroke.
    const int centre = int(bounds().width() * 0.5);
    const int radius = 2 * centre / 3;
    const double cy = std::trunc(bounds().height() * 0.5);
    const Rect circle(centre - radius, cy - radius, 2.0 * radius, 2.0 * radius);
    c.setFillColor(kInk.withAlpha(0.1));
    c.fillEllipseInRect(circle.insetBy(4, 4));
    c.setStrokeColor(kInk.withAlpha(0.8));
    c.setLineWidth(8);
    c.strokeEllipseInRect(circle);
    if (!mLedLabel[1] || mLedLabel[1]->isHidden()) {
        const graphics::Font font =
            graphics::Font::boldSystemFont(dimensFloat("SEISMOMETER_ALARM_FONT_SIZE"));
        const std::string stop = foundation::localizedString("Stop");
        const graphics::Size s = graphics::measureText(stop, font);
        c.setFillColor(kInk);
        // Centred in the ring and rounded to whole points.
        graphics::drawText(c, stop, font,
                           graphics::Point{std::round(centre - s.width / 2), std::round(cy - s.height / 2)});
    }
}

void CountDownClockView::touchBegan(const ui::Touch&) {
    // A running count-down is no button.
    if (mLedLabel[1] && !mLedLabel[1]->isHidden())
        return;
    if (auto delegate = mDelegate.lock())
        delegate->countDownClicked();
}

void AlarmLineView::initWithFrame(const Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    setUserInteractionEnabled(false);
}

void AlarmLineView::drawRect(graphics::Context& c, const Rect&) {
    // With the alarm off, or with a level outside 0 to 2 (no threshold), nothing is drawn.
    if (!settingValue(kSeismometerAlarmEnable))
        return;
    const int level = settingValue(kSeismometerAlarmLevel);
    const auto threshold = SeismometerAlarm::threshold(level, settingValue(kSeismometerScaleType), gIsIpad);
    if (!threshold)
        return;
    const Color colour(0.282, 0.467, 0.769, gIsIpad ? 0.75 : 0.5);
    c.setStrokeColor(colour);
    c.setFillColor(colour);
    c.setLineWidth(gIsIpad ? 2 : 1);
    const double middle = bounds().width() * 0.5;
    // For level 1 on a linear scale on a phone, t is 40; with a width of 320 the lines stand at x
    // 120 and 200.
    const double t = std::trunc(*threshold);
    const double h = bounds().height();
    c.strokeLine({middle - t, 0}, {middle - t, h});
    c.strokeLine({middle + t, 0}, {middle + t, h});
    const graphics::Font font =
        graphics::Font::systemFont(dimensFloat("SEISMOMETER_ALARM_LINE_THRESHOLD_FONT_SIZE"));
    const Rect labels = labelsRect();
    // Shown one-based, so level 0 reads 1.
    const std::string number = std::to_string(level + 1);
    const double numberWidth = graphics::measureText(number, font).width;
    c.saveState();
    // Each number is clipped to a 40-point box outside its line; the left one ends 3 points before
    // its line by starting at its measured width back.
    c.clipToRect(Rect(middle + t + 3, labels.y(), 40, labels.height()));
    graphics::drawText(c, number, font, graphics::Point{middle + t + 3, labels.y()});
    c.restoreState();
    c.saveState();
    c.clipToRect(Rect(middle - t - 3 - 40, labels.y(), 40, labels.height()));
    graphics::drawText(c, number, font, graphics::Point{middle - t - 3 - numberWidth, labels.y()});
    c.restoreState();
}

Rect AlarmLineView::labelsRect() const {
    // The band is 11 points tall, doubled on iPad like the line width.
    return Rect(0, dimensFloat("SEISMOMETER_ALARM_LINE_THRESHOLD_TOP_MARGIN"), bounds().width(),
                11 * (gIsIpad ? 2 : 1));
}
