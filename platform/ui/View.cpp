#include "platform/ui/View.h"

#include "platform/graphics/Context.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/AnimationEngine.h"
#include "platform/ui/detail/Presentation.h"
#include "platform/ui/detail/RasterCache.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace ui {

using detail::AnimatedProperty;
using graphics::AffineTransform;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

detail::AnimationEngine& animationEngine() {
    return LayerContext::current().animations();
}

AffineTransform layerTransform(Point center, const Rect& bounds, Point anchor, const AffineTransform& t) {
    double ox = bounds.x() + anchor.x * bounds.width();
    double oy = bounds.y() + anchor.y * bounds.height();
    return AffineTransform::translation(-ox, -oy).concat(t).concat(
        AffineTransform::translation(center.x, center.y));
}

// The view's bounds coordinates to its superview's, as drawn now (running animations included).
AffineTransform presentedPlacement(const View& view) {
    return layerTransform(view.presentationCenter(), view.presentationBounds(), view.anchorPoint(),
                          view.presentationTransform());
}

// Maps a view's bounds coordinates to the coordinates of the root of its tree. Every repaint a view
// marks walks it (a dragged hand marks a few a step), and most views on the way are not turned: their
// placement is a shift, added without the products, to the same sums.
AffineTransform toRoot(const View* view) {
    AffineTransform m;
    for (const View* v = view; v; v = v->superviewPointer()) {
        if (!v->superviewPointer())
            break;
        if (v->transform().isIdentity()) {
            const Rect& b = v->bounds();
            const Point anchor = v->anchorPoint(), center = v->center();
            m.tx += center.x - (b.x() + anchor.x * b.width());
            m.ty += center.y - (b.y() + anchor.y * b.height());
        } else {
            m = m.concat(v->transformToSuperview());
        }
    }
    return m;
}

// The box of the oval inscribed in the bounds grown by the margin, placed by m: each axis spans as far
// as the oval's two half axes, turned.
Rect ovalBox(const Rect& bounds, double margin, const AffineTransform& m) {
    const Rect oval = bounds.insetBy(-margin, -margin);
    const double rx = oval.width() / 2, ry = oval.height() / 2;
    const Point centre = m.apply({oval.midX(), oval.midY()});
    const double halfWidth = std::hypot(m.a * rx, m.c * ry), halfHeight = std::hypot(m.b * rx, m.d * ry);
    return Rect(centre.x - halfWidth, centre.y - halfHeight, 2 * halfWidth, 2 * halfHeight);
}

// The box of the view's drawn bounds and its visible descendants', in the coordinates m maps to.
Rect drawnArea(const View& view, const AffineTransform& m) {
    if (view.isHidden())
        return {};
    Rect area = view.drawnOvalMargin() >= 0 ? ovalBox(view.presentationBounds(), view.drawnOvalMargin(), m)
                                            : m.applyToRect(view.drawnBounds());
    if (view.clipsToBounds())
        return area;
    for (const auto& sub : view.subviews()) {
        Rect inner = drawnArea(*sub, presentedPlacement(*sub).concat(m));
        if (!inner.isEmpty())
            area = area.isEmpty() ? inner : area.unionWith(inner);
    }
    return area;
}

const View* rootOf(const View* view) {
    const View* v = view;
    while (const View* s = v->superviewPointer())
        v = s;
    return v;
}

// Marks a rectangle of the view for repainting, less what clipping ancestors hide: a row half
// outside a scrolling list repaints only the part inside it.
void markDirtyInWindow(const View& view, const Rect& rect) {
    Rect dirty = view.convertRectToView(rect, nullptr);
    // The whole of a round view: the box of what it draws, however it is turned.
    if (rect == view.bounds() && view.drawnOvalMargin() >= 0)
        dirty = ovalBox(rect, view.drawnOvalMargin(), toRoot(&view));
    for (const View* a = view.superviewPointer(); a && !dirty.isEmpty(); a = a->superviewPointer())
        if (a->clipsToBounds())
            dirty = dirty.intersection(a->convertRectToView(a->bounds(), nullptr));
    if (!dirty.isEmpty())
        LayerContext::current().markDirty(dirty, &view);
}

} // namespace

View::View() = default;
View::~View() = default;

