/*
 * Creates the root container at the main screen's bounds and hands it out typed, calling view()
 * first so that it exists.
 */
#include "shell/TransitionViewController.h"

#include "platform/ui/Screen.h"

void TransitionViewController::loadView() {
    mTransitionView = ui::View::create<TransitionView>(ui::Screen::main().bounds());
    setView(mTransitionView);
}

std::shared_ptr<TransitionView> TransitionViewController::getView() {
    view();
    return mTransitionView;
}
