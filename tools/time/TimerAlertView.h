#pragma once
// The banner a timer row pops up when its timer finishes: a frame across the rows' container, over
// the row, that bounces into view with the timer's message ("Timer done!" without one) and the hint
// "[Tap to dismiss]". A tap stops the row's alarm and shrinks the banner away; at the end of that the
// banner tells the row that made it, which takes exactly this banner off the screen, so that banners
// stacked by a repeating timer go one by one, the top one first.

#include <memory>
#include <string>

#include "platform/graphics/Font.h"
#include "common/BaseView.h"
#include "common/CS_Extensions.h"

namespace ui {
class Label;
}

class TimerAlertView;

// The row told when its banner has gone.
class TimerAlertViewOwner {
public:
    virtual ~TimerAlertViewOwner() = default;
    virtual void alertDidDismiss(TimerAlertView& alert) = 0;
};

class TimerAlertView : public BaseView {
public:
    // rowFrame: the row's frame in the container; containerWidth: the container's width.
    static std::shared_ptr<TimerAlertView> create(int timerIndex, const graphics::Rect& rowFrame,
                                                  double containerWidth,
                                                  const std::weak_ptr<TimerAlertViewOwner>& owner);

    void initWithTimerID(int timerIndex, const graphics::Rect& rowFrame, double containerWidth,
                         const std::weak_ptr<TimerAlertViewOwner>& owner);
    void initInfo() override;
    void initSubviews() override;
    void layoutSubviews() override;
    void updateContents();
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

    // The bounce in: from half size over 1.2 and 0.9 to full size.
    void show();
    // The shrink away; the owner hears of it at its end.
    void hide();
    void touchBegan(const ui::Touch& touch) override;
    void onDismiss();

    int activeIndex() const { return mActiveIndex; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return mMessageLabel; }
    // The message the banner shows for a timer's settings.
    static std::string messageForTimer(int timerIndex);
    // Even indexes draw the frame mirrored, so that neighbouring banners point different ways.
    static bool isMirrored(int timerIndex) { return timerIndex % 2 == 0; }

private:
    bool hasValidIndex() const;
    void runPhase(const std::string& name, double duration, double scale);
    void animationStopped(const std::string& name, bool finished);

    int mActiveIndex = -1;
    CS_Extensions::SizeList mContentSizes{};
    std::shared_ptr<ui::Label> mMessageLabel;
    graphics::Font mMessageFont;
    std::weak_ptr<TimerAlertViewOwner> mOwner;
    bool mHiding = false;
};