void View::initWithFrame(const Rect& frame) {
    mBounds = Rect(0, 0, frame.width(), frame.height());
    mCenter = {frame.x() + frame.width() * mAnchorPoint.x, frame.y() + frame.height() * mAnchorPoint.y};
}

// --- geometry -----------------------------------------------------------------------------------

Rect View::frame() const {
    if (mTransform.isIdentity())
        return {mCenter.x - mAnchorPoint.x * mBounds.width(), mCenter.y - mAnchorPoint.y * mBounds.height(),
                mBounds.width(), mBounds.height()};
    return transformToSuperview().applyToRect(Rect(mBounds.origin, mBounds.size));
}

Rect View::presentationFrame() const {
    Rect b = presentationBounds();
    return layerTransform(presentationCenter(), b, mAnchorPoint, presentationTransform()).applyToRect(b);
}

void View::setFrame(const Rect& frame) {
    Rect f = frame.standardized();
    setBounds(Rect(mBounds.origin, f.size));
    setCenter({f.x() + mAnchorPoint.x * f.width(), f.y() + mAnchorPoint.y * f.height()});
}

void View::setBounds(const Rect& bounds) {
    if (bounds == mBounds)
        return;
    // The origin alone of a view without subviews moves what it draws (paper pulled under a pen), but
    // no view.
    const bool placesNone = bounds.size == mBounds.size && mSubviews.empty();
    invalidateOnScreen(placesNone ? ScreenChange::ContentMove : ScreenChange::Any);
    animationEngine().propertyChanging(*this, AnimatedProperty::Bounds, mBounds, bounds);
    bool resized = bounds.size != mBounds.size;
    Size oldSize = mBounds.size;
    mBounds = bounds;
    if (resized) {
        setNeedsLayout();
        mNeedsDisplay = true;
        resizeSubviews(oldSize);
    }
    invalidateOnScreen(placesNone ? ScreenChange::ContentMove : ScreenChange::Any);
}

void View::setTransformMarkingParts(const AffineTransform& transform) {
    if (transform == mTransform)
        return;
    std::vector<Rect> parts = drawnPartsInWindow();
    setTransformUnmarked(transform);
    for (const Rect& part : drawnPartsInWindow())
        parts.push_back(part);
    for (const Rect& part : parts)
        LayerContext::current().markDirty(part);
}

void View::setTransformUnmarked(const AffineTransform& transform) {
    mUnmarked = true;
    setTransform(transform);
    mUnmarked = false;
}

void View::setFrameUnmarked(const Rect& frame) {
    mUnmarked = true;
    setFrame(frame);
    mUnmarked = false;
}

void View::setBoundsOriginUnmarked(Point origin) {
    mUnmarked = true;
    setBounds(Rect(origin, mBounds.size));
    mUnmarked = false;
}

void View::resizeSubviews(Size oldSize) {
    double dw = mBounds.width() - oldSize.width, dh = mBounds.height() - oldSize.height;
    // Shares a change of the superview's size among the flexible parts of one axis, in proportion to
    // their sizes (evenly when they are all zero).
    auto share = [](double change, bool flexLow, double low, bool flexSize, double size, bool flexHigh,
                    double high, double& newLow, double& newSize) {
        newLow = low;
        newSize = size;
        double total = (flexLow ? low : 0) + (flexSize ? size : 0) + (flexHigh ? high : 0);
        int parts = int(flexLow) + int(flexSize) + int(flexHigh);
        if (parts == 0)
            return;
        auto part = [&](bool flex, double value) {
            if (!flex)
                return 0.0;
            return total > 0 ? change * value / total : change / parts;
        };
        newLow = low + part(flexLow, low);
        newSize = size + part(flexSize, size);
    };
    for (auto& sub : mSubviews) {
        unsigned m = sub->mAutoresizingMask;
        if (m == AutoresizingNone)
            continue;
        Rect f = sub->frame();
        Rect old(0, 0, oldSize.width, oldSize.height);
        double x, w, y, h;
        share(dw, m & AutoresizingFlexibleLeftMargin, f.x() - old.x(), m & AutoresizingFlexibleWidth,
              f.width(), m & AutoresizingFlexibleRightMargin, old.maxX() - f.maxX(), x, w);
        share(dh, m & AutoresizingFlexibleTopMargin, f.y() - old.y(), m & AutoresizingFlexibleHeight,
              f.height(), m & AutoresizingFlexibleBottomMargin, old.maxY() - f.maxY(), y, h);
        sub->setFrame(Rect(x, y, w, h));
    }
}

