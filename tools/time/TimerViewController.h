#pragma once
// The timers tool as the shell creates it: the controller of the timers screen.

#include <memory>

#include "platform/ui/ViewController.h"
#include "tools/time/TimerView.h"

class TimerViewController : public ui::ViewController {
public:
    void loadView() override;
    const std::shared_ptr<TimerView>& timerView() const { return mTimerView; }

private:
    std::shared_ptr<TimerView> mTimerView;
};
