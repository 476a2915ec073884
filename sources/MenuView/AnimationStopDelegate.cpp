/*
 * Opens an animation block that starts from the current state, sets its duration, and reports its
 * end to a delegate; the block is left open for the caller to fill and commit.
 */
#include "sources/MenuView/AnimationStopDelegate.h"

#include "platform/ui/Animation.h"

void beginAnimation(const std::string& identifier, double duration,
                    std::weak_ptr<AnimationStopDelegate> delegate) {
    ui::Animation::begin(identifier);
    ui::Animation::setBeginsFromCurrentState(true);
    ui::Animation::setDuration(duration);
    ui::Animation::setDidStopHandler(
        [delegate = std::move(delegate)](const std::string& name, bool finished) {
            if (auto d = delegate.lock())
                d->animationStopped(name, finished);
        });
}