void View::setCenter(Point center) {
    if (center == mCenter)
        return;
    // A move changes nothing the view draws: its own pictures stay, and serve again wherever the move
    // keeps its place within the pixel.
    std::shared_ptr<detail::RasterCache> own = std::move(mRasterCache);
    // An animated move that sets off from where the view is drawn changes nothing on screen until its
    // first step, which repaints where the view was and where it goes (a bubble that follows each
    // sample of a sensor starts afresh twenty times a second).
    if (animationEngine().changeStartsFromDrawnValue(*this, AnimatedProperty::Center)) {
        animationEngine().propertyChanging(*this, AnimatedProperty::Center, mCenter, center);
        mCenter = center;
        invalidateRasterizedAncestors();
        mRasterCache = std::move(own);
        return;
    }
    invalidateOnScreen(ScreenChange::Move);
    // A move made at once over a running animation of the view: where the animation draws it is
    // repainted too (the model's place is not where it was drawn).
    if (mPresentation && mPresentation->center && !mHidden && !mUnmarked)
        for (const Rect& part : drawnPartsInWindow())
            LayerContext::current().markDirty(part);
    animationEngine().propertyChanging(*this, AnimatedProperty::Center, mCenter, center);
    mCenter = center;
    invalidateOnScreen(ScreenChange::Move);
    mRasterCache = std::move(own);
}

void View::setTransform(const AffineTransform& transform) {
    if (transform == mTransform)
        return;
    // An animated turn is repainted by the animation's steps, where the view is drawn: a box around
    // where the model goes would repaint the whole sweep of a swinging view for nothing.
    if (animationEngine().propertyChanging(*this, AnimatedProperty::Transform, mTransform, transform)) {
        mTransform = transform;
        invalidateRasterizedAncestors();
        return;
    }
    invalidateOnScreen(ScreenChange::Move);
    mTransform = transform;
    invalidateOnScreen(ScreenChange::Move);
}

void View::setAnchorPoint(Point anchor) {
    invalidateOnScreen();
    mAnchorPoint = anchor;
    invalidateOnScreen();
}

AffineTransform View::transformToSuperview() const {
    return layerTransform(mCenter, mBounds, mAnchorPoint, mTransform);
}

// --- appearance ---------------------------------------------------------------------------------

void View::setAlpha(double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == mAlpha)
        return;
    animationEngine().propertyChanging(*this, AnimatedProperty::Alpha, mAlpha, alpha);
    mAlpha = alpha;
    invalidateOnScreen();
}

void View::setHidden(bool hidden) {
    if (hidden == mHidden)
        return;
    // Marked while visible: the area it leaves must be repainted too.
    if (hidden)
        invalidateOnScreen();
    mHidden = hidden;
    invalidateOnScreen();
}

void View::setClipsToBounds(bool clips) {
    mClipsToBounds = clips;
    invalidateOnScreen();
}

void View::setMaskImage(graphics::Image image) {
    mMaskImage = std::move(image);
    invalidateOnScreen();
}

void View::setBackgroundColor(std::optional<graphics::Color> color) {
    if (color && mBackgroundColor && !color->isPattern() && !mBackgroundColor->isPattern())
        animationEngine().propertyChanging(*this, AnimatedProperty::BackgroundColor, *mBackgroundColor,
                                           *color);
    mBackgroundColor = std::move(color);
    invalidateOnScreen();
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    if (mTag == tag)
        return shared_from_this();
    for (auto& sub : mSubviews)
        if (auto found = sub->viewWithTag(tag))
            return found;
    return nullptr;
}

// --- focus ----------------------------------------------------------------------------------------

bool View::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    Window* w = window();
    if (!w || !canBecomeFirstResponder())
        return false;
    w->setFirstResponder(shared_from_this());
    return isFirstResponder();
}

bool View::resignFirstResponder() {
    if (!isFirstResponder())
        return false;
    window()->setFirstResponder(nullptr);
    return true;
}

bool View::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponder().get() == this;
}

// --- hierarchy ----------------------------------------------------------------------------------

