#pragma once
// The window's root controller; its view is the container every tool and the settings live in.

#include <memory>

#include "platform/ui/ViewController.h"
#include "shell/TransitionView.h"

class TransitionViewController : public ui::ViewController {
public:
    void loadView() override;
    std::shared_ptr<TransitionView> getView();
    bool shouldAutorotate() const { return false; }
    bool prefersStatusBarHidden() const { return true; }

private:
    std::shared_ptr<TransitionView> mTransitionView;
};
