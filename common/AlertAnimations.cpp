/*
 * Both appearances run for kDuration and give the delegate, when there is one, to the animation as
 * its end callback; the variants without a delegate pass nullptr.
 */
#include "common/AlertAnimations.h"

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

namespace AlertAnimations {

namespace {
constexpr double kDuration = 0.2555;
}

void doPopInAnimationWithDelegate(ui::View& view, DidStop delegate) {
    ui::KeyframeAnimation scale;
    scale.property = ui::KeyframeAnimation::Property::Scale;
    // At 0.6 of 0.2555 s, about 0.153 s, the view is at 1.1, overshooting before it settles at
    // 1.0.
    scale.values = {0.6, 1.1, 0.9, 1.0};
    scale.keyTimes = {0, 0.6, 0.8, 1.0};
    scale.duration = kDuration;
    scale.didStop = std::move(delegate);
    ui::addKeyframeAnimation(view, "transform.scale", std::move(scale));
}

void doPopInAnimation(ui::View& view) {
    doPopInAnimationWithDelegate(view, nullptr);
}

void doFadeInAnimationWithDelegate(ui::View& view, DidStop delegate) {
    // Set at once, so the fade starts from 0 even on a view that is already shown.
    ui::Animation::performWithoutAnimation([&] { view.setAlpha(0); });
    ui::Animation::animate(
        kDuration, [&] { view.setAlpha(1); }, std::move(delegate), ui::AnimationCurve::Linear);
}

void doFadeInAnimation(ui::View& view) {
    doFadeInAnimationWithDelegate(view, nullptr);
}

} // namespace AlertAnimations