Window* View::window() const {
    const View* root = rootOf(this);
    // Asked on every repaint a view marks: the plain window is told apart without the cast's search.
    if (typeid(*root) == typeid(Window))
        return const_cast<Window*>(static_cast<const Window*>(root));
    return const_cast<Window*>(dynamic_cast<const Window*>(root));
}

bool View::isDescendantOfView(const View* view) const {
    for (const View* v = this; v; v = v->superviewPointer())
        if (v == view)
            return true;
    return false;
}

int View::indexInSuperview() const {
    auto parent = superview();
    if (!parent)
        return -1;
    auto& list = parent->mSubviews;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

void View::attach(const std::shared_ptr<View>& view, std::size_t index) {
    if (!view || view.get() == this || isDescendantOfView(view.get()))
        return;
    auto keep = view;
    if (view->superview().get() == this) {
        // Only the order changes: no hooks, as nothing moved between trees.
        auto it = std::find(mSubviews.begin(), mSubviews.end(), view);
        mSubviews.erase(it);
        mSubviews.insert(mSubviews.begin() + static_cast<long>(std::min(index, mSubviews.size())), view);
        view->invalidateOnScreen();
        return;
    }
    Window* oldWindow = view->window();
    if (view->superview())
        view->removeFromSuperview();
    mSubviews.insert(mSubviews.begin() + static_cast<long>(std::min(index, mSubviews.size())), view);
    view->mSuperview = weak_from_this();
    view->mParent = this;
    // A view new to this tree may still be waiting for its first layout, and so may its subviews.
    LayerContext::current().requestLayout();
    view->didMoveToSuperview();
    if (view->window() != oldWindow)
        view->propagateWindowChange();
    didAddSubview(view.get());
    view->invalidateForMove();
}

void View::addSubview(const std::shared_ptr<View>& view) {
    attach(view, mSubviews.size());
}

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index) {
    attach(view, index);
}

void View::insertSubviewAboveSubview(const std::shared_ptr<View>& view, const View* sibling) {
    insertNextTo(view, sibling, 1);
}

void View::insertSubviewBelowSubview(const std::shared_ptr<View>& view, const View* sibling) {
    insertNextTo(view, sibling, 0);
}

void View::insertNextTo(const std::shared_ptr<View>& view, const View* sibling, std::size_t offset) {
    if (!sibling || sibling->superview().get() != this) {
        addSubview(view);
        return;
    }
    // Taking the view out first keeps the sibling's index meaningful when both are ours.
    if (view && view.get() != sibling && view->superview().get() == this)
        detachSubview(static_cast<std::size_t>(view->indexInSuperview()));
    attach(view, static_cast<std::size_t>(sibling->indexInSuperview()) + offset);
}

void View::detachSubview(std::size_t index) {
    // Used only to reorder: the view is added back at once, so no hooks run.
    LayerContext::current().noteShapeChange();
    auto view = mSubviews[index];
    mSubviews.erase(mSubviews.begin() + static_cast<long>(index));
    view->mSuperview.reset();
    view->mParent = nullptr;
}

void View::bringSubviewToFront(const View* view) {
    for (std::size_t i = 0; i < mSubviews.size(); ++i)
        if (mSubviews[i].get() == view) {
            auto keep = mSubviews[i];
            mSubviews.erase(mSubviews.begin() + static_cast<long>(i));
            mSubviews.push_back(keep);
            keep->invalidateOnScreen();
            return;
        }
}

void View::sendSubviewToBack(const View* view) {
    for (std::size_t i = 0; i < mSubviews.size(); ++i)
        if (mSubviews[i].get() == view) {
            auto keep = mSubviews[i];
            mSubviews.erase(mSubviews.begin() + static_cast<long>(i));
            mSubviews.insert(mSubviews.begin(), keep);
            keep->invalidateOnScreen();
            return;
        }
}

void View::exchangeSubviewAtIndex(std::size_t a, std::size_t b) {
    if (a >= mSubviews.size() || b >= mSubviews.size() || a == b)
        return;
    std::swap(mSubviews[a], mSubviews[b]);
    mSubviews[a]->invalidateOnScreen();
    mSubviews[b]->invalidateOnScreen();
}

