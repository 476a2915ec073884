#pragma once
// A whole number of up to three digits in seven-segment LED style: each position shows an unlit "8"
// with the lit digit over it; leading zeros stay unlit. The current level uses the large digits of
// the stopwatch strip, the peak and the maximum the smaller ones of the timer strip.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace ui {
class ImageView;
}

class DecibelLEDView : public ui::View {
public:
    static std::shared_ptr<DecibelLEDView> create(const graphics::Rect& frame, std::int32_t digitCount,
                                                  const std::string& imageName);
    void initWithFrame(const graphics::Rect& frame, std::int32_t digitCount, const std::string& imageName);
    using ui::View::initWithFrame;
    void initImages();
    void initSubviews();

    // A negative value changes nothing.
    void setNumber(std::int32_t value);
    graphics::Size getFitSize() const;

    // What each position shows, left to right: 0 to 9, or -1 for the unlit "8".
    static std::array<int, 3> digitsFor(std::int32_t value, std::int32_t digitCount);
    const std::array<int, 3>& shownDigits() const { return mShown; }

private:
    void showDigit(int position, int digit);

    std::string mFile;
    std::int32_t mNumberOfDigit = 0;
    std::array<std::shared_ptr<ui::ImageView>, 3> mLEDDigitViews;
    std::array<graphics::Image, 10> mDigitImages;
    graphics::Image mDigit8BacklitBitmap;
    std::int32_t mOverlapWidth = 0;
    std::array<int, 3> mShown{-2, -2, -2};
};
