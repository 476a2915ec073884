#pragma once
// A time as eight seven-segment digits, HH MM SS hh, in the look of a lit LED display: each position
// shows an unlit 8 with the lit digit over it; colons stand between hours, minutes and seconds and a
// dot before the hundredths. Type 0 uses the large stopwatch strip, any other the timer strip.
// TimerLEDView adds blinking arrows over and under the hours, minutes and seconds for editing.

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <array>
#include <cstdint>
#include <memory>

namespace foundation {
class Timer;
}
namespace ui {
class ImageView;
}

class LEDView : public ui::View {
public:
    // Type 0.
    void initWithFrame(const graphics::Rect& frame) override;
    void initWithFrameAndType(const graphics::Rect& frame, std::int32_t type);

    virtual void initImages();
    virtual void initSubviews();

    // Seconds, from 0 up to, not including, 100 hours; hundredths are cut, not rounded.
    void setTime(double seconds);
    void turnOn();
    // Only the unlit 8s and dim separators remain; the digits held are kept.
    void turnOff();
    graphics::Size getFitSize() const;
    std::int32_t getOverlapWidth() const { return mOverlapWidth; }

    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

    // Hours, minutes, seconds, hundredths; tens first.
    const std::array<std::array<std::shared_ptr<ui::ImageView>, 2>, 4>& digitViews() const {
        return mLEDDigitViews;
    }
    const std::array<std::shared_ptr<ui::ImageView>, 3>& colonViews() const { return mColonView; }
    const std::array<graphics::Image, 10>& digitImages() const { return mDigitImages; }

protected:
    std::int32_t mOverlapWidth = 0;
    std::array<std::array<std::shared_ptr<ui::ImageView>, 2>, 4> mLEDDigitViews;
    std::array<std::shared_ptr<ui::ImageView>, 3> mColonView;
    std::array<graphics::Image, 10> mDigitImages;
    std::array<graphics::Image, 2> mColonBitmap;
    std::array<graphics::Image, 2> mDotBitmap;
    graphics::Image mDigit8BacklitBitmap;
    std::int32_t mLEDType = 0;
};

class TimerLEDView : public LEDView {
public:
    ~TimerLEDView() override;

    // Type 1.
    void initWithFrame(const graphics::Rect& frame) override;
    void initSubviews() override;

    // unit: 0 hours, 1 minutes, 2 seconds; clamped into that range.
    void startAnimate(int unit);
    // A unit outside 0..2 is ignored.
    void stopAnimation(int unit);
    // The centre of the separator after the unit; 0 for a unit outside 0..2.
    int getRightOfUnit(int unit) const;

    // Up and down arrow of each unit.
    const std::array<std::array<std::shared_ptr<ui::ImageView>, 2>, 3>& arrowViews() const {
        return mArrowViews;
    }
    bool isAnimating(int unit) const;

private:
    std::array<std::array<std::shared_ptr<ui::ImageView>, 2>, 3> mArrowViews;
    std::array<std::shared_ptr<foundation::Timer>, 3> mBlinkTimers;
};