void View::removeFromSuperview() {
    auto parent = superview();
    if (!parent)
        return;
    auto self = shared_from_this();
    invalidateForMove();
    bool hadWindow = window() != nullptr;
    parent->willRemoveSubview(this);
    auto& list = parent->mSubviews;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    mSuperview.reset();
    mParent = nullptr;
    didMoveToSuperview();
    if (hadWindow)
        propagateWindowChange();
}

void View::propagateWindowChange() {
    didMoveToWindow();
    auto subviews = mSubviews;
    for (auto& sub : subviews)
        sub->propagateWindowChange();
}

void View::didAddSubview(View*) {}
void View::willRemoveSubview(View*) {}
void View::didMoveToSuperview() {}
void View::didMoveToWindow() {}

// --- coordinates --------------------------------------------------------------------------------

Point View::convertPointToView(Point point, const View* view) const {
    Point inRoot = toRoot(this).apply(point);
    return view ? toRoot(view).inverted().apply(inRoot) : inRoot;
}

Point View::convertPointFromView(Point point, const View* view) const {
    Point inRoot = view ? toRoot(view).apply(point) : point;
    return toRoot(this).inverted().apply(inRoot);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    AffineTransform m = toRoot(this);
    if (view)
        m = m.concat(toRoot(view).inverted());
    return m.applyToRect(rect);
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    AffineTransform m = view ? toRoot(view) : AffineTransform();
    return m.concat(toRoot(this).inverted()).applyToRect(rect);
}

// --- hit testing --------------------------------------------------------------------------------

bool View::pointInside(Point point) const {
    return mBounds.contains(point);
}

std::shared_ptr<View> View::hitTest(Point point) {
    if (mHidden || !mUserInteractionEnabled || mAlpha < 0.01 || !pointInside(point))
        return nullptr;
    for (auto it = mSubviews.rbegin(); it != mSubviews.rend(); ++it) {
        auto& sub = *it;
        Point local = sub->transformToSuperview().inverted().apply(point);
        if (auto hit = sub->hitTest(local))
            return hit;
    }
    return shared_from_this();
}

// --- layout and drawing -------------------------------------------------------------------------

void View::setNeedsLayout() {
    mNeedsLayout = true;
    LayerContext::current().requestLayout();
}

void View::layoutIfNeeded() {
    if (mNeedsLayout) {
        mNeedsLayout = false;
        layoutSubviews();
    }
    auto subviews = mSubviews;
    for (auto& sub : subviews)
        sub->layoutIfNeeded();
}

void View::layoutSubviews() {}

Size View::sizeThatFits(Size) const {
    return mBounds.size;
}

void View::sizeToFit() {
    Rect f = frame();
    Size s = sizeThatFits(mBounds.size);
    setFrame(Rect(f.origin, s));
}

void View::setNeedsDisplay() {
    mNeedsDisplay = true;
    invalidateOnScreen();
}

void View::setNeedsDisplayInRect(const Rect& rect) {
    mNeedsDisplay = true;
    invalidateRasterizedAncestors();
    if (window())
        markDirtyInWindow(*this, rect.intersection(mBounds));
}

void View::setShouldRasterize(bool rasterize) {
    mShouldRasterize = rasterize;
    mRasterCache.reset();
    invalidateOnScreen();
}

void View::setDrawsLiveInRasterizedAncestor(bool live) {
    if (live == mDrawsLive)
        return;
    mDrawsLive = live;
    invalidateRasterizedAncestors();
    invalidateOnScreen();
}

void View::keepStillPartsAsPictures(std::initializer_list<std::shared_ptr<View>> live,
                                    std::initializer_list<std::shared_ptr<View>> screens) {
    setShouldRasterize(true);
    for (const auto& screen : screens) {
        screen->setShouldRasterize(true);
        screen->setDrawsLiveInRasterizedAncestor(true);
    }
    for (const auto& view : live)
        view->setDrawsLiveInRasterizedAncestor(true);
}

void View::invalidateRasterizedAncestors() {
    // Above a live view its changes are no part of any picture.
    bool live = false;
    for (View* v = this; v;) {
        if (!live && v->mRasterCache)
            v->mRasterCache.reset();
        live = live || v->mDrawsLive;
        v = v->superviewPointer();
    }
}

