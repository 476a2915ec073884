/*
 * Runs the gesture state machine shared by the tap, pan and pinch recognisers. deliver counts
 * fingers down, passes each phase to the subclass hooks, reports whether the touch was taken from
 * the view, and puts the recogniser back to Possible once the last finger is up. Subclasses move
 * between states only through setState, which checks canTransition, runs the actions on every
 * accepted state but Failed and Possible, and calls reset on reaching Possible. The tap recogniser
 * counts taps, the pan keeps an origin and timed samples, and the pinch follows two finger slots.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

#include <cmath>

namespace ui {

using graphics::Point;

void GestureRecognizer::setView(std::weak_ptr<View> view) {
    mView = std::move(view);
    // The state is set directly, not through setState, so moving to another view runs no actions
    // and needs no allowed transition.
    if (mState != GestureState::Possible) {
        mState = GestureState::Possible;
        reset();
    }
    mActiveTouches = 0;
}

void GestureRecognizer::setEnabled(bool enabled) {
    mEnabled = enabled;
    // A gesture under way is cancelled with its actions run; one not yet begun fails. Either way
    // the recogniser goes back to Possible only when deliver sees the last finger lift.
    if (!enabled) {
        if (mState == GestureState::Began || mState == GestureState::Changed)
            setState(GestureState::Cancelled);
        else if (mState == GestureState::Possible)
            setState(GestureState::Failed);
    }
}

Point GestureRecognizer::locationInView(const View* view) const {
    return mLastTouch.locationInView(view);
}

bool GestureRecognizer::canTransition(GestureState from, GestureState to) {
    using S = GestureState;
    switch (from) {
    case S::Possible:
        // Possible can go straight to Ended, which is how a discrete gesture such as a tap is
        // recognised in one step.
        return to == S::Began || to == S::Ended || to == S::Failed;
    case S::Began:
    case S::Changed:
        return to == S::Changed || to == S::Ended || to == S::Cancelled;
    case S::Ended:
    case S::Cancelled:
    case S::Failed:
        return to == S::Possible;
    }
    return false;
}

bool GestureRecognizer::setState(GestureState next) {
    if (!canTransition(mState, next))
        return false;
    mState = next;
    // Possible is the resting state: reset clears the subclass's gesture data and no action runs.
    if (next == GestureState::Possible) {
        reset();
        return true;
    }
    if (next != GestureState::Failed) {
        // A copy: an action may add another target or detach the recogniser.
        auto self = shared_from_this();
        auto actions = mActions;
        for (auto& action : actions)
            action(*this);
    }
    return true;
}

bool GestureRecognizer::deliver(const Touch& touch) {
    mLastTouch = touch;
    auto tookTouch = [this] {
        // Ended counts as taken so that a completed tap cancels the view's touch.
        return mCancelsTouchesInView && (mState == GestureState::Began || mState == GestureState::Changed ||
                                         mState == GestureState::Ended);
    };
    bool taken = false;
    switch (touch.phase) {
    case TouchPhase::Began:
        ++mActiveTouches;
        // A finger added after the gesture left Possible is counted but not passed to touchBegan.
        if (mEnabled && mState == GestureState::Possible)
            touchBegan(touch);
        break;
    case TouchPhase::Moved:
        if (mEnabled)
            touchMoved(touch);
        break;
    case TouchPhase::Ended:
    case TouchPhase::Cancelled:
        // Clamped so that an end arriving without a counted begin, such as after setView zeroed
        // the count, cannot make the count negative.
        mActiveTouches = std::max(0, mActiveTouches - 1);
        if (mEnabled) {
            if (touch.phase == TouchPhase::Ended)
                touchEnded(touch);
            else
                touchCancelled(touch);
        }
        // Taken is read before the return to Possible, which would otherwise hide that a gesture
        // had run.
        taken = tookTouch();
        // On the last lift a continuous gesture still running is cancelled first, since Began and
        // Changed cannot go straight to Possible.
        if (mActiveTouches == 0 && mState != GestureState::Possible) {
            if (mState == GestureState::Began || mState == GestureState::Changed)
                setState(GestureState::Cancelled);
            setState(GestureState::Possible);
        }
        return taken;
    }
    return tookTouch();
}

void GestureRecognizer::touchCancelled(const Touch&) {
    // A gesture under way is cancelled; one not yet begun fails.
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Cancelled);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

namespace {
double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}
} // namespace

// --- tap ------------------------------------------------------------------------------------------

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(Action action) {
    auto r = std::make_shared<TapGestureRecognizer>();
    if (action)
        r->addTarget(std::move(action));
    return r;
}

void TapGestureRecognizer::touchBegan(const Touch& touch) {
    // A second finger down at the same time fails the tap.
    if (activeTouchCount() > 1) {
        setState(GestureState::Failed);
        return;
    }
    // A new touch restarts the count when it comes too long after the last tap ended (0.35 s by
    // default) or too far from the first tap (10 points); a second touch 0.5 s later becomes a
    // first tap.
    if (mTaps > 0 && (touch.timestamp - mLastTapEnd > maximumTapInterval ||
                      distance(touch.location, mFirstLocation) > allowableMovement))
        mTaps = 0;
    if (mTaps == 0)
        mFirstLocation = touch.location;
}

void TapGestureRecognizer::touchMoved(const Touch& touch) {
    // Movement is measured from where this touch began, not from the first tap of the series.
    if (state() == GestureState::Possible &&
        distance(touch.location, touch.startLocation) > allowableMovement)
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchEnded(const Touch& touch) {
    if (state() != GestureState::Possible)
        return;
    ++mTaps;
    mLastTapEnd = touch.timestamp;
    // With two taps required, the first lift leaves the state at Possible with mTaps at 1; the
    // second reaches Ended, and the return to Possible in the same deliver call clears the count.
    if (mTaps >= numberOfTapsRequired)
        setState(GestureState::Ended);
}

void TapGestureRecognizer::reset() {
    // Only a count short of the required number survives the return to Possible; a count that
    // reached it starts again at zero.
    if (state() == GestureState::Possible && mTaps > 0 && mTaps < numberOfTapsRequired)
        return; // between the taps of a multiple tap
    mTaps = 0;
}

// --- pan ------------------------------------------------------------------------------------------

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create(Action action) {
    auto r = std::make_shared<PanGestureRecognizer>();
    if (action)
        r->addTarget(std::move(action));
    return r;
}

void PanGestureRecognizer::touchBegan(const Touch& touch) {
    // Fingers after the first are ignored until reset clears mTouchId.
    if (mTouchId >= 0)
        return; // one finger drives the pan
    mTouchId = touch.id;
    mOrigin = touch.location;
    // The samples start with the touch-down point, so even one move gives two samples for the
    // velocity.
    mSamples = {{touch.location, touch.timestamp}};
}

void PanGestureRecognizer::touchMoved(const Touch& touch) {
    if (touch.id != mTouchId)
        return;
    addSample(touch);
    if (state() == GestureState::Possible) {
        // The origin stays at the touch-down point, so the translation reported at Began already
        // includes the first 10 or more points moved.
        if (distance(touch.location, touch.startLocation) > minimumDistance)
            setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::addSample(const Touch& touch) {
    mSamples.push_back({touch.location, touch.timestamp});
    // Only the last tenth of a second counts for the velocity.
    while (mSamples.size() > 2 && touch.timestamp - mSamples[1].time >= 0.1 - 1e-9)
        mSamples.erase(mSamples.begin());
}

void PanGestureRecognizer::touchEnded(const Touch& touch) {
    if (touch.id != mTouchId)
        return;
    // The lift is a sample too: a finger that stopped before it lifted (no movement reported while it
    // held still) lets go with the speed it has then, not with the speed it had before it stopped.
    addSample(touch);
    // A finger lifted before it moved further than minimumDistance fails the pan.
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else
        setState(GestureState::Failed);
}

void PanGestureRecognizer::reset() {
    mTouchId = -1;
    mSamples.clear();
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    Point now = mLastTouch.location;
    if (!view)
        return now - mOrigin;
    Point a = view->convertPointFromView(mOrigin, nullptr);
    // Both ends are converted into the view before they are subtracted, so the result is in that
    // view's coordinates, not window points.
    Point b = view->convertPointFromView(now, nullptr);
    return b - a;
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    Point now = mLastTouch.location;
    if (!view) {
        // Moves the origin so that the current touch reads as the given translation: zero at a
        // touch at (120, 80) puts the origin at (120, 80).
        mOrigin = now - translation;
        return;
    }
    Point local = view->convertPointFromView(now, nullptr);
    // The offset is taken in the view's coordinates and the result converted back, since mOrigin
    // is kept in window points.
    mOrigin = view->convertPointToView(local - translation, nullptr);
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (mSamples.size() < 2)
        return {};
    const Sample& a = mSamples.front();
    const Sample& b = mSamples.back();
    double dt = b.time - a.time;
    // Samples with no time between them give zero rather than dividing by zero.
    if (dt <= 0)
        return {};
    Point pa = view ? view->convertPointFromView(a.location, nullptr) : a.location;
    Point pb = view ? view->convertPointFromView(b.location, nullptr) : b.location;
    // From (100, 0) at 1.0 s to (160, 0) at 1.1 s gives 600 points per second along x.
    return {(pb.x - pa.x) / dt, (pb.y - pa.y) / dt};
}

// --- pinch ----------------------------------------------------------------------------------------

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::create(Action action) {
    auto r = std::make_shared<PinchGestureRecognizer>();
    if (action)
        r->addTarget(std::move(action));
    return r;
}

double PinchGestureRecognizer::currentDistance() const { return distance(mLocations[0], mLocations[1]); }

void PinchGestureRecognizer::setScale(double scale) {
    if (scale > 0 && mIds[1] >= 0)
        mStartDistance = currentDistance() / scale;
    mScale = scale;
}

Point PinchGestureRecognizer::centerInView(const View* view) const {
    Point mid{(mLocations[0].x + mLocations[1].x) / 2, (mLocations[0].y + mLocations[1].y) / 2};
    return view ? view->convertPointFromView(mid, nullptr) : mid;
}

void PinchGestureRecognizer::touchBegan(const Touch& touch) {
    // The finger fills the first free slot of two; a third finger is ignored. The start distance
    // is taken when the second finger arrives.
    for (int i = 0; i < 2; ++i) {
        if (mIds[i] < 0) {
            mIds[i] = touch.id;
            mLocations[i] = touch.location;
            if (i == 1)
                mStartDistance = currentDistance();
            return;
        }
    }
}

void PinchGestureRecognizer::touchMoved(const Touch& touch) {
    int i = touch.id == mIds[0] ? 0 : touch.id == mIds[1] ? 1 : -1;
    if (i < 0)
        return;
    mLocations[i] = touch.location;
    // Nothing is measured until two fingers are down; a zero start distance, from two fingers at
    // one point, is also skipped because it would be a divisor.
    if (mIds[1] < 0 || mStartDistance <= 0)
        return;
    double now = currentDistance();
    if (state() == GestureState::Possible) {
        // The distance must change by more than minimumChange before the pinch begins: from a
        // start of 100, 103 does nothing, while 105 begins with scale 1.05.
        if (std::abs(now - mStartDistance) <= minimumChange)
            return;
        mScale = now / mStartDistance;
        setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        mScale = now / mStartDistance;
        setState(GestureState::Changed);
    }
}

void PinchGestureRecognizer::touchEnded(const Touch& touch) {
    // Either finger lifting ends the pinch, or fails it if it had not begun.
    if (touch.id != mIds[0] && touch.id != mIds[1])
        return;
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

void PinchGestureRecognizer::reset() {
    mIds[0] = mIds[1] = -1;
    mStartDistance = 0;
    mScale = 1;
}

} // namespace ui
