/*
 * Swaps one subview for another inside a single animation block. The block's start and stop
 * handlers lock user interaction and report to the delegate. mIsTransitioning is true from the
 * start handler until the stop handler.
 */
#include "shell/TransitionView.h"

void TransitionView::replaceSubview(const std::shared_ptr<ui::View>& oldView,
                                    const std::shared_ptr<ui::View>& newView, ui::ViewTransition transition,
                                    double duration) {
    if (mIsTransitioning)
        return;
    // The handlers hold the view weakly, so a view released during the animation is not kept
    // alive, and its handlers then do nothing.
    std::weak_ptr<TransitionView> weakSelf = std::static_pointer_cast<TransitionView>(shared_from_this());
    ui::Animation::begin(kAnimationKey);
    ui::Animation::setDuration(duration);
    ui::Animation::setCurve(ui::AnimationCurve::EaseInOut);
    ui::Animation::setTransition(transition, shared_from_this());
    ui::Animation::setWillStartHandler([weakSelf](const std::string&) {
        if (auto self = weakSelf.lock())
            self->animationStarted();
    });
    ui::Animation::setDidStopHandler([weakSelf](const std::string&, bool finished) {
        if (auto self = weakSelf.lock())
            self->animationStopped(finished);
    });
    // When oldView is not a direct subview, it is left in place and newView goes in at index 0.
    std::size_t index = 0;
    if (oldView && oldView->superview().get() == this) {
        index = std::size_t(oldView->indexInSuperview());
        oldView->removeFromSuperview();
    }
    if (newView && !newView->superview())
        insertSubviewAtIndex(newView, index);
    ui::Animation::commit();
}

void TransitionView::cancelTransition() {
    removeAllAnimations();
}

void TransitionView::animationStarted() {
    mIsTransitioning = true;
    // The state is remembered so that the stop handler re-enables interaction only if it was on
    // before the transition.
    mWasEnabled = isUserInteractionEnabled();
    if (mWasEnabled)
        setUserInteractionEnabled(false);
    if (auto d = delegate())
        d->transitionViewDidStart(this);
}

void TransitionView::animationStopped(bool finished) {
    mIsTransitioning = false;
    if (mWasEnabled)
        setUserInteractionEnabled(true);
    if (auto d = delegate()) {
        if (finished)
            d->transitionViewDidFinish(this);
        else
            d->transitionViewDidCancel(this);
    }
}
