#pragma once
// The stopwatch tool as the shell creates it: the controller of the stopwatch screen.

#include <memory>

#include "common/ToolViewController.h"
#include "tools/time/StopWatchView.h"

class StopWatchViewController : public ToolViewController<StopWatchView> {
public:
    const std::shared_ptr<StopWatchView>& stopWatchView() const { return toolView(); }
};
