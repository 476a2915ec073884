/*
 * Builds an eight-digit LED read-out from a picture strip. initImages cuts the digit, unlit-8,
 * colon and dot cells; initSubviews lays out one image view per digit and per separator; setTime
 * swaps the digit pictures. drawRect paints an unlit 8 at each digit position, and turnOff hides
 * the digit views so only those 8s and the dimmed separators remain. TimerLEDView adds an up and a
 * down arrow for hours, minutes and seconds, each pair blinked by its own repeating timer that
 * holds the view weakly.
 */
#include "tools/time/LEDView.h"

#include "platform/foundation/Timer.h"
#include "platform/graphics/Context.h"
#include "platform/ui/ImageView.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/LEDDigitStrip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using graphics::Image;
using graphics::Rect;

namespace {

// Cycling through the unlit and the lit picture takes this long.
constexpr double kArrowBlinkPeriod = 0.15;

// Only startAnimate uses this; the other unit methods refuse an out-of-range unit instead of
// clamping it.
int clampUnit(int unit) {
    return std::clamp(unit, 0, 2);
}

} // namespace

// LEDView -----------------------------------------------------------------------------------------

void LEDView::initWithFrame(const Rect& frame) {
    initWithFrameAndType(frame, 0);
}

void LEDView::initWithFrameAndType(const Rect& frame, std::int32_t type) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(graphics::Color::clear());
    setUserInteractionEnabled(false);
    mLEDType = type;
    // Images come first because initSubviews sizes every digit view from the first digit picture.
    initImages();
    initSubviews();
}

void LEDView::initImages() {
    const bool stopwatch = mLEDType == 0;
    mOverlapWidth = stopwatch ? dimensInt("STOPWATCH_LED_NUMBER_OVERLAP_SIZE")
                              : dimensInt("TIMER_LED_NUMBER_OVERLAP_SIZE");
    const Image strip = stopwatch ? CS_Extensions::imageWithName("stopwatch_digits.png")
                                  : CS_Extensions::imageWithName("timer_digits.png");
    const auto cells = LEDDigitStrip::cutCells(strip, stopwatch ? LEDDigitStrip::kStopwatchCellCount
                                                                : LEDDigitStrip::kTimerCellCount);
    if (cells.empty())
        return;
    // The first ten cells are taken as digits 0 to 9 in order, because setTime indexes this array
    // by digit value.
    std::copy_n(cells.begin(), 10, mDigitImages.begin());
    mDigit8BacklitBitmap = cells[LEDDigitStrip::kUnlitEightCell];
    if (stopwatch) {
        mColonBitmap = {cells[LEDDigitStrip::kColonCell], cells[LEDDigitStrip::kColonCell + 1]};
        mDotBitmap = {cells[LEDDigitStrip::kStopwatchDotCell], cells[LEDDigitStrip::kStopwatchDotCell + 1]};
    } else {
        // The timer strip has a single colon cell and a single dot cell, so both entries hold the
        // same picture.
        mColonBitmap = {cells[LEDDigitStrip::kColonCell], cells[LEDDigitStrip::kColonCell]};
        mDotBitmap = {cells[LEDDigitStrip::kTimerDotCell], cells[LEDDigitStrip::kTimerDotCell]};
    }
}

void LEDView::initSubviews() {
    const graphics::Size digit = mDigitImages[0].size();
    const double w = digit.width, h = digit.height, ov = mOverlapWidth;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) {
            auto view =
                ui::View::create<ui::ImageView>({std::trunc(i * (2 * w - 1.5 * ov) + j * (w - ov)), 0, w, h});
            view->setImage(mDigitImages[0]);
            addSubview(view);
            mLEDDigitViews[size_t(i)][size_t(j)] = view;
        }
    for (int k = 0; k < 3; ++k) {
        // The first two separators are colons between hours, minutes and seconds; the third is the
        // dot before the hundredths.
        const Image& picture = k < 2 ? mColonBitmap[0] : mDotBitmap[0];
        const graphics::Size size = picture.size();
        const double left = mLEDDigitViews[size_t(k)][1]->frame().maxX();
        const double right = mLEDDigitViews[size_t(k + 1)][0]->frame().minX();
        auto view = ui::View::create<ui::ImageView>(
            {std::round((left + right) / 2 - size.width / 2), h - size.height, size.width, size.height});
        view->setImage(picture);
        addSubview(view);
        mColonView[size_t(k)] = view;
    }
}

void LEDView::setTime(double t) {
    const int hours = int(t / 60 / 60);
    const int minutes = int(t / 60 - 60.0 * hours);
    const int seconds = int(t - 3600.0 * hours - 60.0 * minutes);
    // This is the same split as ClockText's whole parts with the hundredths cut, so 3661.5 gives
    // 01 01 01 50.
    const int hundredths = int((t - std::floor(t)) * 100);
    const int values[4] = {hours, minutes, seconds, hundredths};
    for (size_t i = 0; i < 4; ++i) {
        // Outside the range callers keep to, a digit still comes from the ten pictures.
        const int v = std::clamp(values[i], 0, 99);
        mLEDDigitViews[i][0]->setImage(mDigitImages[size_t(v / 10)]);
        mLEDDigitViews[i][1]->setImage(mDigitImages[size_t(v % 10)]);
    }
}

