#include "tools/time/TimerViewController.h"

#include "platform/ui/Screen.h"

void TimerViewController::loadView() {
    if (mTimerView)
        return;
    mTimerView = std::make_shared<TimerView>();
    // The screen asks for its controller while it builds itself (the settings flip).
    mTimerView->setController(shared_from_this());
    mTimerView->initWithFrame(ui::Screen::main().bounds());
    setView(mTimerView);
}