void View::setDrawnOvalMargin(double margin) {
    // Where the view is drawn changes with it, like a move.
    if (margin != mDrawnOvalMargin)
        LayerContext::current().noteShapeChange();
    mDrawnOvalMargin = margin;
}

Rect View::drawnBounds() const {
    const Rect bounds = presentationBounds();
    return mDrawnOverhang > 0 && !mClipsToBounds ? bounds.insetBy(-mDrawnOverhang, -mDrawnOverhang) : bounds;
}

void View::setDrawnOverhang(double overhang) {
    if (overhang != mDrawnOverhang)
        LayerContext::current().noteShapeChange();
    mDrawnOverhang = overhang;
}

void View::invalidateForMove() {
    LayerContext::current().noteShapeChange();
    // What the view draws is unchanged: its own pictures stay (a screen flipped out and back in keeps
    // them). The nearest rasterizing ancestors held it, or listed it among their live views.
    for (View* v = superviewPointer(); v; v = v->superviewPointer()) {
        v->mRasterCache.reset();
        if (v->mDrawsLive)
            break;
    }
    if (!mHidden && !mUnmarked && window())
        markDirtyInWindow(*this, mBounds);
}

void View::invalidateOnScreen(ScreenChange change) {
    // Also where nothing is marked (a hidden view, one scrolled by moving pixels): where views are
    // drawn may have changed all the same.
    if (change == ScreenChange::ContentMove)
        LayerContext::current().noteContentMove();
    else if (change == ScreenChange::Move && mDrawsLive)
        LayerContext::current().noteLiveMove();
    else
        LayerContext::current().noteShapeChange();
    invalidateRasterizedAncestors();
    if (!mHidden && !mUnmarked && window())
        markDirtyInWindow(*this, mBounds);
}

Rect View::drawnRectInWindow() const {
    if (!window())
        return {};
    // Up the tree a step at a time, in each superview's coordinates: a needle whose foot reaches below
    // the screen that clips it is drawn only inside that screen.
    const View* v = this;
    if (!superviewPointer())
        return drawnArea(*v, AffineTransform());
    Rect area = drawnArea(*v, presentedPlacement(*v));
    for (const View* parent = v->superviewPointer(); parent && parent->superviewPointer() && !area.isEmpty();
         parent = parent->superviewPointer()) {
        if (parent->clipsToBounds())
            area = area.intersection(parent->presentationBounds());
        area = presentedPlacement(*parent).applyToRect(area);
    }
    return area;
}

namespace {

// Whether the view draws nothing where its subviews do not: a plain container without a background.
bool drawsNothingOfItsOwn(const View& view) {
    if (typeid(view) != typeid(View) || view.subviews().empty())
        return false;
    const auto* p = view.presentation();
    const auto& colour = p && p->background ? p->background : view.backgroundColor();
    return !colour || (!colour->isPattern() && colour->alpha <= 0);
}

// The box of rect as m places it, or, where the box would be mostly empty around a long turned rect,
// the boxes of a few pieces of it along its length, each grown by a point for the smoothed edge.
void addTurnedPieces(const Rect& rect, const AffineTransform& m, const Rect& clip, std::vector<Rect>& out) {
    auto add = [&](const Rect& box) {
        if (Rect seen = box.intersection(clip); !seen.isEmpty())
            out.push_back(seen);
    };
    const Rect box = m.applyToRect(rect);
    const double covered = std::abs(m.determinant()) * rect.width() * rect.height();
    constexpr int kMostPieces = 8;
    const int pieces =
        covered > 0
            ? int(std::min<double>(kMostPieces, std::floor(box.width() * box.height() / (2 * covered))))
            : 1;
    if (pieces < 2) {
        add(box);
        return;
    }
    const bool tall = rect.height() >= rect.width();
    const double step = (tall ? rect.height() : rect.width()) / pieces;
    for (int i = 0; i < pieces; ++i) {
        const Rect piece = tall ? Rect(rect.x(), rect.y() + i * step, rect.width(), step)
                                : Rect(rect.x() + i * step, rect.y(), step, rect.height());
        add(m.applyToRect(piece).insetBy(-1, -1));
    }
}

// Where the view draws in its bounds as drawnPartsOfBounds tells, where nothing else is painted there:
// empty for all of them.
const std::vector<Rect>& ownDrawnParts(const View& view, const AffineTransform& m, double scale) {
    static const std::vector<Rect> none;
    const auto* p = view.presentation();
    if (view.backgroundColor() || (p && p->background) || view.presentationBounds() != view.bounds())
        return none;
    return view.drawnPartsOfBounds(scale * std::sqrt(std::abs(m.determinant())));
}

void addDrawnParts(const View& view, const AffineTransform& m, const Rect& clip, double scale,
                   std::vector<Rect>& out) {
    if (view.isHidden())
        return;
    if (view.drawnOvalMargin() >= 0) {
        // A round view's disc has one small box however it is turned.
        if (Rect seen = ovalBox(view.presentationBounds(), view.drawnOvalMargin(), m).intersection(clip);
            !seen.isEmpty())
            out.push_back(seen);
    } else if (view.clipsToBounds() || !drawsNothingOfItsOwn(view)) {
        const std::vector<Rect>& own = ownDrawnParts(view, m, scale);
        if (own.empty())
            addTurnedPieces(view.drawnBounds(), m, clip, out);
        for (const Rect& part : own)
            addTurnedPieces(part, m, clip, out);
    }
    if (view.clipsToBounds())
        return;
    for (const auto& sub : view.subviews())
        addDrawnParts(*sub, presentedPlacement(*sub).concat(m), clip, scale, out);
}

} // namespace

