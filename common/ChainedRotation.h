#pragma once
// A dial's hand turned by a linear animation whose length follows the angle turned (a whole turn in a
// given time). A turn of more than half a circle runs as two halves one after the other, so that the
// hand passes the half-way angle and never takes the short way round (across a barometer's open
// bottom, or against an altimeter's direction of climb). A new turn cancels the pending second half
// of the previous one: a hand never runs on to a target that is no longer current.
//
// Angles are degrees, positive clockwise from upright, as the hand's rotation transform holds them.

#include <memory>

namespace ui {
class View;
}

class ChainedRotation {
public:
    // The hand's rotation as its model transform holds it, degrees in (-180, 180].
    static double currentAngle(const ui::View& hand);

    // Turns the hand by delta degrees from `from` (the caller chose the direction), to from + delta,
    // taking |delta| / 360 × secondsPerTurn in all.
    void rotate(const std::shared_ptr<ui::View>& hand, double from, double delta, double secondsPerTurn);
    // Drops the pending second half, if any.
    void cancel();
    bool hasPendingHalf() const { return mPending; }

private:
    // Bumped by each turn; a first half's end starts its second half only while it is still current.
    std::shared_ptr<unsigned> mGeneration = std::make_shared<unsigned>(0);
    bool mPending = false;
};
