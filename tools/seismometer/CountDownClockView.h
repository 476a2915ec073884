#pragma once
// The seismometer alarm's round panel over the seismograph. Started, it counts 3, 2, 1, 0 a second
// apart and tells its delegate when it ends, a second after 0 shows; never started, it is the big Stop
// button of a raised alarm, and a touch tells the delegate.

#include <array>
#include <memory>

#include "platform/ui/View.h"

namespace foundation {
class Timer;
}
namespace ui {
class Label;
}

class CountDownDelegate {
public:
    virtual ~CountDownDelegate() = default;
    virtual void countDownFinished() {}
    virtual void countDownClicked() {}
};

class CountDownClockView : public ui::View {
public:
    static constexpr int kTag = 2806;

    ~CountDownClockView() override;
    void initWithFrame(const graphics::Rect& frame) override;
    void layoutSubviews() override;
    void startCountDown();
    void stopTimer();
    void timerFired();
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void touchBegan(const ui::Touch& touch) override;

    int getCount() const { return mCount; }
    void setCount(int count) { mCount = count; }
    // Not owned: the delegate may go first.
    void setDelegate(std::weak_ptr<CountDownDelegate> delegate) { mDelegate = std::move(delegate); }
    bool isCounting() const;
    const std::array<std::shared_ptr<ui::Label>, 2>& ledLabels() const { return mLedLabel; }

private:
    void createLabelWithBackgroundInRect();
    // The ring, and the word Stop when no count shows.
    void drawFace(graphics::Context& context);

    int mCount = 3;
    std::shared_ptr<foundation::Timer> mTimer;
    std::array<std::shared_ptr<ui::Label>, 2> mLedLabel;
    std::weak_ptr<CountDownDelegate> mDelegate;
};

// The two lines of the alarm's threshold either side of the seismograph's middle, with the level's
// number beside each.
class AlarmLineView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    // The band at the lines' tops in which the numbers stand; below it the lines alone.
    graphics::Rect labelsRect() const;
};
