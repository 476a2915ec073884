#pragma once
// One timer of the timers screen: it owns its timer model, shows the model's time on an LED read-out
// with edit arrows and the timer's name above it, and has a start/pause button. It follows the
// screen's mode switch and reset, raises its done banner (stacked, one per finish), edits a stopped
// timer's duration by touch, opens the preset list, and saves its model's session.
//
// Alarms: while the row watches its model (the tool is on screen) the row itself is the alarm, its
// done banner. When the tool leaves the screen, saving the session schedules one local notification
// for a running timer, under the row's index; any earlier one of the row is cancelled first, and it
// is cancelled again when the row watches its model again, is paused, reset, edited or finishes. A
// timer already past its end gets no notification: it finishes when the row next sees it.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/BaseView.h"
#include "common/CS_Extensions.h"
#include "tools/time/CTimer.h"
#include "tools/time/CTimerDelegate.h"
#include "tools/time/TimerAlertView.h"
#include "tools/time/TimerDurationListView.h"

namespace ui {
class Button;
}
class TimerLEDView;

inline constexpr int kTimerCellTagBase = 4000;

class TimerCell : public BaseView,
                  public CTimerDelegate,
                  public TimerDurationListViewDelegate,
                  public TimerAlertViewOwner {
public:
    static std::shared_ptr<TimerCell> create(const graphics::Rect& frame, int tag);
    ~TimerCell() override;

    void initWithFrameAndTag(const graphics::Rect& frame, int tag);
    void initSubviews() override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void updateLED();
    void updateStartStopButtonState();
    void reloadTimerSession();

    // --- controls and the model's reports ---------------------------------------------------------
    void onStartStop();
    // Stopped at the row's default duration.
    void reset();
    void switchTimerMode();
    void timerElapsedSeconds(CTimer& timer, double seconds) override;
    void timerRemainedSeconds(CTimer& timer, double seconds) override;
    void timerDone(CTimer& timer) override;
    void showAlertWithIndex(int index);
    void alertDidDismiss(TimerAlertView& alert) override;
    // The tool leaves the screen: the row stops listening (the model keeps time).
    void stopTimer();
    void resumeTimer();
    // Writes the session and schedules the alarm of a running timer.
    void saveSession();
    void openDurationListView();
    void timerDurationListView(TimerDurationListView& list,
                               const std::optional<foundation::Dictionary>& value) override;
    void closeDurationListView();

    // --- duration editing by touch ---------------------------------------------------------------
    void touchBegan(const ui::Touch& touch) override;
    void touchMoved(const ui::Touch& touch) override;
    void touchEnded(const ui::Touch& touch) override;
    void onMovePoint(graphics::Point point);
    static double addValueToUnit(int n, int unit, double originInterval);
    static double subValueToUnit(int n, int unit, double originInterval);
    double addValueToUnit(int n, int unit);
    double subValueToUnit(int n, int unit);
    void onClick();

    // --- what the screen and tests look at ----------------------------------------------------------
    // 0 to 9 for the rows of the screen (the tag less 4000).
    int index() const { return tag() - kTimerCellTagBase; }
    const std::shared_ptr<CTimer>& timer() const { return mTimer; }
    const std::shared_ptr<TimerLEDView>& ledView() const { return mLEDDigitViews; }
    const std::shared_ptr<ui::Button>& startStopButton() const { return mStartStopButton; }
    const std::vector<std::shared_ptr<TimerAlertView>>& alertViews() const { return mAlertViews; }
    const std::shared_ptr<TimerDurationListView>& durationListView() const { return mDurationListView; }
    double shownSeconds() const { return mShownSeconds; }
    int editUnit() const { return mEditUnit; }
    // The row's default duration: the preset its settings name (an index outside the presets counts
    // as the first).
    double defaultDuration() const;
    // The separators' centres in the row's coordinates.
    std::array<int, 3> separatorCentres() const;

private:
    std::shared_ptr<TimerCell> self();
    void setShownSeconds(double seconds);
    void attachModel();
    // A new stopped model at the default duration, or the saved session when the settings keep them.
    std::shared_ptr<CTimer> makeModel() const;
    void scheduleAlarm();
    void cancelAlarm();
    bool hasValidIndex() const { return index() >= 0 && index() < 10; }

    std::shared_ptr<CTimer> mTimer;
    std::shared_ptr<TimerLEDView> mLEDDigitViews;
    std::shared_ptr<ui::Button> mStartStopButton;
    CS_Extensions::SizeList mFrameContentSizes{};
    // Every banner still on screen, oldest first; each leaves the list when it is dismissed.
    std::vector<std::shared_ptr<TimerAlertView>> mAlertViews;
    std::shared_ptr<TimerDurationListView> mDurationListView;
    graphics::Point mPointDown;
    double mOriginInterval = 0;
    int mEditUnit = -1;
    double mShownSeconds = 0;
};
