#pragma once
// The root container of every screen. It can swap one subview for another with a view transition,
// and refuses interaction while one runs.

#include <memory>

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

class TransitionView;

class TransitionViewDelegate {
public:
    virtual ~TransitionViewDelegate() = default;
    virtual void transitionViewDidStart(TransitionView* view) { (void)view; }
    virtual void transitionViewDidFinish(TransitionView* view) { (void)view; }
    virtual void transitionViewDidCancel(TransitionView* view) { (void)view; }
};

class TransitionView : public ui::View {
public:
    static constexpr const char* kAnimationKey = "transitionViewAnimation";

    // Replaces oldView by newView at oldView's place among the subviews, turning the container over
    // with the given transition for `duration` seconds. Does nothing while a transition runs.
    void replaceSubview(const std::shared_ptr<ui::View>& oldView, const std::shared_ptr<ui::View>& newView,
                        ui::ViewTransition transition, double duration);
    void cancelTransition();
    void animationStarted();
    void animationStopped(bool finished);

    bool isTransitioning() const { return mIsTransitioning; }
    std::shared_ptr<TransitionViewDelegate> delegate() const { return mDelegate.lock(); }
    void setDelegate(std::weak_ptr<TransitionViewDelegate> delegate) { mDelegate = std::move(delegate); }

private:
    bool mIsTransitioning = false;
    bool mWasEnabled = false;
    std::weak_ptr<TransitionViewDelegate> mDelegate;
};
