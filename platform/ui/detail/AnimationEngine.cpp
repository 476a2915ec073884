/*
 * Runs a layer context's animations. Transactions opened with begin and closed with commit collect
 * property animations and view transitions, while each key frame animation gets a transaction of
 * its own. Every record holds its view and its transaction. advance(now) fixes a record's start at
 * its first step unless it is already set, writes interpolated values into the view's presentation
 * overrides, and clears them when the record ends. A transaction's pending count drops as its
 * records end or are superseded; at zero its didStop handler is queued, and queued handlers run at
 * the end of advance in transaction sequence order.
 */
#include "platform/ui/detail/AnimationEngine.h"

#include "platform/ui/LayerContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/View.h"
#include "platform/ui/detail/Presentation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui::detail {

using graphics::AffineTransform;
using graphics::Color;
using graphics::Point;
using graphics::Rect;

namespace {

// Linear blend: t=0 gives a, t=1 gives b and t=0.5 the midpoint, while t outside [0,1]
// extrapolates.
double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// A transform split into scale, shear, rotation angle in radians and translation, so that each
// part can be blended on its own.
struct Decomposed {
    double sx, sy, shear, angle, tx, ty;
};

// M = [sx 0; shear sy] x rotation(angle), then the translation; see AffineTransform for the layout.
Decomposed decompose(const AffineTransform& m) {
    // The angle comes from the first row (a, b), and sx is that row's length. c and d are then
    // turned back by that angle to give shear and sy. A zero first row has no direction, so its
    // angle is taken as 0. Example: a pure 90 degree turn (a=0, b=1, c=-1, d=0) gives sx=1,
    // angle=pi/2, shear=0 and sy=1.
    Decomposed d{};
    d.sx = std::hypot(m.a, m.b);
    d.angle = d.sx > 0 ? std::atan2(m.b, m.a) : 0;
    double c = std::cos(d.angle), s = std::sin(d.angle);
    d.shear = m.c * c + m.d * s;
    d.sy = -m.c * s + m.d * c;
    d.tx = m.tx;
    d.ty = m.ty;
    return d;
}

// Inverse of decompose: rebuilds a, b, c and d from the parts, so compose(decompose(m)) gives back
// m up to rounding.
AffineTransform compose(const Decomposed& d) {
    double c = std::cos(d.angle), s = std::sin(d.angle);
    return {d.sx * c, d.sx * s, d.shear * c - d.sy * s, d.shear * s + d.sy * c, d.tx, d.ty};
}

// From p to q (a turn the short way round) at t.
AffineTransform turnBetween(const Decomposed& p, Decomposed q, double t) {
    // A turn goes the short way round: from 170 to -170 degrees is 20 degrees, not 340.
    if (q.angle - p.angle > std::numbers::pi)
        q.angle -= 2 * std::numbers::pi;
    else if (p.angle - q.angle > std::numbers::pi)
        q.angle += 2 * std::numbers::pi;
    // q is taken by value so its angle can be shifted by a full turn without touching the caller's
    // copy. Every part, the shifted angle included, is then blended linearly and rebuilt. Example:
    // p at 170 degrees and q at -170 moves q to 190, so t=0.5 gives 180.
    return compose({lerp(p.sx, q.sx, t), lerp(p.sy, q.sy, t), lerp(p.shear, q.shear, t),
                    lerp(p.angle, q.angle, t), lerp(p.tx, q.tx, t), lerp(p.ty, q.ty, t)});
}

} // namespace

// One animation of a single view property from one value to another. It is owned by mProperties
// and holds one pending count of its transaction until it ends or is replaced.
struct AnimationEngine::PropertyAnimation {
    std::shared_ptr<View> view; // kept alive until the animation ends, as its handler may expect
    AnimatedProperty property;
    // from is the drawn or old model value the animation leaves, and to is the new model value.
    AnimatedValue from, to;
    std::shared_ptr<Transaction> transaction;
    double duration = 0, delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    // Time progress is measured from. It stays -1 until the first advance sets it to that step's
    // time plus the delay, or until propertyChanging hands it the last step's time.
    double start = -1;
    // A turn's ends taken apart once, not on every step of it.
    std::optional<std::pair<Decomposed, Decomposed>> turn;

