#pragma once
// View animations. Changes to a view's center, bounds, frame, transform, alpha or background colour
// made while a transaction is open change the model at once; the presentation values that the
// renderer draws follow over the transaction's duration. Transactions are named, and report their end
// once, with a finished flag that is false when one of their animations was superseded (a later
// animation of the same property of the same view) or removed.
//
//   ui::Animation::begin("show");
//   ui::Animation::setDuration(0.3);
//   ui::Animation::setBeginsFromCurrentState(true);
//   ui::Animation::setDidStopHandler([weakSelf](const std::string& name, bool finished) { ... });
//   view->setCenter(...);
//   ui::Animation::commit();
//
// Time is a parameter: a committed animation starts at the next animation step
// (LayerContext::advanceAnimations(now)), so its value at that step is its start value. An animation
// of a view that is not in a window at a step (never added, or removed meanwhile) ends at that step,
// finished, as nothing would show the rest of it. Will-start
// and did-stop handlers run after the step that starts or ends them, in the order their transactions
// were created, never inside the step.

#include "platform/graphics/Geometry.h"
#include "platform/ui/Forward.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// The eased progress for a linear progress t in [0, 1].
double applyCurve(AnimationCurve curve, double t);

enum class ViewTransition { None, FlipFromLeft, FlipFromRight };

class Animation {
public:
    using WillStartHandler = std::function<void(const std::string& name)>;
    using DidStopHandler = std::function<void(const std::string& name, bool finished)>;

    // Opens a transaction on the current layer context; transactions nest, the innermost receives
    // the changes.
    static void begin(const std::string& name = {});
    static void setDuration(double seconds); // 0.2 s by default; negative means 0
    static void setDelay(double seconds);
    static void setCurve(AnimationCurve curve);
    static void setBeginsFromCurrentState(bool fromCurrent);
    static void setWillStartHandler(WillStartHandler handler);
    static void setDidStopHandler(DidStopHandler handler);
    // Turns the container over during the transaction: what it shows now flips away and what it
    // shows after the transaction's changes comes round.
    static void setTransition(ViewTransition transition, const std::shared_ptr<View>& container);
    static void commit();
    static bool isOpen();

    // The same in one call: changes() runs inside the transaction; completion gets the finished flag.
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {},
                        AnimationCurve curve = AnimationCurve::EaseInOut, bool fromCurrentState = false);
    // Runs changes with animations disabled even inside an open transaction.
    static void performWithoutAnimation(const std::function<void()>& changes);
};

// A key-frame animation of one drawn quantity, added to a view under a key (a later one under the
// same key replaces it and reports not finished). It changes only what is drawn, never the model,
// and is removed when it ends.
struct KeyframeAnimation {
    enum class Property {
        RotationZ, // the transform becomes a turn by the value (radians) about the anchor point
        Scale,     // the transform becomes a uniform scale by the value
        PositionX, // the center's x
        PositionY, // the center's y
    };
    Property property = Property::RotationZ;
    std::vector<double> values;
    // Fractions of the duration at which the values are reached; evenly spaced when empty.
    std::vector<double> keyTimes;
    // One curve per segment between values; linear when empty.
    std::vector<AnimationCurve> timingFunctions;
    double duration = 0.25;
    double repeatCount = 1;
    // Each repetition continues from where the previous one ended.
    bool cumulative = false;
    std::function<void(bool finished)> didStop;

    // The value at a time since the start (before removal).
    double valueAt(double elapsed) const;
};

void addKeyframeAnimation(View& view, const std::string& key, KeyframeAnimation animation);
void removeAnimation(View& view, const std::string& key);

} // namespace ui
