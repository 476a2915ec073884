#pragma once
// The stopwatch tool as the shell creates it: the controller of the stopwatch screen.

#include <memory>

#include "platform/ui/ViewController.h"
#include "tools/time/StopWatchView.h"

class StopWatchViewController : public ui::ViewController {
public:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    const std::shared_ptr<StopWatchView>& stopWatchView() const { return mStopWatchView; }

private:
    std::shared_ptr<StopWatchView> mStopWatchView;
};