    // A transform pair goes through the cached decomposition, since both ends stay fixed for the
    // animation's life. Every other pair, including a transform paired with another kind, is left
    // to interpolate.
    AnimatedValue valueAt(double t) {
        const auto* a = std::get_if<AffineTransform>(&from);
        const auto* b = std::get_if<AffineTransform>(&to);
        if (!a || !b)
            return interpolate(from, to, t);
        if (!turn)
            turn.emplace(decompose(*a), decompose(*b));
        return turnBetween(turn->first, turn->second, t);
    }
};

// A key frame animation on one view under a key. Its transaction is made for it alone in
// addKeyframes, so this record holds that transaction's only pending count.
struct AnimationEngine::KeyframeRecord {
    std::shared_ptr<View> view;
    std::string key;
    KeyframeAnimation animation;
    std::shared_ptr<Transaction> transaction;
    // -1 until the first advance sets it to that step's time; key frames take no delay.
    double start = -1;
};

// A flip of a container between two drawings. The old picture lives in the container's
// presentation, while this record times the flip's progress.
struct AnimationEngine::TransitionRecord {
    std::shared_ptr<View> container;
    ViewTransition kind;
    std::shared_ptr<Transaction> transaction;
    double duration = 0, delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    double start = -1;
};

// Values of different kinds do not blend: the start holds until t reaches 1, and the end shows
// from then on. Same-kind values blend per component, and a Color blends each channel, alpha
// included, on its own. Example: Rect(0,0,10,10) to Rect(10,0,30,10) at t=0.5 gives
// Rect(5,0,20,10).
AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double t) {
    if (from.index() != to.index())
        return t < 1 ? from : to;
    if (auto a = std::get_if<double>(&from))
        return lerp(*a, std::get<double>(to), t);
    if (auto a = std::get_if<Point>(&from)) {
        auto& b = std::get<Point>(to);
        return Point{lerp(a->x, b.x, t), lerp(a->y, b.y, t)};
    }
    if (auto a = std::get_if<Rect>(&from)) {
        auto& b = std::get<Rect>(to);
        return Rect(lerp(a->x(), b.x(), t), lerp(a->y(), b.y(), t), lerp(a->width(), b.width(), t),
                    lerp(a->height(), b.height(), t));
    }
    // Decomposed afresh on every call, whereas PropertyAnimation::valueAt keeps a cached pair.
    if (auto a = std::get_if<AffineTransform>(&from))
        return turnBetween(decompose(*a), decompose(std::get<AffineTransform>(to)), t);
    auto& a = std::get<Color>(from);
    auto& b = std::get<Color>(to);
    return Color(lerp(a.red, b.red, t), lerp(a.green, b.green, t), lerp(a.blue, b.blue, t),
                 lerp(a.alpha, b.alpha, t));
}

AnimationEngine::AnimationEngine() = default;
AnimationEngine::~AnimationEngine() = default;

// Transactions nest: the newest sits on top of mOpen and is the one that open() returns and
// propertyChanging uses. Sequence numbers rise with every transaction made here or in
// addKeyframes, and they later order the handlers.
void AnimationEngine::begin(const std::string& name) {
    auto t = std::make_shared<Transaction>();
    t->sequence = mNextSequence++;
    t->name = name;
    mOpen.push_back(std::move(t));
}

// Closes the innermost transaction, and does nothing when none is open. The transaction waits for
// the next advance to report its start. finishOne gives back the count of 1 it was made with, so a
// transaction that started no animation queues its didStop at once.
void AnimationEngine::commit() {
    if (mOpen.empty())
        return;
    auto t = mOpen.back();
    mOpen.pop_back();
    t->committed = true;
    mWaitingToStart.push_back(t);
    finishOne(t, true);
}

