/*
 * Builds a controller's view on first use and presents or dismisses one other controller over it.
 * view() calls loadView, falls back to a screen-sized view if that left none, links the view back
 * to this controller weakly, then calls viewDidLoad. Presenting links the two controllers,
 * strongly downward and weakly upward, adds the presented view to the window or else the host
 * view, and slides it up over 0.3 seconds when animated. Dismissing unlinks them first, then
 * slides the view down and removes it.
 */
#include "platform/ui/ViewController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

ViewController::ViewController() = default;
ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view() {
    if (!mView) {
        loadView();
        if (!mView)
            mView = View::create(Screen::main().bounds());
        mView->setViewController(weak_from_this());
        viewDidLoad();
    }
    return mView;
}

void ViewController::setView(const std::shared_ptr<View>& view) {
    if (mView)
        mView->setViewController({});
    mView = view;
    if (mView)
        mView->setViewController(weak_from_this());
}

void ViewController::loadView() {
    setView(View::create(Screen::main().bounds()));
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    // Refuses a null controller, a second presentation from this one, or a controller already
    // presented by another.
    if (!controller || mPresented || controller->presentingViewController())
        return;
    auto host = view();
    Window* window = host->window();
    // Without a window the presented view goes into the host view and covers only the host's
    // bounds.
    View* parent = window ? static_cast<View*>(window) : host.get();
    mPresented = controller;
    controller->mPresenting = weak_from_this();
    auto presented = controller->view();
    graphics::Rect area = parent->bounds();
    presented->setFrame(area);
    controller->viewWillAppear(animated);
    parent->addSubview(presented);
    auto done = [controller, completion](bool) {
        controller->viewDidAppear(true);
        if (completion)
            completion();
    };
    if (!animated) {
        controller->viewDidAppear(false);
        if (completion)
            completion();
        return;
    }
    // The view first jumps one full height below its area without animating, e.g. area (0, 0, 375,
    // 667) starts at y 667, then slides back to y 0.
    Animation::performWithoutAnimation([&] { presented->setFrame(area.offsetBy(0, area.height())); });
    Animation::animate(
        0.3, [&] { presented->setFrame(area); }, done);
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    // Called on the presented controller, it dismisses itself through its presenter.
    if (!mPresented) {
        if (auto presenter = presentingViewController())
            presenter->dismissViewController(animated, std::move(completion));
        return;
    }
    auto controller = mPresented;
    // The links are cleared before any callback runs, so a completion may present another
    // controller at once.
    mPresented.reset();
    controller->mPresenting.reset();
    auto presented = controller->view();
    controller->viewWillDisappear(animated);
    auto finish = [controller, presented, completion](bool) {
        presented->removeFromSuperview();
        controller->viewDidDisappear(true);
        if (completion)
            completion();
    };
    if (!animated) {
        finish(true);
        return;
    }
    graphics::Rect f = presented->frame();
    Animation::animate(
        0.3, [&] { presented->setFrame(f.offsetBy(0, f.height())); }, finish);
}

} // namespace ui
