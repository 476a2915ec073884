#pragma once
// A view whose content is larger than itself: the content offset is the bounds origin, and a finger
// dragging the view moves it. With paging on, a drag ends on the nearest page (a page is the view's
// width), or the next one in the direction of a flick.

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

class ScrollView : public View {
public:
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
    bool isDragging() const { return mDragging; }
    bool isDecelerating() const { return mDecelerating; }
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return mPan; }

    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { mDelegate = std::move(delegate); }

private:
    void handlePan(PanGestureRecognizer& pan);
    graphics::Point clamped(graphics::Point offset) const;
    void settle(graphics::Point target, bool fromDrag);

    graphics::Size mContentSize;
    bool mPaging = false;
    bool mScrollEnabled = true;
    bool mDragging = false;
    bool mDecelerating = false;
    graphics::Point mDragStart;
    std::shared_ptr<PanGestureRecognizer> mPan;
    std::weak_ptr<ScrollViewDelegate> mDelegate;
};

} // namespace ui