// Called once for each record that ends or is removed, and once by commit. Any unfinished end
// marks the whole transaction unfinished. Only the call that brings pending to zero queues
// didStop, tagged with the transaction's sequence; the handler itself waits for advance.
void AnimationEngine::finishOne(const std::shared_ptr<Transaction>& transaction, bool finished) {
    if (!finished)
        transaction->finished = false;
    if (--transaction->pending != 0)
        return;
    if (!transaction->didStop)
        return;
    mDue.emplace_back(transaction->sequence,
                      [transaction] { transaction->didStop(transaction->name, transaction->finished); });
}

void AnimationEngine::applyProperty(View& view, AnimatedProperty property,
                                    const std::optional<AnimatedValue>& value) {
    // Clearing a property on a view with no presentation has nothing to undo, so no presentation
    // is made just to be cleared.
    if (!value && !view.presentation())
        return;
    // Writes made while advance runs are noted so that changedViews reports them; writes made
    // outside a step are not.
    if (mAdvancing)
        mChanged.push_back(view.weak_from_this());
    Presentation& p = view.ensurePresentation();
    switch (property) {
    case AnimatedProperty::Center:
        p.center = value ? std::optional(std::get<Point>(*value)) : std::nullopt;
        break;
    case AnimatedProperty::Bounds:
        p.bounds = value ? std::optional(std::get<Rect>(*value)) : std::nullopt;
        break;
    case AnimatedProperty::Transform:
        p.transform = value ? std::optional(std::get<AffineTransform>(*value)) : std::nullopt;
        break;
    case AnimatedProperty::Alpha:
        p.alpha = value ? std::optional(std::get<double>(*value)) : std::nullopt;
        break;
    case AnimatedProperty::BackgroundColor:
        p.background = value ? std::optional(std::get<Color>(*value)) : std::nullopt;
        break;
    }
    // Called after every write, clearing ones included, so the view can judge whether its
    // presentation is still needed.
    view.clearPresentationIfIdle();
}

namespace {
// Gives the presentation's override for the property, or nullopt when there is no presentation or
// that property has no override.
std::optional<AnimatedValue> presented(const View& view, AnimatedProperty property) {
    const Presentation* p = view.presentation();
    if (!p)
        return std::nullopt;
    switch (property) {
    case AnimatedProperty::Center:
        return p->center ? std::optional<AnimatedValue>(*p->center) : std::nullopt;
    case AnimatedProperty::Bounds:
        return p->bounds ? std::optional<AnimatedValue>(*p->bounds) : std::nullopt;
    case AnimatedProperty::Transform:
        return p->transform ? std::optional<AnimatedValue>(*p->transform) : std::nullopt;
    case AnimatedProperty::Alpha:
        return p->alpha ? std::optional<AnimatedValue>(*p->alpha) : std::nullopt;
    case AnimatedProperty::BackgroundColor:
        return p->background ? std::optional<AnimatedValue>(*p->background) : std::nullopt;
    }
    return std::nullopt;
}
} // namespace

bool AnimationEngine::changeStartsFromDrawnValue(const View& view, AnimatedProperty property) const {
    // Applies the same test as propertyChanging: a disabled engine, no open transaction, or one
    // with neither duration nor delay starts no animation. Superseding a running animation is not
    // considered, because it does not change the answer.
    const Transaction* open = mDisabled > 0 || mOpen.empty() ? nullptr : mOpen.back().get();
    if (!open || (open->duration <= 0 && open->delay <= 0))
        return false;
    return open->fromCurrentState || !presented(view, property);
}

