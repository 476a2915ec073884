#include "platform/ui/ScrollView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Control.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {

using graphics::Point;
using graphics::Rect;

namespace {
// How long a page takes to settle after the finger lifts, and an animated scroll.
constexpr double kSettleDuration = 0.3;
// A flick faster than this (points per second) turns the page even when it moved less than half.
constexpr double kPageFlickSpeed = 300;
// Below this speed (points per second) a thrown list has come to rest.
constexpr double kRestSpeed = 5;
// A lift slower than this does not throw the content at all.
constexpr double kThrowSpeed = 20;
// The spring that pulls content back inside: critically damped, so it returns without wobbling; at
// this stiffness a rubber band let go returns in about 0.45 s.
constexpr double kSpringOmega = 15;
// Closer than this (points) to its edge, and slower than kRestSpeed, a returning bounce snaps home.
constexpr double kSpringRest = 0.5;
// The simulation's own step, independent of the frame rate, so that a run is the same on every clock.
constexpr double kStep = 0.001;
constexpr double kFrameInterval = 1.0 / 60;

// Content past an edge follows the finger by half: the offset a finger's unbounded offset gives, and
// back.
double band(double raw, double most) {
    if (raw < 0)
        return raw / 2;
    if (raw > most)
        return most + (raw - most) / 2;
    return raw;
}
double unband(double offset, double most) {
    if (offset < 0)
        return offset * 2;
    if (offset > most)
        return most + (offset - most) * 2;
    return offset;
}

// One axis of a throw: the content slows down by the rate each millisecond inside its range, and a
// spring pulls it back to the nearest edge outside it. Returns whether the axis still moves.
bool stepAxis(double& x, double& v, double most, double rate, bool bounces) {
    if (v == 0 && x >= 0 && x <= most)
        return false;
    double edge = x < 0 ? 0 : most;
    if (x < 0 || x > most) {
        double a = -kSpringOmega * kSpringOmega * (x - edge) - 2 * kSpringOmega * v;
        v += a * kStep;
        x += v * kStep;
        if (std::abs(x - edge) < kSpringRest && std::abs(v) < kRestSpeed * 10) {
            x = edge;
            v = 0;
            return false;
        }
        return true;
    }
    v *= rate;
    x += v * kStep;
    if (x < 0 || x > most) {
        if (!bounces) {
            x = std::clamp(x, 0.0, most);
            v = 0;
            return false;
        }
        return true;
    }
    if (std::abs(v) < kRestSpeed) {
        v = 0;
        return false;
    }
    return true;
}
} // namespace

// The scroll view's own drag: it hears every finger that comes down on the content (so that a throw
// stops under it) and leaves alone the fingers that come down on controls.
class ScrollView::Pan : public PanGestureRecognizer {
public:
    explicit Pan(std::weak_ptr<ScrollView> scroll) : mScroll(std::move(scroll)) {}

protected:
    void touchBegan(const Touch& touch) override {
        auto scroll = mScroll.lock();
        if (!scroll) {
            PanGestureRecognizer::touchBegan(touch);
            return;
        }
        if (activeTouchCount() == 1) {
            for (auto v = touch.view.lock(); v && v.get() != scroll.get(); v = v->superview()) {
                if (!scroll->touchesShouldCancelInContentView(*v)) {
                    setState(GestureState::Failed);
                    return;
                }
            }
            scroll->mTracking = true;
            scroll->scrollTouchBegan(touch);
        }
        PanGestureRecognizer::touchBegan(touch);
    }
    void touchEnded(const Touch& touch) override {
        PanGestureRecognizer::touchEnded(touch);
        lifted();
    }
    void touchCancelled(const Touch& touch) override {
        PanGestureRecognizer::touchCancelled(touch);
        lifted();
    }

private:
    // The last finger is up without a drag: content that a finger caught past an edge goes back.
    void lifted() {
        auto scroll = mScroll.lock();
        if (!scroll || activeTouchCount() > 0)
            return;
        scroll->mTracking = false;
        if (!scroll->mDragging && !scroll->mDecelerating &&
            scroll->contentOffset() != scroll->clamped(scroll->contentOffset()))
            scroll->startDecelerating({});
    }

