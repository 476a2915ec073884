#pragma once
// The pop-in and fade-in with which message boxes appear: a scale that overshoots and settles, and
// an opacity rising from 0, both over 0.2555 s. The delegate, when given, hears the end.

#include <functional>

namespace ui {
class View;
}

namespace AlertAnimations {

using DidStop = std::function<void(bool finished)>;

// Scale 0.6, 1.1, 0.9, 1.0 at 0, 0.6, 0.8 and 1.0 of the duration, under the key "transform.scale".
void doPopInAnimationWithDelegate(ui::View& view, DidStop delegate);
void doPopInAnimation(ui::View& view);
// Alpha from 0 to 1.
void doFadeInAnimationWithDelegate(ui::View& view, DidStop delegate);
void doFadeInAnimation(ui::View& view);

} // namespace AlertAnimations