bool AnimationEngine::propertyChanging(View& view, AnimatedProperty property, const AnimatedValue& oldModel,
                                       const AnimatedValue& newModel) {
    // A change made without an animation, where none runs, is noted by the view itself as it marks
    // where it is drawn: only animations started or stopped here count as changes of shape.
    Transaction* open = mDisabled > 0 ? nullptr : this->open();
    // Read before the old animation is superseded, since that clears the override. current is the
    // value on screen now, or the old model value when nothing overrides it.
    const auto presentedNow = presented(view, property);
    AnimatedValue current = presentedNow.value_or(oldModel);

    // Whatever animated this property before is superseded: by the new animation, or by a change
    // made without one, which shows at once.
    bool wasMoving = false;
    // Each new animation first removes any match, so at most one exists per view and property and
    // the search stops at the first. wasMoving holds only when the old start had been reached by
    // the last step, that is, when its value was already on screen.
    for (auto it = mProperties.begin(); it != mProperties.end(); ++it) {
        if ((*it)->view.get() == &view && (*it)->property == property) {
            wasMoving = (*it)->start >= 0 && (*it)->start <= mLastAdvance;
            ++mShapeChanges;
            auto old = std::move(*it);
            mProperties.erase(it);
            applyProperty(view, property, std::nullopt);
            finishOne(old->transaction, false);
            break;
        }
    }
    // With no animating transaction, the change shows at once, and returning false tells the view
    // that nothing took the drawn value.
    if (!open || (open->duration <= 0 && open->delay <= 0))
        return false;

    ++mShapeChanges;
    auto a = std::make_unique<PropertyAnimation>();
    a->view = view.shared_from_this();
    a->property = property;
    // Without fromCurrentState, the animation starts from the old model value, even when a
    // superseded animation had the view drawn elsewhere.
    a->from = open->fromCurrentState ? current : oldModel;
    a->to = newModel;
    // open is mOpen.back(), so the record shares ownership of that same transaction.
    a->transaction = mOpen.back();
    a->duration = std::max(0.0, open->duration);
    a->delay = std::max(0.0, open->delay);
    a->curve = open->curve;
    // Taking over a move under way from where it was shown, the new move sets off from the step that
    // showed it: the next step moves on, where starting from the next step would stand still for a
    // frame each time (a bob following readings faster than its moves end would halt at every one).
    if (wasMoving && open->fromCurrentState && a->delay <= 0)
        a->start = mLastAdvance;
    // Each animation holds one pending count, which finishOne takes back when the animation ends
    // or is superseded.
    open->pending++;
    // The start value is shown right away, so the model change made after this call does not
    // appear on screen before the first step.
    applyProperty(view, property, a->from);
    mProperties.push_back(std::move(a));
    return open->fromCurrentState || !presentedNow;
}

// Counted as a shape change even when it returns without starting anything.
void AnimationEngine::setTransition(ViewTransition transition, const std::shared_ptr<View>& container) {
    ++mShapeChanges;
    Transaction* open = this->open();
    if (!open || !container || transition == ViewTransition::None)
        return;
    // One transition per container: an earlier one is cut short, its picture is dropped, and its
    // transaction is told it did not finish.
    for (auto it = mTransitions.begin(); it != mTransitions.end(); ++it)
        if ((*it)->container == container) {
            auto old = std::move(*it);
            mTransitions.erase(it);
            if (auto p = container->presentation())
                p->flip.reset();
            finishOne(old->transaction, false);
            break;
        }
    auto r = std::make_unique<TransitionRecord>();
    r->container = container;
    r->kind = transition;
    // Held by the flip alone: its pixels serve again for the screen turned to.
    graphics::Image before = Renderer::renderContent(*container, LayerContext::current().screen().scale());
    r->transaction = mOpen.back();
    r->duration = std::max(0.0, open->duration);
    r->delay = std::max(0.0, open->delay);
    r->curve = open->curve;
    open->pending++;
    // The flip starts at progress 0; advance moves it along the curve and resets the flip at the
    // end.
    container->ensurePresentation().flip = FlipState{std::move(before), transition, 0, {}, 0};
    mTransitions.push_back(std::move(r));
}

