#include "tools/time/StopWatchViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"

void StopWatchViewController::loadView() {
    if (mStopWatchView)
        return;
    mStopWatchView = std::make_shared<StopWatchView>();
    // The screen asks for its controller while it builds itself (the mail sheet, the settings flip).
    mStopWatchView->setController(shared_from_this());
    mStopWatchView->initWithFrame(ui::Screen::main().bounds());
    setView(mStopWatchView);
}

void StopWatchViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    std::weak_ptr<StopWatchView> view = mStopWatchView;
    foundation::RunLoop::main().post([view] {
        if (auto v = view.lock())
            v->relayoutSubviews();
    });
}