void LEDView::turnOn() {
    for (auto& pair : mLEDDigitViews)
        for (auto& view : pair)
            view->setHidden(false);
    for (auto& view : mColonView)
        view->setAlpha(1.0);
    setNeedsDisplay();
}

void LEDView::turnOff() {
    for (auto& pair : mLEDDigitViews)
        for (auto& view : pair)
            view->setHidden(true);
    // Separators are dimmed rather than hidden, so they stay faintly visible beside the unlit 8s.
    for (auto& view : mColonView)
        view->setAlpha(0.25);
    setNeedsDisplay();
}

graphics::Size LEDView::getFitSize() const {
    const Rect first = mLEDDigitViews[0][0]->frame(), last = mLEDDigitViews[3][1]->frame();
    // The size spans from the hours' tens to the hundredths' units, cut to whole points. With the
    // figures above, that is 188 + 30 = 218 wide.
    return {std::trunc(last.maxX() - first.minX()), std::trunc(first.height())};
}

void LEDView::drawRect(graphics::Context& context, const Rect& rect) {
    ui::View::drawRect(context, rect);
    // When the unlit-8 picture is empty, for example after a strip that yielded no cells, nothing
    // extra is drawn.
    if (!mDigit8BacklitBitmap)
        return;
    for (const auto& pair : mLEDDigitViews)
        for (const auto& view : pair)
            context.drawImage(mDigit8BacklitBitmap, view->frame().origin);
}

// TimerLEDView ------------------------------------------------------------------------------------

TimerLEDView::~TimerLEDView() {
    // Invalidating the repeating blink timers stops them firing after the view is gone.
    for (auto& timer : mBlinkTimers)
        if (timer)
            timer->invalidate();
}

void TimerLEDView::initWithFrame(const Rect& frame) {
    initWithFrameAndType(frame, 1);
}

void TimerLEDView::initSubviews() {
    LEDView::initSubviews();
    const Image unlit = CS_Extensions::imageWithName("timer_arrow_backlit.png");
    const Image lit = CS_Extensions::imageWithName("timer_arrow.png");
    const Image unlitDown = CS_Extensions::imageRotatedByDegrees(unlit, 180);
    const Image litDown = CS_Extensions::imageRotatedByDegrees(lit, 180);
    const double digitHeight = mLEDDigitViews[0][0]->frame().height();
    // The digits lean by 6 degrees: arrows above a pair sit further right, those below further left.
    const double slant = std::round(digitHeight * std::tan(6 * std::numbers::pi / 180) * 0.5);
    const double half = int(int(unlit.size().width) / 2);
    const double arrowHeight = int(lit.size().height);
    const graphics::Size arrowSize = unlit.size();
    for (size_t u = 0; u < 3; ++u) {
        const Rect tens = mLEDDigitViews[u][0]->frame(), units = mLEDDigitViews[u][1]->frame();
        const double cx = int(tens.minX() + (units.maxX() - tens.minX()) / 2);
        auto up = ui::View::create<ui::ImageView>(
            {cx - half + slant, tens.minY() - arrowHeight, arrowSize.width, arrowSize.height});
        up->setImage(unlit);
        // The lit picture is the highlighted image, so blinking only toggles the highlight.
        up->setHighlightedImage(lit);
        auto down = ui::View::create<ui::ImageView>(
            {cx - half - slant, tens.maxY(), arrowSize.width, arrowSize.height});
        down->setImage(unlitDown);
        down->setHighlightedImage(litDown);
        addSubview(up);
        addSubview(down);
        mArrowViews[u] = {up, down};
    }
}

void TimerLEDView::startAnimate(int unit) {
    const size_t u = size_t(clampUnit(unit));
    if (mBlinkTimers[u])
        return;
    // This needs the view to be owned by a shared_ptr. The weak capture means the repeating timer
    // does not keep the view alive.
    std::weak_ptr<TimerLEDView> weakSelf = std::static_pointer_cast<TimerLEDView>(shared_from_this());
    // Each firing flips both arrows, so a half-period interval of 0.075 s makes one full
    // lit-and-unlit cycle take 0.15 s.
    mBlinkTimers[u] = foundation::Timer::scheduled(kArrowBlinkPeriod / 2, true, [weakSelf, u] {
        if (auto self = weakSelf.lock())
            for (auto& arrow : self->mArrowViews[u])
                arrow->setHighlighted(!arrow->isHighlighted());
    });
}

void TimerLEDView::stopAnimation(int unit) {
    if (unit < 0 || unit > 2)
        return;
    const size_t u = size_t(unit);
    if (mBlinkTimers[u]) {
        mBlinkTimers[u]->invalidate();
        mBlinkTimers[u].reset();
    }
    // The arrows are set unlit even when no timer was running, so a stopped unit's arrows always
    // end unlit.
    for (auto& arrow : mArrowViews[u])
        arrow->setHighlighted(false);
}

bool TimerLEDView::isAnimating(int unit) const {
    return unit >= 0 && unit <= 2 && mBlinkTimers[size_t(unit)] != nullptr;
}

int TimerLEDView::getRightOfUnit(int unit) const {
    if (unit < 0 || unit > 2)
        return 0;
    // Unit 0 gives the colon after the hours; unit 2 gives the dot before the hundredths.
    return int(mColonView[size_t(unit)]->frame().midX());
}