// Replaces any key frames under the same key on this view. The record's own transaction is
// committed at once but never waits to start, so no willStart is reported. Its count of 1 is given
// back when the record ends or is removed, which queues didStop with only the finished flag.
void AnimationEngine::addKeyframes(View& view, const std::string& key, KeyframeAnimation animation) {
    ++mShapeChanges;
    removeKeyframes(view, key);
    auto t = std::make_shared<Transaction>();
    t->sequence = mNextSequence++;
    t->name = key;
    t->committed = true;
    if (animation.didStop) {
        auto handler = animation.didStop;
        t->didStop = [handler](const std::string&, bool finished) { handler(finished); };
    }
    auto r = std::make_unique<KeyframeRecord>();
    r->view = view.shared_from_this();
    r->key = key;
    r->animation = std::move(animation);
    r->transaction = t;
    mKeyframes.push_back(std::move(r));
}

namespace {
// Follows the same rules as applyProperty for key frame channels, but these writes are not added
// to mChanged; advance adds the view on every step instead.
void setKeyframeValue(View& view, KeyframeAnimation::Property property, std::optional<double> value) {
    if (!value && !view.presentation())
        return;
    Presentation& p = view.ensurePresentation();
    switch (property) {
    case KeyframeAnimation::Property::RotationZ:
        p.rotationZ = value;
        break;
    case KeyframeAnimation::Property::Scale:
        p.scale = value;
        break;
    case KeyframeAnimation::Property::PositionX:
        p.positionX = value;
        break;
    case KeyframeAnimation::Property::PositionY:
        p.positionY = value;
        break;
    }
    view.clearPresentationIfIdle();
}
} // namespace

// Removes only the first record that matches the view and key, which addKeyframes keeps to one.
void AnimationEngine::removeKeyframes(View& view, const std::string& key) {
    ++mShapeChanges;
    for (auto it = mKeyframes.begin(); it != mKeyframes.end(); ++it)
        if ((*it)->view.get() == &view && (*it)->key == key) {
            auto old = std::move(*it);
            mKeyframes.erase(it);
            setKeyframeValue(view, old->animation.property, std::nullopt);
            finishOne(old->transaction, false);
            return;
        }
}

// Collects the stopped transactions while erasing, and finishes each as unfinished only after all
// three lists are cleared.
void AnimationEngine::removeAll(View& view) {
    std::vector<std::shared_ptr<Transaction>> stopped;
    std::erase_if(mProperties, [&](auto& a) {
        if (a->view.get() != &view)
            return false;
        applyProperty(view, a->property, std::nullopt);
        stopped.push_back(a->transaction);
        return true;
    });
    std::erase_if(mKeyframes, [&](auto& r) {
        if (r->view.get() != &view)
            return false;
        setKeyframeValue(view, r->animation.property, std::nullopt);
        stopped.push_back(r->transaction);
        return true;
    });
    std::erase_if(mTransitions, [&](auto& r) {
        if (r->container.get() != &view)
            return false;
        if (auto p = view.presentation())
            p->flip.reset();
        view.clearPresentationIfIdle();
        stopped.push_back(r->transaction);
        return true;
    });
    // Where the view is drawn changes only where an animation stopped (a lamp cleared of its moves at
    // every sample, mostly with none running, stays where it is).
    if (!stopped.empty())
        ++mShapeChanges;
    for (auto& t : stopped)
        finishOne(t, false);
}

