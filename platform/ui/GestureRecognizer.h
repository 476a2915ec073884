#pragma once
// Gesture recognisers watch the touches of the view they are attached to (and of its descendants)
// before that view does. Each is an explicit state machine; the transitions allowed are the table in
// GestureRecognizer::canTransition, and a refused transition changes nothing.
//
//   Possible -> Began -> Changed* -> Ended | Cancelled     (continuous: pan)
//   Possible -> Ended | Failed                             (discrete: tap)
//   Ended | Cancelled | Failed -> Possible                 (when the last finger is up)
//
// Actions run on Began, Changed, Ended and Cancelled. When a recogniser begins (continuous) or ends
// (discrete) and cancelsTouchesInView is set, the view that held the touch receives touchCancelled
// instead of the rest of the touch.

#include "platform/graphics/Geometry.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Touch.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    virtual ~GestureRecognizer() = default;

    // Actions hold what they capture; capture the target weakly when the view owns the recogniser.
    void addTarget(Action action) { mActions.push_back(std::move(action)); }
    GestureState state() const { return mState; }
    std::shared_ptr<View> view() const { return mView.lock(); }
    void setView(std::weak_ptr<View> view);
    bool isEnabled() const { return mEnabled; }
    // Disabling cancels a gesture in progress.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return mCancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { mCancelsTouchesInView = cancels; }
    // Where the gesture is (its last touch), in a view's coordinates.
    graphics::Point locationInView(const View* view) const;

    static bool canTransition(GestureState from, GestureState to);

    // Called by the window for every touch that began in the view or its descendants. True when
    // the recogniser took the touch from the view at this event (see cancelsTouchesInView).
    bool deliver(const Touch& touch);
    int activeTouchCount() const { return mActiveTouches; }

protected:
    virtual void touchBegan(const Touch& touch) = 0;
    virtual void touchMoved(const Touch& touch) = 0;
    virtual void touchEnded(const Touch& touch) = 0;
    virtual void touchCancelled(const Touch& touch);
    // Back to Possible: forget the gesture.
    virtual void reset() {}
    // Moves to the state when the table allows it and runs the actions; false when refused.
    bool setState(GestureState next);

    Touch mLastTouch;

private:
    GestureState mState = GestureState::Possible;
    std::weak_ptr<View> mView;
    std::vector<Action> mActions;
    bool mEnabled = true;
    bool mCancelsTouchesInView = true;
    int mActiveTouches = 0;
};

// Recognises one or more quick taps of one finger that does not move more than allowableMovement.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> create(Action action = {});
    int numberOfTapsRequired = 1;
    double allowableMovement = 10;
    // The longest pause between the taps of a multiple tap.
    double maximumTapInterval = 0.35;

protected:
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void reset() override;

private:
    int mTaps = 0;
    double mLastTapEnd = -1;
    graphics::Point mFirstLocation;
};

// Recognises a finger dragged further than minimumDistance; reports how far it went (translation)
// and how fast it moves (velocity), in the coordinates of a view.
class PanGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PanGestureRecognizer> create(Action action = {});
    double minimumDistance = 10;

    graphics::Point translationInView(const View* view) const;
    // Makes the translation read as the given value from now on.
    void setTranslation(graphics::Point translation, const View* view);
    // Points per second over the tenth of a second before the latest move or the lift.
    graphics::Point velocityInView(const View* view) const;

protected:
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void reset() override;

private:
    struct Sample {
        graphics::Point location; // window points
        double time;
    };
    void addSample(const Touch& touch);
    graphics::Point mOrigin; // window point that reads as translation zero
    std::vector<Sample> mSamples;
    int mTouchId = -1;
};

// Recognises two fingers moving apart or together; reports the ratio of their distance to the distance
// when the gesture began (scale) and the point between them.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PinchGestureRecognizer> create(Action action = {});
    // How far the fingers' distance must change (points) before the pinch begins.
    double minimumChange = 4;

    double scale() const { return mScale; }
    // Makes the scale read as the given value from now on.
    void setScale(double scale);
    // The point halfway between the fingers.
    graphics::Point centerInView(const View* view) const;

protected:
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void reset() override;

private:
    double currentDistance() const;
    int mIds[2] = {-1, -1};
    graphics::Point mLocations[2];
    double mStartDistance = 0;
    double mScale = 1;
};

} // namespace ui
