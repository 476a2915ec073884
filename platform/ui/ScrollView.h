#pragma once
// A view whose content is larger than itself: the content offset is the bounds origin, and a finger
// dragging the view moves it. A drag that ends with speed carries on and slows down as a thrown page
// does; past an edge the content follows the finger by half its travel (the rubber band) and springs
// back when let go. With paging on, a drag ends on the nearest page (a page is the view's width),
// or the next one in the direction of a flick.
//
// Zooming: when the delegate names a view for zooming and the maximum zoom scale is above the
// minimum, two fingers pinching (or the wheel with Ctrl, in the window) scale that view about its
// top left corner; the content size follows the scaled view, and the point between the fingers
// stays where it is.
//
// The carrying on runs on the main run loop's clock (a timer each frame), so a virtual clock drives
// it in tests. A touch that begins on a control inside the scroll view belongs to the control: the
// drag does not start from it.

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <memory>

namespace foundation {
class Timer;
}

namespace ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    // The content view that pinches zoom; none (the default) leaves the scroll view unzoomable.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) {}
};

class ScrollView : public View {
public:
    ScrollView();
    ~ScrollView() override;

    void initWithFrame(const graphics::Rect& frame) override;

    graphics::Size contentSize() const { return mContentSize; }
    void setContentSize(graphics::Size size) { mContentSize = size; }
    graphics::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(graphics::Point offset);
    void setContentOffset(graphics::Point offset, bool animated);
    // The furthest offset that still shows content (never below zero).
    graphics::Point maximumContentOffset() const;

    bool isPagingEnabled() const { return mPaging; }
    void setPagingEnabled(bool paging) { mPaging = paging; }
    bool isScrollEnabled() const { return mScrollEnabled; }
    void setScrollEnabled(bool enabled);
    // Whether the content goes past an edge (and springs back) instead of stopping at it; on by default.
    bool bounces() const { return mBounces; }
    void setBounces(bool bounces) { mBounces = bounces; }
    // Bounce vertically even when the content is no taller than the view (a short list still feels
    // alive under the finger).
    bool alwaysBounceVertical() const { return mAlwaysBounceVertical; }
    void setAlwaysBounceVertical(bool always) { mAlwaysBounceVertical = always; }
    bool alwaysBounceHorizontal() const { return mAlwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool always) { mAlwaysBounceHorizontal = always; }
    // Speed kept per millisecond while carrying on after a drag.
    double decelerationRate() const { return mDecelerationRate; }
    void setDecelerationRate(double rate) { mDecelerationRate = rate; }

    bool isDragging() const { return mDragging; }
    bool isDecelerating() const { return mDecelerating; }
    // Whether a touch has begun and the finger is still down (it may not have moved enough to drag).
    bool isTracking() const { return mTracking; }
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return mPan; }

    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { mDelegate = std::move(delegate); }

    // Scrolls by a wheel's deltas (points; positive moves the content towards its start, as a wheel
    // turned up shows what is above), clamped to the content without bouncing. Returns whether the
    // offset changed.
    bool scrollByWheel(double dx, double dy);
    // Whether the content can move further in the direction of a wheel's deltas.
    bool canScrollByWheel(double dx, double dy) const;

    // --- zooming ---------------------------------------------------------------------------------
    double minimumZoomScale() const { return mMinimumZoom; }
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return mMaximumZoom; }
    void setMaximumZoomScale(double scale);
    double zoomScale() const { return mZoomScale; }
    // Zooms about the middle of the visible part, clamped to the limits.
    void setZoomScale(double scale);
    // Zooms so that the content under the point (bounds coordinates) stays under it.
    void setZoomScale(double scale, graphics::Point anchor);
    bool isZooming() const { return mZooming; }
    // Whether there is something to zoom and room to zoom it.
    bool canZoom();
    // A wheel with Ctrl: multiplies the zoom by the factor about the point (bounds coordinates).
    // Returns whether the zoom changed.
    bool zoomByWheel(double factor, graphics::Point anchor);
    const std::shared_ptr<PinchGestureRecognizer>& pinchGestureRecognizer() const { return mPinch; }

    // Stops a carrying on or a bounce where it is now (inside the content).
    void stopDecelerating();

    // Whether a drag may take a touch that began on the given descendant away from it. Controls keep
    // their touches; subclasses may say otherwise.
    virtual bool touchesShouldCancelInContentView(const View& view) const;

protected:
    std::weak_ptr<ScrollViewDelegate> scrollDelegate() const { return mDelegate; }
    // A finger came down on the content (a drag may follow); a carrying on stops there.
    virtual void scrollTouchBegan(const Touch& touch);
    // An animated change of the offset (a scroll to a place, a page settling) has ended.
    virtual void scrollAnimationDidEnd() {}

private:
    // Scrolls by having the window move the pixels already drawn, when it can do so exactly; false
    // when the list must be drawn again instead.
    bool scrollByMovingPixels(graphics::Point offset);
    class Pan;
    void handlePan(PanGestureRecognizer& pan);
    graphics::Point clamped(graphics::Point offset) const;
    // Whether the content may move (and bounce) on each axis.
    bool canScrollX() const;
    bool canScrollY() const;
    graphics::Point rubberBanded(graphics::Point offset) const;
    void settle(graphics::Point target, bool fromDrag);
    void startDecelerating(graphics::Point velocity);
    void stepDeceleration(double now);
    void finishDecelerating();
    void handlePinch(PinchGestureRecognizer& pinch);
    std::shared_ptr<View> zoomingView();
    // The highest zoom allowed: never below the minimum.
    double zoomCeiling() const { return std::max(mMinimumZoom, mMaximumZoom); }

    graphics::Size mContentSize;
    bool mPaging = false;
    bool mScrollEnabled = true;
    bool mBounces = true;
    bool mAlwaysBounceVertical = false;
    bool mAlwaysBounceHorizontal = false;
    double mDecelerationRate = 0.998;
    bool mDragging = false;
    bool mDecelerating = false;
    bool mTracking = false;
    graphics::Point mDragStart;
    graphics::Point mVelocity;
    // The throw's own position, between pixels; the offset shown is it rounded to pixels.
    graphics::Point mSimOffset;
    double mLastStep = 0;
    std::shared_ptr<foundation::Timer> mDecelerationTimer;
    std::shared_ptr<PanGestureRecognizer> mPan;
    std::shared_ptr<PinchGestureRecognizer> mPinch;
    double mMinimumZoom = 1;
    double mMaximumZoom = 1;
    double mZoomScale = 1;
    double mPinchStartZoom = 1;
    bool mZooming = false;
    std::weak_ptr<ScrollViewDelegate> mDelegate;
};

} // namespace ui