bool AnimationEngine::movesTooLittle(const View& view, AnimatedProperty property,
                                     const AnimatedValue& value) const {
    // With no threshold, or no presentation yet, every step is shown. Only place, size and turn
    // are measured, so alpha and colour steps always show.
    if (mSmallestShownMove <= 0 || view.presentation() == nullptr)
        return false;
    Point center = view.presentationCenter();
    Rect bounds = view.presentationBounds();
    AffineTransform transform = view.presentationTransform();
    switch (property) {
    case AnimatedProperty::Center:
        center = std::get<Point>(value);
        break;
    case AnimatedProperty::Bounds:
        bounds = std::get<Rect>(value);
        break;
    case AnimatedProperty::Transform:
        transform = std::get<AffineTransform>(value);
        break;
    default:
        return false;
    }
    // Measured in the window: a view drawn larger by its superviews moves further for the same step.
    AffineTransform toWindow;
    // Every ancestor except the topmost contributes, so points end up in the topmost view's space.
    // A 2x scale above the view turns a 0.3 point step into 0.6.
    for (auto v = view.superview(); v && v->superview(); v = v->superview())
        toWindow = toWindow.concat(v->transformToSuperview());
    const Point anchor = view.anchorPoint();
    // Puts the anchor point of b at the origin, applies the transform, moves the result to the
    // center, and then into the window.
    auto place = [&](const Point& c, const Rect& b, const AffineTransform& t) {
        return AffineTransform::translation(-(b.x() + anchor.x * b.width()), -(b.y() + anchor.y * b.height()))
            .concat(t)
            .concat(AffineTransform::translation(c.x, c.y))
            .concat(toWindow);
    };
    const Rect drawnBounds = view.presentationBounds();
    const AffineTransform was = place(view.presentationCenter(), drawnBounds, view.presentationTransform());
    const AffineTransform next = place(center, bounds, transform);
    // Each pair sets a corner of the drawn bounds under the drawn placement against the same
    // corner of the new bounds under the new placement, and the largest gap decides. Example: if
    // only the center moves by (0.3, 0.4) with no scaling, every corner moves 0.5, so with a
    // smallest move of 1 the step is left out.
    const Point corners[][2] = {{{drawnBounds.minX(), drawnBounds.minY()}, {bounds.minX(), bounds.minY()}},
                                {{drawnBounds.maxX(), drawnBounds.minY()}, {bounds.maxX(), bounds.minY()}},
                                {{drawnBounds.minX(), drawnBounds.maxY()}, {bounds.minX(), bounds.maxY()}},
                                {{drawnBounds.maxX(), drawnBounds.maxY()}, {bounds.maxX(), bounds.maxY()}}};
    double most = 0;
    for (const auto& corner : corners) {
        const Point a = was.apply(corner[0]), b = next.apply(corner[1]);
        most = std::max(most, std::hypot(a.x - b.x, a.y - b.y));
    }
    // A view can raise the threshold above the engine's, never lower it.
    return most < std::max(mSmallestShownMove, view.smallestShownMove());
}

