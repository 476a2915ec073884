/*
 * Shows a whole number on up to three LED positions cut from one digit strip. initImages slices
 * the strip into ten digit pictures and the unlit "8". initSubviews then stacks one unlit and one
 * lit image view per position, so the images must exist before the subviews. setNumber turns a
 * value into per-position digits through digitsFor and swaps only the lit images that changed.
 */
#include "tools/decibel/DecibelLEDView.h"

#include <algorithm>

#include "platform/ui/ImageView.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"

std::shared_ptr<DecibelLEDView> DecibelLEDView::create(const graphics::Rect& frame, std::int32_t digitCount,
                                                       const std::string& imageName) {
    auto view = std::make_shared<DecibelLEDView>();
    view->initWithFrame(frame, digitCount, imageName);
    return view;
}

void DecibelLEDView::initWithFrame(const graphics::Rect& frame, std::int32_t digitCount,
                                   const std::string& imageName) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    setUserInteractionEnabled(false);
    // Clamped to 1 to 3 because the view and shown arrays hold three positions; digitsFor clamps
    // its count the same way.
    mNumberOfDigit = std::clamp(digitCount, 1, 3);
    mFile = imageName;
    initImages();
    initSubviews();
}

void DecibelLEDView::initImages() {
    const bool stopwatch = mFile == "stopwatch";
    const graphics::Image strip = stopwatch ? CS_Extensions::imageWithName("stopwatch_digits.png")
                                            : CS_Extensions::imageWithName("timer_digits.png");
    mOverlapWidth = stopwatch ? dimensInt("STOPWATCH_LED_NUMBER_OVERLAP_SIZE")
                              : dimensInt("TIMER_LED_NUMBER_OVERLAP_SIZE");
    if (!strip)
        return;
    const graphics::Size size = strip.size();
    // The strip is split into equal cells, 15 for the stopwatch strip and 13 for the timer strip.
    // Cells 0 to 9 are the digits and cell 10 is the unlit "8"; for example, a 300-wide stopwatch
    // strip gives 20-wide cells.
    const double cell = size.width / (stopwatch ? 15 : 13);
    for (int k = 0; k < 10; ++k)
        mDigitImages[std::size_t(k)] = CS_Extensions::imageInRect(strip, {cell * k, 0, cell, size.height});
    mDigit8BacklitBitmap = CS_Extensions::imageInRect(strip, {cell * 10, 0, cell, size.height});
}

void DecibelLEDView::initSubviews() {
    const graphics::Size unlit = mDigit8BacklitBitmap ? mDigit8BacklitBitmap.size() : graphics::Size{};
    const graphics::Size digit = mDigitImages[0] ? mDigitImages[0].size() : graphics::Size{};
    for (int i = 0; i < mNumberOfDigit; ++i) {
        auto back = ui::ImageView::createWithImage(mDigit8BacklitBitmap);
        // Each position steps right by the cell width less the overlap, so neighbouring digits
        // overlap by mOverlapWidth points.
        back->setFrame({i * (unlit.width - mOverlapWidth), 0, unlit.width, unlit.height});
        addSubview(back);
        auto lit = ui::ImageView::createWithImage(mDigitImages[0]);
        lit->setFrame({i * (digit.width - mOverlapWidth), 0, digit.width, digit.height});
        addSubview(lit);
        mLEDDigitViews[std::size_t(i)] = lit;
        // mShown starts at -2, which no digit equals, and is set here to 0 to match the 0 picture
        // the lit view was created with.
        mShown[std::size_t(i)] = 0;
        // The unlit "8"s are kept as pictures, the lit digits drawn over them: a new reading draws only
        // its lit digits.
        lit->setDrawsLiveInRasterizedAncestor(true);
    }
    setShouldRasterize(true);
}

std::array<int, 3> DecibelLEDView::digitsFor(std::int32_t value, std::int32_t digitCount) {
    std::array<int, 3> digits{-1, -1, -1};
    digitCount = std::clamp(digitCount, 1, 3);
    std::int32_t divisor = 1;
    for (int i = 1; i < digitCount; ++i)
        divisor *= 10;
    // Past the last position's range the first position keeps the surplus; it is shown as 9 so that
    // nothing outside the ten digit pictures is read.
    bool lit = false;
    // For 45 with three digits the divisor starts at 100: position 0 gets 0 and stays unlit (-1),
    // then 4 and 5 follow, giving {-1, 4, 5}. For 0 only the last position lights, giving {-1, -1,
    // 0}. For 1234, 1234/100 is capped at 9 and 34 remains, giving {9, 3, 4}.
    for (int i = 0; i < digitCount; ++i, divisor /= 10) {
        int d = int(std::min<std::int32_t>(value / divisor, 9));
        value %= divisor;
        lit = lit || d != 0 || i == digitCount - 1;
        digits[std::size_t(i)] = lit ? d : -1;
    }
    return digits;
}

void DecibelLEDView::showDigit(int position, int digit) {
    auto& view = mLEDDigitViews[std::size_t(position)];
    // A position with no view, or one already showing this digit, is left alone, so a repeated
    // reading touches no image.
    if (!view || mShown[std::size_t(position)] == digit)
        return;
    mShown[std::size_t(position)] = digit;
    // An unlit position shows the unlit "8" that lies under it.
    view->setHidden(digit < 0);
    if (digit >= 0)
        view->setImage(mDigitImages[std::size_t(digit)]);
}

void DecibelLEDView::setNumber(std::int32_t value) {
    if (value < 0)
        return;
    const auto digits = digitsFor(value, mNumberOfDigit);
    for (int i = 0; i < mNumberOfDigit; ++i)
        showDigit(i, digits[std::size_t(i)]);
}

graphics::Size DecibelLEDView::getFitSize() const {
    if (mNumberOfDigit <= 0 || !mLEDDigitViews[0])
        return {};
    const graphics::Rect first = mLEDDigitViews[0]->frame();
    const graphics::Rect last = mLEDDigitViews[std::size_t(mNumberOfDigit - 1)]->frame();
    // The width runs from the first position's left edge to the last position's right edge,
    // truncated to whole points. For example, three 40-wide digits overlapping by 4 start at 0, 36
    // and 72, which gives 112.
    return {double(int(last.maxX() - first.x())), double(int(first.height()))};
}
