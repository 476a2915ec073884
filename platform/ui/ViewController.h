#pragma once
// A controller owns one view, made on first use by loadView (override it to build the view in code),
// and hears when the view appears and disappears. It can present another controller modally over
// its own view and dismiss it again.

#include "platform/ui/Forward.h"

#include <functional>
#include <memory>

namespace ui {

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    virtual ~ViewController();

    template <class T = ViewController> static std::shared_ptr<T> create() {
        auto controller = std::make_shared<T>();
        controller->init();
        return controller;
    }
    virtual void init() {}

    // Loads the view when it does not exist yet.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return static_cast<bool>(mView); }
    void setView(const std::shared_ptr<View>& view);
    // Makes the view; the default is a plain view of the main screen's size.
    virtual void loadView();
    virtual void viewDidLoad() {}

    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

    // Shows the controller's view over this controller's window, sliding it up from the bottom when
    // animated; completion runs when it is in place.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    // Removes the controller presented by this one (or, called on the presented one, itself).
    void dismissViewController(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return mPresented; }
    std::shared_ptr<ViewController> presentingViewController() const { return mPresenting.lock(); }

private:
    std::shared_ptr<View> mView;
    std::shared_ptr<ViewController> mPresented;
    std::weak_ptr<ViewController> mPresenting;
};

} // namespace ui
