/*
 * rotate first cancels any earlier turn. A turn of at most half a circle runs as one animation. A
 * longer turn animates to its midpoint, and that animation's stop handler starts the second half
 * only if the generation counter still matches and the hand still exists. The counter lives in a
 * shared_ptr, so the handler checks it through a weak pointer without owning this object.
 */
#include "common/ChainedRotation.h"

#include <cmath>
#include <numbers>

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

void animateTo(ui::View& hand, double angle, double seconds, std::function<void(bool)> done) {
    ui::Animation::begin("handRotation");
    ui::Animation::setCurve(ui::AnimationCurve::Linear);
    // Starting from the current state lets a new turn begin where an interrupted one left the hand
    // instead of jumping.
    ui::Animation::setBeginsFromCurrentState(true);
    ui::Animation::setDuration(seconds);
    if (done)
        ui::Animation::setDidStopHandler([done](const std::string&, bool finished) { done(finished); });
    hand.setTransform(graphics::AffineTransform::rotation(angle * kDegree));
    ui::Animation::commit();
}

} // namespace

double ChainedRotation::currentAngle(const ui::View& hand) {
    const graphics::AffineTransform t = hand.transform();
    // For a pure rotation, a = cos and b = sin of the angle, so a 90° rotation gives a = 0, b = 1
    // and atan2 returns 90.
    return std::atan2(t.b, t.a) / kDegree;
}

void ChainedRotation::cancel() {
    // The increment makes the value saved by any waiting first half stale, so its handler returns
    // without starting a second half.
    ++*mGeneration;
    mPending = false;
}

void ChainedRotation::rotate(const std::shared_ptr<ui::View>& hand, double from, double delta,
                             double secondsPerTurn) {
    cancel();
    if (!hand)
        return;
    const double to = from + delta;
    if (std::fabs(delta) <= 180) {
        // Duration is proportional to the angle: 90° at 4 s per turn takes 1 s.
        animateTo(*hand, to, std::fabs(delta) / 360 * secondsPerTurn, nullptr);
        return;
    }
    // For example, delta 270 at 4 s per turn goes to from + 135 in 1.5 s, then to from + 270 in
    // another 1.5 s.
    const double half = std::fabs(delta / 2) / 360 * secondsPerTurn;
    std::weak_ptr<ui::View> weakHand = hand;
    std::weak_ptr<unsigned> generation = mGeneration;
    const unsigned mine = *mGeneration;
    mPending = true;
    bool* pending = &mPending;
    animateTo(*hand, from + delta / 2, half, [weakHand, generation, mine, to, half, pending](bool) {
        auto current = generation.lock();
        auto view = weakHand.lock();
        // The rotation that asked for this half is gone (and with it the flag) or has turned the hand
        // elsewhere since.
        if (!current || *current != mine || !view)
            return;
        *pending = false;
        animateTo(*view, to, half, nullptr);
    });
}
