#include "platform/ui/ScrollView.h"

#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace ui {

using graphics::Point;
using graphics::Rect;

namespace {
// How long a page takes to settle after the finger lifts, and how far a flick carries (seconds of
// its speed) when not paging.
constexpr double kSettleDuration = 0.3;
constexpr double kFlickCarry = 0.25;
// A flick faster than this (points per second) turns the page even when it moved less than half.
constexpr double kPageFlickSpeed = 300;
} // namespace

void ScrollView::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setClipsToBounds(true);
    mPan = PanGestureRecognizer::create();
    std::weak_ptr<View> weak = weak_from_this();
    mPan->addTarget([weak](GestureRecognizer& g) {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock()))
            self->handlePan(static_cast<PanGestureRecognizer&>(g));
    });
    addGestureRecognizer(mPan);
}

Point ScrollView::maximumContentOffset() const {
    return {std::max(0.0, mContentSize.width - bounds().width()),
            std::max(0.0, mContentSize.height - bounds().height())};
}

Point ScrollView::clamped(Point offset) const {
    Point most = maximumContentOffset();
    return {std::clamp(offset.x, 0.0, most.x), std::clamp(offset.y, 0.0, most.y)};
}

void ScrollView::setContentOffset(Point offset) {
    Rect b = bounds();
    if (b.origin == offset)
        return;
    setBounds(Rect(offset, b.size));
    if (auto d = mDelegate.lock())
        d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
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
            if (auto d = self->mDelegate.lock())
                d->scrollViewDidEndScrollingAnimation(*self);
        },
        AnimationCurve::EaseOut, true);
}

void ScrollView::setScrollEnabled(bool enabled) {
    mScrollEnabled = enabled;
    mPan->setEnabled(enabled);
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    auto delegate = mDelegate.lock();
    switch (pan.state()) {
    case GestureState::Began:
        removeAllAnimations();
        mDragging = true;
        mDecelerating = false;
        mDragStart = contentOffset();
        if (delegate)
            delegate->scrollViewWillBeginDragging(*this);
        [[fallthrough]];
    case GestureState::Changed: {
        // The translation is read in the window: this view's own coordinates move as it scrolls.
        Point t = pan.translationInView(nullptr);
        setContentOffset(clamped({mDragStart.x - t.x, mDragStart.y - t.y}));
        break;
    }
    case GestureState::Ended: {
        mDragging = false;
        Point v = pan.velocityInView(nullptr);
        Point target;
        if (mPaging && bounds().width() > 0 && bounds().height() > 0) {
            double w = bounds().width(), h = bounds().height();
            auto page = [](double offset, double start, double size, double speed) {
                double from = std::round(start / size);
                double nearest = std::round(offset / size);
                if (std::abs(speed) > kPageFlickSpeed)
                    nearest = from + (speed < 0 ? 1 : -1);
                return std::clamp(nearest, from - 1, from + 1) * size;
            };
            target = {
                mContentSize.width > w ? page(contentOffset().x, mDragStart.x, w, v.x) : contentOffset().x,
                mContentSize.height > h ? page(contentOffset().y, mDragStart.y, h, v.y) : contentOffset().y};
        } else {
            target = {contentOffset().x - v.x * kFlickCarry, contentOffset().y - v.y * kFlickCarry};
        }
        settle(clamped(target), true);
        break;
    }
    case GestureState::Cancelled:
        mDragging = false;
        settle(clamped(contentOffset()), true);
        break;
    default:
        break;
    }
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
            if (!self || !finished)
                return;
            self->mDecelerating = false;
            if (auto d = self->mDelegate.lock())
                d->scrollViewDidEndDecelerating(*self);
        },
        AnimationCurve::EaseOut, true);
}

} // namespace ui