// Order matters: starts are reported, records are stepped and ended, ended transactions are
// finished, and only then do queued handlers run. mLastAdvance is the step time that
// propertyChanging can start a taken-over move from.
bool AnimationEngine::advance(double now) {
    bool animating = false;
    mChanged.clear();
    mAdvancing = true;
    mLastAdvance = now;
    // Each committed transaction reports willStart once, at the first step after its commit.
    for (auto& t : mWaitingToStart) {
        if (t->started)
            continue;
        t->started = true;
        if (t->willStart)
            mDue.emplace_back(t->sequence, [t] { t->willStart(t->name); });
    }
    mWaitingToStart.clear();

    // Example: a delay of 0.1 at a first step at time 2 sets start to 2.1, so progress stays 0
    // until then. With a duration of 0.2, a step at 2.2 gives 0.5. A zero duration jumps to 1 once
    // the start is reached.
    auto progress = [now](double& start, double delay, double duration) {
        if (start < 0)
            start = now + delay;
        double elapsed = now - start;
        if (elapsed < 0)
            return 0.0;
        // Sums of floating-point times fall a hair short of the end they aim at.
        return duration > 0 && elapsed < duration - 1e-9 ? elapsed / duration : 1.0;
    };

    // An animation of a view that is not in a window is over at once: nothing shows it, so no frame
    // would ever be drawn for it, and a run loop waiting for frames to bring its end would wait for
    // ever (or spin, on a virtual clock that moves only from one frame or timer to the next).
    auto shown = [](const View& view) { return view.window() != nullptr; };

    std::vector<std::shared_ptr<Transaction>> ended;
    std::erase_if(mProperties, [&](auto& a) {
        // Animations of a transaction that is still open wait, unstarted, for its commit and do
        // not count as animating.
        if (!a->transaction->committed)
            return false;
        animating = true;
        double t = shown(*a->view) ? progress(a->start, a->delay, a->duration) : 1.0;
        if (t >= 1) {
            // Ending clears the override, so the view is drawn from its model value again.
            applyProperty(*a->view, a->property, std::nullopt);
            ended.push_back(a->transaction);
            return true;
        }
        AnimatedValue value = a->valueAt(applyCurve(a->curve, t));
        // A step too small to see is left out; the view is drawn again once it has moved far enough.
        if (!movesTooLittle(*a->view, a->property, value))
            applyProperty(*a->view, a->property, value);
        return false;
    });
    std::erase_if(mKeyframes, [&](auto& r) {
        animating = true;
        if (r->start < 0)
            r->start = now;
        double elapsed = now - r->start;
        const KeyframeAnimation& k = r->animation;
        mChanged.push_back(r->view);
        // The whole run lasts duration times repeatCount, so a repeat count of zero or less ends
        // the record at its first step.
        if (elapsed >= k.duration * std::max(0.0, k.repeatCount) - 1e-9 || !shown(*r->view)) {
            setKeyframeValue(*r->view, k.property, std::nullopt);
            ended.push_back(r->transaction);
            return true;
        }
        setKeyframeValue(*r->view, k.property, k.valueAt(elapsed));
        return false;
    });
    std::erase_if(mTransitions, [&](auto& r) {
        if (!r->transaction->committed)
            return false;
        animating = true;
        double t = shown(*r->container) ? progress(r->start, r->delay, r->duration) : 1.0;
        Presentation& p = r->container->ensurePresentation();
        mChanged.push_back(r->container);
        if (t >= 1) {
            p.flip.reset();
            r->container->clearPresentationIfIdle();
            ended.push_back(r->transaction);
            return true;
        }
        // Progress is written only while the flip state is still there.
        if (p.flip)
            p.flip->progress = applyCurve(r->curve, t);
        return false;
    });
    for (auto& t : ended)
        finishOne(t, true);

    // Handlers run after the step, in the order their transactions were made; what they start
    // belongs to the next step.
    auto due = std::move(mDue);
    // Moved out and cleared first, so handlers that queue more land in mDue for the next step
    // rather than in this loop. The stable sort keeps queue order among equal sequences.
    mDue.clear();
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [sequence, handler] : due)
        handler();
    mAdvancing = false;
    // A step that only ran handlers still counts as doing work.
    return animating || !due.empty();
}

void AnimationEngine::animatedViews(std::vector<std::shared_ptr<View>>& views) const {
    // The linear search keeps each view once, even when several records animate it.
    auto add = [&views](const std::shared_ptr<View>& v) {
        if (std::find(views.begin(), views.end(), v) == views.end())
            views.push_back(v);
    };
    for (auto& a : mProperties)
        add(a->view);
    for (auto& r : mKeyframes)
        add(r->view);
    for (auto& r : mTransitions)
        add(r->container);
}

bool AnimationEngine::stepShowsAt(double now) const {
    // Without a threshold, or with anything besides property animations pending, any remaining
    // work means the step shows.
    if (mSmallestShownMove <= 0 || !mKeyframes.empty() || !mTransitions.empty() || !mDue.empty() ||
        !mWaitingToStart.empty())
        return !isIdle();
    // Checks each property animation the way advance would step it, without writing anything, and
    // one visible step is enough. A start still ahead of now gives t=0, as in advance, and with no
    // property animations the answer is false.
    for (const auto& a : mProperties) {
        // Not begun yet, or ending by then: its step is drawn whatever it moves.
        if (!a->transaction->committed || a->start < 0 || a->view->window() == nullptr)
            return true;
        const double elapsed = now - a->start;
        if (elapsed >= a->duration - 1e-9)
            return true;
        const double t = elapsed > 0 ? elapsed / a->duration : 0;
        if (!movesTooLittle(*a->view, a->property, a->valueAt(applyCurve(a->curve, t))))
            return true;
    }
    return false;
}

// Open transactions are not counted: one begun with no animations leaves the engine idle.
bool AnimationEngine::isIdle() const {
    return mProperties.empty() && mKeyframes.empty() && mTransitions.empty() && mDue.empty() &&
           mWaitingToStart.empty();
}

} // namespace ui::detail
