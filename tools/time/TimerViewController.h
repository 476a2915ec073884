#pragma once
// The timers tool as the shell creates it: the controller of the timers screen.

#include <memory>

#include "common/ToolViewController.h"
#include "tools/time/TimerView.h"

class TimerViewController : public ToolViewController<TimerView> {
public:
    const std::shared_ptr<TimerView>& timerView() const { return toolView(); }
};
