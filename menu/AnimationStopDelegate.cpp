/*
 * Sets up a named transaction whose stop handler runs the caller's own callback first, then the
 * delegate, which is held weakly so a pending animation never keeps it alive.
 */
#include "menu/AnimationStopDelegate.h"

#include "platform/ui/Animation.h"

void beginAnimation(const std::string& identifier, double duration,
                    std::weak_ptr<AnimationStopDelegate> delegate, std::function<void(bool finished)> own) {
    ui::Animation::begin(identifier);
    ui::Animation::setBeginsFromCurrentState(true);
    ui::Animation::setDuration(duration);
    ui::Animation::setDidStopHandler(
        [delegate = std::move(delegate), own = std::move(own)](const std::string& name, bool finished) {
            if (own)
                own(finished);
            if (auto d = delegate.lock())
                d->animationStopped(name, finished);
        });
}
