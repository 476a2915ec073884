#pragma once
// The running animations of one layer context: open transactions, property animations, key frames
// and transitions, advanced by advance(now).

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Animation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace ui::detail {

using AnimatedValue =
    std::variant<double, graphics::Point, graphics::Rect, graphics::AffineTransform, graphics::Color>;
enum class AnimatedProperty { Center, Bounds, Transform, Alpha, BackgroundColor };

struct Transaction {
    std::uint64_t sequence = 0;
    std::string name;
    double duration = 0.2;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool fromCurrentState = false;
    Animation::WillStartHandler willStart;
    Animation::DidStopHandler didStop;
    // Counted from 1 while open, so that the end is reported once, after the commit.
    int pending = 1;
    bool finished = true;
    bool committed = false;
    bool started = false;
};

class AnimationEngine {
public:
    AnimationEngine();
    ~AnimationEngine();

    // --- transactions ---------------------------------------------------------------------------
    void begin(const std::string& name);
    Transaction* open() { return mOpen.empty() ? nullptr : mOpen.back().get(); }
    void commit();
    void setTransition(ViewTransition transition, const std::shared_ptr<View>& container);
    void disable() { ++mDisabled; }
    void enable() { --mDisabled; }

    // Called by a view before a model value changes; starts an animation when a transaction is open
    // and animating (the change then happens in the model as usual). Returns whether an animation took
    // the change from the value drawn now, so that nothing on screen changes before its first step.
    bool propertyChanging(View& view, AnimatedProperty property, const AnimatedValue& oldModel,
                          const AnimatedValue& newModel);
    // What propertyChanging would return for a change made now, without making it.
    bool changeStartsFromDrawnValue(const View& view, AnimatedProperty property) const;

    void addKeyframes(View& view, const std::string& key, KeyframeAnimation animation);
    void removeKeyframes(View& view, const std::string& key);
    void removeAll(View& view);

    // Advances everything to now, then runs the handlers that became due, in transaction order.
    // Returns whether anything was animating (so the window must be drawn).
    bool advance(double now);
    bool isIdle() const;
    // Whether a step at the given time would change anything drawn. False only while every animation
    // under way is a move whose step by then is too small to show: a frame then would draw nothing.
    bool stepShowsAt(double now) const;
    // The views whose drawing the running animations change (a transition's container included).
    // The views animated now, added to views (each once).
    void animatedViews(std::vector<std::shared_ptr<View>>& views) const;
    // The views whose drawn values the last advance changed.
    const std::vector<std::weak_ptr<View>>& changedViews() const { return mChanged; }

    // Steps of a view's place, size or turn that move no point of it as far as this (window points)
    // are not shown: the view stays where it was drawn until the moves add up to that much, or the
    // animation ends. 0 (the default) shows every step, whatever a view asks for.
    void setSmallestShownMove(double points) { mSmallestShownMove = points; }
    // How many changes have been made outside a step to what views show or where (a model value, an
    // animation added or taken away): where views were left by the last step holds while it stays.
    std::uint64_t shapeChanges() const { return mShapeChanges; }

private:
    struct PropertyAnimation;
    struct KeyframeRecord;
    struct TransitionRecord;
    void finishOne(const std::shared_ptr<Transaction>& transaction, bool finished);
    void applyProperty(View& view, AnimatedProperty property, const std::optional<AnimatedValue>& value);
    // Whether showing the value instead of what is drawn now moves the view less than the smallest
    // shown move.
    bool movesTooLittle(const View& view, AnimatedProperty property, const AnimatedValue& value) const;

    std::vector<std::shared_ptr<Transaction>> mOpen;
    std::vector<std::shared_ptr<Transaction>> mWaitingToStart;
    std::vector<std::unique_ptr<PropertyAnimation>> mProperties;
    std::vector<std::unique_ptr<KeyframeRecord>> mKeyframes;
    std::vector<std::unique_ptr<TransitionRecord>> mTransitions;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> mDue;
    std::uint64_t mNextSequence = 1;
    int mDisabled = 0;
    double mSmallestShownMove = 0;
    std::vector<std::weak_ptr<View>> mChanged;
    bool mAdvancing = false;
    // The time of the last step, where the values presented now were worked out.
    double mLastAdvance = -1;
    std::uint64_t mShapeChanges = 0;
};

AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double t);

} // namespace ui::detail
