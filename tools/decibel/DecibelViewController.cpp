#include "tools/decibel/DecibelViewController.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"

void DecibelViewController::loadView() {
    if (mDecibelView)
        return;
    mDecibelView = std::make_shared<DecibelView>();
    // The screen asks for its controller while it builds itself (the mail sheet, the settings flip).
    mDecibelView->setController(shared_from_this());
    mDecibelView->initWithFrame(ui::Screen::main().bounds());
    setView(mDecibelView);
}

void DecibelViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    std::weak_ptr<DecibelView> view = mDecibelView;
    foundation::RunLoop::main().post([view] {
        if (auto v = view.lock())
            v->relayoutSubviews();
    });
}