std::vector<Rect> View::drawnPartsInWindow() const {
    std::vector<Rect> parts;
    drawnPartsInWindow(parts);
    return parts;
}

bool View::drawnMeets(const Rect& area, double margin) const {
    const Rect grown = area.insetBy(-margin, -margin);
    if (isHidden() || !drawnRectInWindow().intersects(grown))
        return false;
    if (!subviews().empty() || drawnOvalMargin() >= 0)
        return true;
    AffineTransform m = presentedPlacement(*this);
    for (const View* v = superviewPointer(); v && v->superviewPointer(); v = v->superviewPointer())
        m = m.concat(presentedPlacement(*v));
    const Rect drawn = drawnBounds();
    const Point corners[4] = {m.apply({drawn.minX(), drawn.minY()}), m.apply({drawn.maxX(), drawn.minY()}),
                              m.apply({drawn.maxX(), drawn.maxY()}), m.apply({drawn.minX(), drawn.maxY()})};
    // Apart where, across one of the drawn bounds' sides, the area lies wholly beyond them (their box
    // meets it already, which settles the area's own sides).
    for (int side = 0; side < 2; ++side) {
        const Point along{corners[side + 1].x - corners[side].x, corners[side + 1].y - corners[side].y};
        const Point across{-along.y, along.x};
        auto onAxis = [&](Point p) { return p.x * across.x + p.y * across.y; };
        const double a = onAxis(corners[side]), b = onAxis(corners[side + 2]);
        const double lo = std::min(a, b), hi = std::max(a, b);
        double areaLo = onAxis({grown.minX(), grown.minY()}), areaHi = areaLo;
        for (const Point p : {Point{grown.maxX(), grown.minY()}, Point{grown.minX(), grown.maxY()},
                              Point{grown.maxX(), grown.maxY()}}) {
            areaLo = std::min(areaLo, onAxis(p));
            areaHi = std::max(areaHi, onAxis(p));
        }
        if (areaHi < lo || areaLo > hi)
            return false;
    }
    return true;
}

