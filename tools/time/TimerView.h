#pragma once
// The timers tool's screen: a strip of controls (the mode button that switches every row between
// counting down and counting up, reset all, the info button, the switch to the stopwatch) over a
// column of timer rows. The shell drives it through the tool-view contract: pause and resume (the
// rows stop and start listening to their models), and saveSession (each row writes its session and
// schedules its alarm). The rows listen whenever the screen is up and not paused.

#include <array>
#include <memory>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "common/CustomAlertView.h"
#include "common/ToolView.h"

namespace ui {
class Button;
}
class TimerCell;

inline constexpr int kMaxTimerRows = 10;

class TimerView : public ToolView, public CustomAlertViewDelegate {
public:
    ~TimerView() override;

    void initWithFrame(const graphics::Rect& frame) override;
    void initSubviews() override;
    void updateSettingsChanged();
    // 1 upright, 2 upside down (turned by half a turn); other values change nothing.
    void rotateViewToOrientation(int orientation, bool animated);

    void onSwitchTimerMode();
    void onResetAllTimers();
    void alertView(CustomAlertView& alert, int buttonIndex) override;
    void onMenu() {}
    void onSwitchToStopwatch();

    // The rows stop listening to their models (before the shell releases the screen, and on pause).
    void stopTimer();
    void saveSession();

    // The mode button's title for a mode.
    static std::string modeTitle(bool countdown);

    // --- what the shell and tests look at ---------------------------------------------------------
    int rowCount() const { return mRowCount; }
    std::shared_ptr<TimerCell> row(int i) const;
    const std::shared_ptr<ui::Button>& modeButton() const { return mSwitchModeTitleButton; }
    const std::shared_ptr<ui::Button>& resetButton() const { return mResetButton; }
    const std::shared_ptr<ui::Button>& switchToolButton() const { return mSwitchToolButton; }
    const std::shared_ptr<CustomAlertView>& resetAlert() const { return mResetAlert; }

protected:
    bool isRunning() const override { return true; }
    void startRunning() override;
    void stopRunning() override { stopTimer(); }
    std::vector<HelpBubble> helpBubbles() override;

private:
    std::shared_ptr<TimerView> self();
    void forEachRow(const std::function<void(TimerCell&)>& action);
    void buildControlStrip();
    void buildRows();

    std::array<std::shared_ptr<TimerCell>, kMaxTimerRows> mTimerCell;
    int mRowCount = 0;
    std::shared_ptr<CustomAlertView> mResetAlert;
    std::shared_ptr<ui::Button> mSwitchModeTitleButton;
    std::shared_ptr<ui::Button> mResetButton;
    std::shared_ptr<ui::Button> mSwitchToolButton;
    std::vector<foundation::ObserverToken> mObservers;
};
