#pragma once
// The controller of every tool: it makes the tool's screen once, as big as the main screen, tells the
// screen its controller before the screen builds itself (the mail sheet and the settings flip ask for
// it), and has the screen lay itself out again, after the current event, whenever it is about to
// appear. A tool's controller is this template over its screen, named for the tool.

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

template <class ToolScreen> class ToolViewController : public ui::ViewController {
public:
    void loadView() override {
        if (mToolView)
            return;
        mToolView = std::make_shared<ToolScreen>();
        mToolView->setController(shared_from_this());
        mToolView->initWithFrame(ui::Screen::main().bounds());
        setView(mToolView);
    }

    void viewWillAppear(bool animated) override {
        ui::ViewController::viewWillAppear(animated);
        std::weak_ptr<ToolScreen> view = mToolView;
        foundation::RunLoop::main().post([view] {
            if (auto v = view.lock())
                v->relayoutSubviews();
        });
    }

    const std::shared_ptr<ToolScreen>& toolView() const { return mToolView; }

private:
    std::shared_ptr<ToolScreen> mToolView;
};
