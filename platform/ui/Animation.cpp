/*
 * Forwards every call to the animation engine of the current layer context. The Animation setters
 * change only the innermost open transaction and do nothing when none is open. applyCurve turns
 * linear progress into eased progress through cubic Bezier timing curves. valueAt maps elapsed
 * time to a repetition, a key-time segment and an eased value between two key values.
 */
#include "platform/ui/Animation.h"

#include "platform/ui/LayerContext.h"
#include "platform/ui/View.h"
#include "platform/ui/detail/AnimationEngine.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

detail::AnimationEngine& engine() {
    return LayerContext::current().animations();
}

// The y of a cubic Bezier timing curve from (0, 0) to (1, 1) at the x that equals t.
double bezier(double x1, double y1, double x2, double y2, double t) {
    auto coord = [](double p1, double p2, double s) {
        double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // Bisects on the curve parameter s for up to 40 steps, until its x is within 1e-9 of t; this
    // relies on x rising with s, which holds for the x control points in [0, 1] used below.
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 40; ++i) {
        double x = coord(x1, x2, s);
        if (std::abs(x - t) < 1e-9)
            break;
        if (x < t)
            lo = s;
        else
            hi = s;
        s = (lo + hi) / 2;
    }
    return coord(y1, y2, s);
}

} // namespace

double applyCurve(AnimationCurve curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::Linear:
        return t;
    case AnimationCurve::EaseIn:
        return bezier(0.42, 0, 1, 1, t);
    case AnimationCurve::EaseOut:
        return bezier(0, 0, 0.58, 1, t);
    case AnimationCurve::EaseInOut:
        return bezier(0.42, 0, 0.58, 1, t);
    }
    // Reached only for a value outside the listed curves.
    return t;
}

void Animation::begin(const std::string& name) {
    engine().begin(name);
}

void Animation::setDuration(double seconds) {
    // open() is null when no transaction is open, and the setting is then dropped.
    if (auto t = engine().open())
        t->duration = std::max(0.0, seconds);
}

void Animation::setDelay(double seconds) {
    if (auto t = engine().open())
        t->delay = std::max(0.0, seconds);
}

void Animation::setCurve(AnimationCurve curve) {
    if (auto t = engine().open())
        t->curve = curve;
}

void Animation::setBeginsFromCurrentState(bool fromCurrent) {
    if (auto t = engine().open())
        t->fromCurrentState = fromCurrent;
}

void Animation::setWillStartHandler(WillStartHandler handler) {
    if (auto t = engine().open())
        t->willStart = std::move(handler);
}

void Animation::setDidStopHandler(DidStopHandler handler) {
    if (auto t = engine().open())
        t->didStop = std::move(handler);
}

void Animation::setTransition(ViewTransition transition, const std::shared_ptr<View>& container) {
    engine().setTransition(transition, container);
}

void Animation::commit() {
    engine().commit();
}

bool Animation::isOpen() {
    return engine().open() != nullptr;
}

void Animation::animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool)> completion, AnimationCurve curve, bool fromCurrentState) {
    // Opens an unnamed transaction, so the name passed to the stop handler is empty.
    begin();
    setDuration(duration);
    setCurve(curve);
    setBeginsFromCurrentState(fromCurrentState);
    // The handler drops the name and passes only the finished flag on.
    if (completion)
        setDidStopHandler([completion](const std::string&, bool finished) { completion(finished); });
    if (changes)
        changes();
    commit();
}

void Animation::performWithoutAnimation(const std::function<void()>& changes) {
    engine().disable();
    if (changes)
        changes();
    engine().enable();
}

double KeyframeAnimation::valueAt(double elapsed) const {
    if (values.empty())
        return 0;
    std::size_t n = values.size();
    // A zero duration becomes a tiny cycle so that the divisions below stay finite.
    double cycle = duration > 0 ? duration : 1e-9;
    double total = cycle * std::max(0.0, repeatCount);
    elapsed = std::clamp(elapsed, 0.0, total);
    double repetition = std::floor(elapsed / cycle);
    double fraction = elapsed / cycle - repetition;
    // At the end, the floor would start a new cycle at fraction 0. With repeatCount 2 this gives
    // repetition 1 and fraction 1, the last value; with 2.5 it gives repetition 2 and fraction
    // 0.5.
    if (elapsed >= total && total > 0) {
        // The very end of the last cycle.
        repetition = std::ceil(repeatCount) - 1;
        fraction = repeatCount - repetition;
    }
    // Each completed repetition adds the last value: values {0, 1} in repetition 2 start from 2.
    double base = cumulative ? repetition * values.back() : 0;
    if (n == 1)
        return base + values[0];
    auto keyTime = [&](std::size_t i) {
        // Key times count only when there is one per value; otherwise three values fall at 0, 0.5
        // and 1.
        return keyTimes.size() == n ? keyTimes[i] : static_cast<double>(i) / static_cast<double>(n - 1);
    };
    std::size_t i = 0;
    // The search stops at the last segment, so that segment covers every fraction past its start.
    while (i + 2 < n && fraction >= keyTime(i + 1))
        ++i;
    double t0 = keyTime(i), t1 = keyTime(i + 1);
    // A segment of zero length jumps straight to its end value.
    double local = t1 > t0 ? (fraction - t0) / (t1 - t0) : 1;
    AnimationCurve curve = i < timingFunctions.size() ? timingFunctions[i] : AnimationCurve::Linear;
    double eased = applyCurve(curve, local);
    return base + values[i] + (values[i + 1] - values[i]) * eased;
}

void addKeyframeAnimation(View& view, const std::string& key, KeyframeAnimation animation) {
    engine().addKeyframes(view, key, std::move(animation));
}

void removeAnimation(View& view, const std::string& key) {
    engine().removeKeyframes(view, key);
}

} // namespace ui