void View::drawnPartsInWindow(std::vector<Rect>& parts) const {
    parts.clear();
    if (!superviewPointer()) {
        if (dynamic_cast<const Window*>(this))
            parts.push_back(drawnRectInWindow());
        return;
    }
    // To the window, and what the clipping ancestors leave of it there. The one box (as
    // drawnRectInWindow finds it) is taken up the same walk, and the window is the root it ends at: an
    // animated view is asked on every frame, and each walk up the tree reads every view on the way.
    AffineTransform m = presentedPlacement(*this);
    Rect clip = Rect(-1e9, -1e9, 2e9, 2e9);
    Rect box = drawnArea(*this, m);
    const View* parent = superviewPointer();
    for (; parent->superviewPointer(); parent = parent->superviewPointer()) {
        const AffineTransform up = presentedPlacement(*parent);
        const bool clips = parent->clipsToBounds();
        if (clips)
            clip = clip.intersection(parent->presentationBounds());
        clip = up.applyToRect(clip);
        if (!box.isEmpty())
            box = up.applyToRect(clips ? box.intersection(parent->presentationBounds()) : box);
        m = m.concat(up);
    }
    const auto* inWindow = dynamic_cast<const Window*>(parent);
    if (!inWindow)
        return;
    // A turned view comes in up to eight pieces: room for them at once, not grown piece by piece.
    parts.reserve(8);
    addDrawnParts(*this, m, clip, inWindow->screen().scale(), parts);
    // Where the pieces would not save much (they cover more than half of it), the one box: what a view
    // draws past its bounds (a glow, a shadow) stays inside it as before.
    double pieces = 0;
    for (const Rect& part : parts)
        pieces += part.width() * part.height();
    if (pieces > box.width() * box.height() / 2) {
        parts.clear();
        parts.push_back(box);
    }
}

Rect View::drawnRect(const AffineTransform& toTarget) const {
    return drawnArea(*this, toTarget);
}

void View::drawRect(graphics::Context&, const Rect&) {}

const std::vector<Rect>& View::drawnPartsOfBounds(double) const {
    static const std::vector<Rect> none;
    return none;
}

void View::drawBackground(graphics::Context& context, const Rect&) {
    auto p = mPresentation.get();
    const std::optional<graphics::Color>& color = p && p->background ? p->background : mBackgroundColor;
    if (!color || (!color->isPattern() && color->alpha <= 0))
        return;
    context.setFillColor(*color);
    context.fillRect(presentationBounds());
}

// --- touches ------------------------------------------------------------------------------------

void View::touchBegan(const Touch& touch) {
    if (auto s = superview())
        s->touchBegan(touch);
}
void View::touchMoved(const Touch& touch) {
    if (auto s = superview())
        s->touchMoved(touch);
}
void View::touchEnded(const Touch& touch) {
    if (auto s = superview())
        s->touchEnded(touch);
}
void View::touchCancelled(const Touch& touch) {
    if (auto s = superview())
        s->touchCancelled(touch);
}

// --- gesture recognisers ------------------------------------------------------------------------

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer)
        return;
    if (auto old = recognizer->view(); old && old.get() != this)
        old->removeGestureRecognizer(recognizer.get());
    if (std::find(mGestureRecognizers.begin(), mGestureRecognizers.end(), recognizer) !=
        mGestureRecognizers.end())
        return;
    mGestureRecognizers.push_back(recognizer);
    recognizer->setView(weak_from_this());
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    for (auto it = mGestureRecognizers.begin(); it != mGestureRecognizers.end(); ++it)
        if (it->get() == recognizer) {
            auto keep = *it;
            mGestureRecognizers.erase(it);
            keep->setView({});
            return;
        }
}

// --- animation ----------------------------------------------------------------------------------

Point View::presentationCenter() const {
    auto p = mPresentation.get();
    if (!p)
        return mCenter;
    Point c = p->center.value_or(mCenter);
    if (p->positionX)
        c.x = *p->positionX;
    if (p->positionY)
        c.y = *p->positionY;
    return c;
}

Rect View::presentationBounds() const {
    auto p = mPresentation.get();
    return p && p->bounds ? *p->bounds : mBounds;
}

AffineTransform View::presentationTransform() const {
    auto p = mPresentation.get();
    if (!p)
        return mTransform;
    if (p->rotationZ || p->scale) {
        AffineTransform t;
        if (p->scale)
            t = AffineTransform::scaling(*p->scale, *p->scale);
        if (p->rotationZ)
            t = t.concat(AffineTransform::rotation(*p->rotationZ));
        return t;
    }
    return p->transform.value_or(mTransform);
}

double View::presentationAlpha() const {
    auto p = mPresentation.get();
    return p && p->alpha ? *p->alpha : mAlpha;
}

void View::removeAllAnimations() {
    animationEngine().removeAll(*this);
}

detail::Presentation& View::ensurePresentation() {
    if (!mPresentation)
        mPresentation = std::make_unique<detail::Presentation>();
    return *mPresentation;
}

void View::clearPresentationIfIdle() {
    if (mPresentation && mPresentation->empty())
        mPresentation.reset();
}

} // namespace ui
