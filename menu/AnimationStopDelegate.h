#pragma once
// The menu's pieces run their movements as named animations whose ends start the next step: the
// receiver of those ends, and the opening of such an animation.

#include <functional>
#include <memory>
#include <string>

class AnimationStopDelegate {
public:
    virtual ~AnimationStopDelegate() = default;
    virtual void animationStopped(const std::string& identifier, bool finished) = 0;
};

// Opens an animation transaction under the name that starts from what is shown and, when it ends,
// runs own (with the finished flag), then tells the delegate if it still lives. The caller makes its
// changes and commits.
void beginAnimation(const std::string& identifier, double duration,
                    std::weak_ptr<AnimationStopDelegate> delegate,
                    std::function<void(bool finished)> own = {});