    std::weak_ptr<ScrollView> mScroll;
};

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() {
    if (mDecelerationTimer)
        mDecelerationTimer->invalidate();
}

void ScrollView::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setClipsToBounds(true);
    auto self = std::static_pointer_cast<ScrollView>(shared_from_this());
    mPan = std::make_shared<Pan>(self);
    std::weak_ptr<ScrollView> weak = self;
    mPan->addTarget([weak](GestureRecognizer& g) {
        if (auto s = weak.lock())
            s->handlePan(static_cast<PanGestureRecognizer&>(g));
    });
    addGestureRecognizer(mPan);
    mPinch = PinchGestureRecognizer::create([weak](GestureRecognizer& g) {
        if (auto s = weak.lock())
            s->handlePinch(static_cast<PinchGestureRecognizer&>(g));
    });
    mPinch->setCancelsTouchesInView(false);
    addGestureRecognizer(mPinch);
}

// --- zooming --------------------------------------------------------------------------------------

void ScrollView::setMinimumZoomScale(double scale) {
    if (scale > 0)
        mMinimumZoom = scale;
}

void ScrollView::setMaximumZoomScale(double scale) {
    if (scale > 0)
        mMaximumZoom = scale;
}

std::shared_ptr<View> ScrollView::zoomingView() {
    auto d = mDelegate.lock();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

bool ScrollView::canZoom() { return zoomCeiling() > mMinimumZoom && zoomingView() != nullptr; }

void ScrollView::setZoomScale(double scale) {
    Rect b = bounds();
    setZoomScale(scale, {b.x() + b.width() / 2, b.y() + b.height() / 2});
}

void ScrollView::setZoomScale(double scale, Point anchor) {
    auto view = zoomingView();
    if (!view || !(scale > 0))
        return;
    double z = std::clamp(scale, mMinimumZoom, zoomCeiling());
    double old = mZoomScale;
    mZoomScale = z;
    graphics::Size base = view->bounds().size;
    view->setTransform(graphics::AffineTransform::scaling(z, z));
    // The scaled view's top left corner stays at the content's origin.
    Point anchorPoint = view->anchorPoint();
    view->setCenter({base.width * z * anchorPoint.x, base.height * z * anchorPoint.y});
    mContentSize = {base.width * z, base.height * z};
    Point offset = contentOffset();
    double ratio = old > 0 ? z / old : 1;
    Point moved{offset.x + anchor.x * (ratio - 1), offset.y + anchor.y * (ratio - 1)};
    Rect b = bounds();
    setBounds(Rect(clamped(moved), b.size));
    if (auto d = mDelegate.lock()) {
        d->scrollViewDidScroll(*this);
        d->scrollViewDidZoom(*this);
    }
}

bool ScrollView::zoomByWheel(double factor, Point anchor) {
    if (!(factor > 0) || !canZoom())
        return false;
    stopDecelerating();
    double before = mZoomScale;
    setZoomScale(mZoomScale * factor, anchor);
    if (mZoomScale == before)
        return false;
    if (auto d = mDelegate.lock())
        d->scrollViewDidEndZooming(*this, zoomingView().get(), mZoomScale);
    return true;
}

void ScrollView::handlePinch(PinchGestureRecognizer& pinch) {
    switch (pinch.state()) {
    case GestureState::Began:
        if (!canZoom())
            return;
        stopDecelerating();
        removeAllAnimations();
        // Two fingers zoom; the one that began a drag lets go of it.
        mPan->setEnabled(false);
        mPan->setEnabled(true);
        mZooming = true;
        mPinchStartZoom = mZoomScale;
        [[fallthrough]];
    case GestureState::Changed:
        if (mZooming)
            setZoomScale(mPinchStartZoom * pinch.scale(), pinch.centerInView(this));
        break;
    case GestureState::Ended:
    case GestureState::Cancelled:
        if (!mZooming)
            return;
        mZooming = false;
        if (auto d = mDelegate.lock())
            d->scrollViewDidEndZooming(*this, zoomingView().get(), mZoomScale);
        break;
    default:
        break;
    }
}

Point ScrollView::maximumContentOffset() const {
    return {std::max(0.0, mContentSize.width - bounds().width()),
            std::max(0.0, mContentSize.height - bounds().height())};
}

Point ScrollView::clamped(Point offset) const {
    Point most = maximumContentOffset();
    return {std::clamp(offset.x, 0.0, most.x), std::clamp(offset.y, 0.0, most.y)};
}

bool ScrollView::canScrollX() const {
    return mContentSize.width > bounds().width() || (mBounces && mAlwaysBounceHorizontal);
}

bool ScrollView::canScrollY() const {
    return mContentSize.height > bounds().height() || (mBounces && mAlwaysBounceVertical);
}

namespace {

// Whether every pixel of a pattern's image is opaque; asked once per image.
bool opaqueImage(const graphics::Image& image) {
    static const cairo_user_data_key_t kOpaqueKey{};
    cairo_surface_t* surface = image.surface();
    if (!surface)
        return false;
    if (void* known = cairo_surface_get_user_data(surface, &kOpaqueKey))
        return known == &kOpaqueKey;
    bool opaque = image.format() == graphics::PixelFormat::ARGB32;
    for (int y = 0; opaque && y < image.pixelHeight(); ++y)
        for (int x = 0; opaque && x < image.pixelWidth(); ++x)
            opaque = (image.pixel(x, y) >> 24) == 0xff;
    // Any non-null pointer says "known"; the key's own address says "opaque".
    static const char kNotOpaque = 0;
    cairo_surface_set_user_data(surface, &kOpaqueKey,
                                opaque ? const_cast<cairo_user_data_key_t*>(&kOpaqueKey)
                                       : static_cast<void*>(const_cast<char*>(&kNotOpaque)),
                                nullptr);
    return opaque;
}

} // namespace

bool ScrollView::scrollByMovingPixels(Point offset) {
    // Drawing everything afresh (what moved pixels must equal) moves nothing.
    if (!Renderer::cachesEnabled() || Animation::isOpen() || !clipsToBounds() || !window())
        return false;
    // Every pixel of the part must be the list's own: an opaque background under the content.
    const auto& background = backgroundColor();
    if (!background || (background->isPattern() ? !opaqueImage(background->patternImage()) : background->alpha < 1))
        return false;
    // Placed as it is drawn, by whole points: no turn, zoom, fade, mask, kept picture or running
    // animation between the list and the window.
    for (const View* v = this; v && v->superview(); v = v->superview().get())
        if (v->presentation() || v->isHidden() || v->alpha() < 1 || v->maskImage() || v->shouldRasterize() ||
            !v->transform().isIdentity())
            return false;
    Rect area = convertRectToView(bounds(), nullptr);
    for (auto a = superview(); a; a = a->superview())
        if (a->clipsToBounds())
            area = a->convertRectToView(a->bounds(), nullptr).intersection(area);
    const Point origin = bounds().origin;
    const double dx = origin.x - offset.x, dy = origin.y - offset.y;
    auto& layers = LayerContext::current();
    if (area.isEmpty() || !layers.movePixels(area, dx, dy))
        return false;
    setBoundsOriginUnmarked(offset);
    // Whatever is drawn over the list was moved with it: drawn again where it is and where its
    // copy went.
    std::shared_ptr<const View> child = shared_from_this();
    for (auto parent = superview(); parent; child = parent, parent = parent->superview()) {
        const auto& siblings = parent->subviews();
        auto it = std::find(siblings.begin(), siblings.end(), child);
        if (it == siblings.end())
            break;
        for (++it; it != siblings.end(); ++it) {
            if ((*it)->isHidden())
                continue;
            const Rect over = (*it)->drawnRectInWindow().intersection(area);
            if (over.isEmpty())
                continue;
            layers.markDirty(over);
            layers.markDirty(over.offsetBy(dx, dy).intersection(area));
        }
    }
    return true;
}

void ScrollView::setContentOffset(Point offset) {
    Rect b = bounds();
    if (b.origin == offset)
        return;
    if (!scrollByMovingPixels(offset))
        setBounds(Rect(offset, b.size));
    if (auto d = mDelegate.lock())
        d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    stopDecelerating();
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    Animation::animate(
        kSettleDuration, [&] { setContentOffset(offset); },
        [weak](bool) {
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (!self)
                return;
            self->scrollAnimationDidEnd();
            if (auto d = self->mDelegate.lock())
                d->scrollViewDidEndScrollingAnimation(*self);
        },
        AnimationCurve::EaseOut, true);
}

void ScrollView::setScrollEnabled(bool enabled) {
    mScrollEnabled = enabled;
    mPan->setEnabled(enabled);
}

bool ScrollView::touchesShouldCancelInContentView(const View& view) const {
    return dynamic_cast<const Control*>(&view) == nullptr;
}

void ScrollView::scrollTouchBegan(const Touch&) {
    // A finger on a moving list holds it where it is; past an edge it stays caught there until the
    // finger lifts or drags.
    if (mDecelerating && mDecelerationTimer) {
        mDecelerationTimer->invalidate();
        mDecelerationTimer.reset();
        mDecelerating = false;
        mVelocity = {};
        if (auto d = mDelegate.lock())
            d->scrollViewDidEndDecelerating(*this);
    }
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    auto delegate = mDelegate.lock();
    Point most = maximumContentOffset();
    switch (pan.state()) {
    case GestureState::Began:
        stopDecelerating();
        removeAllAnimations();
        mDragging = true;
        {
            Point now = contentOffset();
            mDragStart = mBounces ? Point{unband(now.x, most.x), unband(now.y, most.y)} : now;
        }
        if (delegate)
            delegate->scrollViewWillBeginDragging(*this);
        [[fallthrough]];
    case GestureState::Changed: {
        // The translation is read in the window: this view's own coordinates move as it scrolls.
        Point t = pan.translationInView(nullptr);
        Point raw{mDragStart.x - t.x, mDragStart.y - t.y};
        setContentOffset(rubberBanded(raw));
        break;
    }
    case GestureState::Ended: {
        mDragging = false;
        Point v = pan.velocityInView(nullptr);
        if (mPaging && bounds().width() > 0 && bounds().height() > 0) {
            double w = bounds().width(), h = bounds().height();
            auto page = [](double offset, double start, double size, double speed) {
                double from = std::round(start / size);
                double nearest = std::round(offset / size);
                if (std::abs(speed) > kPageFlickSpeed)
                    nearest = from + (speed < 0 ? 1 : -1);
                return std::clamp(nearest, from - 1, from + 1) * size;
            };
            Point start = clamped(mDragStart);
            Point target{
                mContentSize.width > w ? page(contentOffset().x, start.x, w, v.x) : contentOffset().x,
                mContentSize.height > h ? page(contentOffset().y, start.y, h, v.y) : contentOffset().y};
            settle(clamped(target), true);
            break;
        }
        // The content moves against the finger.
        Point throwV{canScrollX() ? -v.x : 0, canScrollY() ? -v.y : 0};
        if (std::hypot(throwV.x, throwV.y) < kThrowSpeed)
            throwV = {};
        bool outside = contentOffset() != clamped(contentOffset());
        bool moves = outside || throwV != Point{};
        if (delegate)
            delegate->scrollViewDidEndDragging(*this, moves);
        if (moves)
            startDecelerating(throwV);
        break;
    }
    case GestureState::Cancelled: {
        mDragging = false;
        bool outside = contentOffset() != clamped(contentOffset());
        if (delegate)
            delegate->scrollViewDidEndDragging(*this, outside);
        if (outside)
            startDecelerating({});
        break;
    }
    default:
        break;
    }
}

Point ScrollView::rubberBanded(Point raw) const {
    Point most = maximumContentOffset();
    Point now = contentOffset();
    Point out;
    out.x = !canScrollX() ? std::clamp(now.x, 0.0, most.x)
            : mBounces    ? band(raw.x, most.x)
                          : std::clamp(raw.x, 0.0, most.x);
    out.y = !canScrollY() ? std::clamp(now.y, 0.0, most.y)
            : mBounces    ? band(raw.y, most.y)
                          : std::clamp(raw.y, 0.0, most.y);
    return out;
}

void ScrollView::settle(Point target, bool fromDrag) {
    auto delegate = mDelegate.lock();
    bool moves = target != contentOffset();
    if (fromDrag && delegate)
        delegate->scrollViewDidEndDragging(*this, moves);
    if (!moves)
        return;
    mDecelerating = true;
    std::weak_ptr<View> weak = weak_from_this();
    Animation::animate(
        kSettleDuration, [&] { setContentOffset(target); },
        [weak](bool finished) {
            auto self = std::static_pointer_cast<ScrollView>(weak.lock());
            if (!self)
                return;
            self->scrollAnimationDidEnd();
            if (!finished)
                return;
            self->mDecelerating = false;
            if (auto d = self->mDelegate.lock())
                d->scrollViewDidEndDecelerating(*self);
        },
        AnimationCurve::EaseOut, true);
}

void ScrollView::startDecelerating(Point velocity) {
    if (mDecelerationTimer)
        mDecelerationTimer->invalidate();
    mVelocity = velocity;
    mDecelerating = true;
    auto& loop = foundation::RunLoop::main();
    mLastStep = loop.now();
    mSimOffset = contentOffset();
    if (auto d = mDelegate.lock())
        d->scrollViewWillBeginDecelerating(*this);
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(shared_from_this());
    mDecelerationTimer = foundation::Timer::scheduled(
        kFrameInterval, true,
        [weak] {
            if (auto self = weak.lock())
                self->stepDeceleration(foundation::RunLoop::main().now());
        },
        &loop);
}

void ScrollView::stepDeceleration(double now) {
    Point most = maximumContentOffset();
    // A whole number of simulation steps; the rest of the time waits for the next frame.
    int steps = std::min(5000, static_cast<int>(std::floor((now - mLastStep) / kStep + 1e-6)));
    mLastStep += steps * kStep;
    bool movingX = true, movingY = true;
    for (int i = 0; i < steps && (movingX || movingY); ++i) {
        movingX = stepAxis(mSimOffset.x, mVelocity.x, most.x, mDecelerationRate, mBounces);
        movingY = stepAxis(mSimOffset.y, mVelocity.y, most.y, mDecelerationRate, mBounces);
    }
    // Drawn on whole pixels, so that text stays sharp while it moves.
    double scale = LayerContext::current().screen().scale();
    auto pixel = [scale](double v) { return std::round(v * scale) / scale; };
    setContentOffset({pixel(mSimOffset.x), pixel(mSimOffset.y)});
    if (steps > 0 && !movingX && !movingY)
        finishDecelerating();
}

void ScrollView::finishDecelerating() {
    if (mDecelerationTimer) {
        mDecelerationTimer->invalidate();
        mDecelerationTimer.reset();
    }
    if (!mDecelerating)
        return;
    mDecelerating = false;
    mVelocity = {};
    if (auto d = mDelegate.lock())
        d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::stopDecelerating() {
    if (!mDecelerationTimer)
        return;
    setContentOffset(clamped(contentOffset()));
    finishDecelerating();
}

bool ScrollView::canScrollByWheel(double dx, double dy) const {
    if (!mScrollEnabled)
        return false;
    Point now = contentOffset();
    Point most = maximumContentOffset();
    auto can = [](double delta, double at, double top) {
        return (delta > 0 && at > 0) || (delta < 0 && at < top);
    };
    return can(dx, now.x, most.x) || can(dy, now.y, most.y);
}

bool ScrollView::scrollByWheel(double dx, double dy) {
    if (!canScrollByWheel(dx, dy))
        return false;
    stopDecelerating();
    Point now = contentOffset();
    setContentOffset(clamped({now.x - dx, now.y - dy}));
    return contentOffset() != now;
}

} // namespace ui
