/*
 * Keeps a stack of navigation items and shows the top item's left, title and right views as
 * subviews of the bar. Every change to the stack goes through transition, which builds the new set
 * of views with viewsFor, adds and places them without animation, then either drops the old views
 * at once or animates the swap and removes the old ones when it completes. mShown holds what is on
 * screen now: layoutSubviews, setTitleColor and the completion handler all read it.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/graphics/Context.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace ui {

using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {
constexpr double kTitleFontSize = 20;
// How far a title slides on a push or pop, as a share of the bar's width.
constexpr double kTitleSlideShare = 0.5;

void placeCentredVertically(View& view, double x, double barHeight) {
    // Keeps the view's size and rounds y to whole points: a bar 44 high and a view 30 high gives y
    // = 7.
    Size s = view.frame().size;
    view.setFrame({x, std::round((barHeight - s.height) / 2), s.width, s.height});
}
} // namespace

std::shared_ptr<NavigationItem> NavigationItem::create(std::string title) {
    auto item = std::make_shared<NavigationItem>();
    item->setTitle(std::move(title));
    return item;
}

NavigationBar::NavigationBar() = default;
NavigationBar::~NavigationBar() = default;

void NavigationBar::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setOpaque(true);
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    return mItems.empty() ? nullptr : mItems.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return mItems.size() < 2 ? nullptr : mItems[mItems.size() - 2];
}

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated) {
    // Null items are ignored, and so is an item already on the stack, so a push never adds an item
    // twice.
    if (!item || std::find(mItems.begin(), mItems.end(), item) != mItems.end())
        return;
    mItems.push_back(std::move(item));
    transition(animated ? +1 : 0);
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItemAnimated(bool animated) {
    // The bottom item is never popped: with fewer than two items the stack is left as it is and
    // null comes back.
    if (mItems.size() < 2)
        return nullptr;
    auto item = mItems.back();
    mItems.pop_back();
    transition(animated ? -1 : 0);
    return item;
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
    // Nulls are dropped, so a non-empty stack never has a null top item.
    std::erase(items, nullptr);
    mItems = std::move(items);
    transition(0);
}

void NavigationBar::setTitleColor(const graphics::Color& color) {
    mTitleColor = color;
    // Only a title label the bar made itself takes the colour; an item's own title view is left as
    // it is. Labels made later take mTitleColor in viewsFor.
    if (auto label = std::dynamic_pointer_cast<Label>(mShown.title);
        label && mShown.item && !mShown.item->titleView())
        label->setTextColor(color);
}

void NavigationBar::setBarColor(const graphics::Color& color) {
    mBarColor = color;
    setNeedsDisplay();
}

NavigationBar::Shown NavigationBar::viewsFor(const std::shared_ptr<NavigationItem>& item) {
    Shown shown;
    if (!item)
        return shown;
    shown.item = item;
    shown.left = item->leftBarButtonView();
    shown.right = item->rightBarButtonView();
    shown.title = item->titleView();
    // A label is made only when the item has no title view and a non-empty title. Each call makes
    // a new label, so a title string is never shared between the old and new sets.
    if (!shown.title && !item->title().empty()) {
        auto label = View::create<Label>();
        label->setText(item->title());
        label->setFont(graphics::Font::boldSystemFont(kTitleFontSize));
        label->setTextColor(mTitleColor);
        label->setTextAlignment(graphics::TextAlignment::Center);
        label->sizeToFit();
        shown.title = label;
    }
    return shown;
}

void NavigationBar::placeViews(const Shown& shown) {
    const double w = bounds().width(), h = bounds().height();
    // With no side views, the title may use the whole width less the two margins.
    double leftEdge = kSideMargin, rightEdge = w - kSideMargin;
    if (shown.left) {
        placeCentredVertically(*shown.left, kSideMargin, h);
        leftEdge = shown.left->frame().maxX() + kSideMargin;
    }
    if (shown.right) {
        placeCentredVertically(*shown.right, w - kSideMargin - shown.right->frame().width(), h);
        rightEdge = shown.right->frame().minX() - kSideMargin;
    }
    if (shown.title) {
        // Centred on the bar; moved aside to keep clear of the side views, and narrowed only when
        // the space between them is too small.
        Size s = shown.title->frame().size;
        // Example: bar 320 wide, left view ending at 60, so leftEdge is 65; no right view, so
        // rightEdge is 315. A 200-wide title gets x = 60, then is pushed to 65 and stays there
        // (min with 115). If the edges cross, the width becomes 0.
        double width = std::min(s.width, std::max(0.0, rightEdge - leftEdge));
        double x = std::round((w - width) / 2);
        x = std::max(x, leftEdge);
        x = std::min(x, rightEdge - width);
        shown.title->setFrame({x, std::round((h - s.height) / 2), width, s.height});
    }
}

void NavigationBar::transition(int direction) {
    // The old set is copied before mShown is replaced; isShown checks the new mShown, so a view in
    // both sets is neither faded nor removed.
    Shown old = mShown;
    Shown next = viewsFor(topItem());
    mShown = next;
    auto views = [](const Shown& s) {
        std::vector<std::shared_ptr<View>> list;
        for (auto* v : {&s.left, &s.title, &s.right})
            if (*v)
                list.push_back(*v);
        return list;
    };
    auto isShown = [this](const std::shared_ptr<View>& v) {
        return v == mShown.left || v == mShown.title || v == mShown.right;
    };
    auto oldViews = views(old), newViews = views(next);

    // New views start at their final place and full alpha, and lose any animation left on them by
    // an earlier transition.
    Animation::performWithoutAnimation([&] {
        for (auto& v : newViews) {
            v->removeAllAnimations();
            v->setAlpha(1);
            if (v->superview().get() != this)
                addSubview(v);
        }
        placeViews(next);
    });
    // With no animation, or nothing shown before, old views that are not shown again leave at
    // once.
    if (direction == 0 || oldViews.empty()) {
        for (auto& v : oldViews)
            if (!isShown(v))
                v->removeFromSuperview();
        return;
    }

    // The titles slide (the new one in from the side the push comes from) while everything
    // cross-fades; the side views fade where they stand.
    const double slide = bounds().width() * kTitleSlideShare * direction;
    // Sets the starting state, alpha 0 and the offset title, without animation, so that the block
    // below animates from it.
    Animation::performWithoutAnimation([&] {
        for (auto& v : newViews) {
            v->setAlpha(0);
            if (v == next.title)
                v->setCenter(v->center() + Point{slide, 0});
        }
    });
    // The completion holds the bar weakly and keeps its own copy of the old views, so a running
    // animation does not keep the bar alive.
    std::weak_ptr<NavigationBar> weak = std::static_pointer_cast<NavigationBar>(shared_from_this());
    Animation::animate(
        kTransitionDuration,
        [&] {
            for (auto& v : newViews) {
                v->setAlpha(1);
                if (v == next.title)
                    v->setCenter(v->center() - Point{slide, 0});
            }
            for (auto& v : oldViews) {
                if (isShown(v))
                    continue;
                v->setAlpha(0);
                if (v == old.title)
                    v->setCenter(v->center() - Point{slide, 0});
            }
        },
        [weak, oldViews](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            // A view that came back on top meanwhile (a quick pop after a push) stays.
            for (auto& v : oldViews) {
                // mShown is read when the animation ends, not when it started, so a later
                // transition decides which views stay.
                if (v == self->mShown.left || v == self->mShown.title || v == self->mShown.right)
                    continue;
                v->removeFromSuperview();
                // Alpha is put back to 1 so that an item's own view, if shown again later, is not
                // left invisible.
                v->setAlpha(1);
            }
        });
}

void NavigationBar::layoutSubviews() {
    View::layoutSubviews();
    // Puts the shown views in place again after the bar's bounds change.
    placeViews(mShown);
}

void NavigationBar::drawRect(graphics::Context& context, const Rect&) {
    const Rect& b = bounds();
    context.setFillColor(mBarColor);
    context.fillRect(b);
    // A darker line along the bottom separates the bar from the page under it.
    context.setFillColor(graphics::Color::black(0.5));
    // A line one point high inside the bottom edge of the bounds.
    context.fillRect({b.minX(), b.maxY() - 1, b.width(), 1});
}

} // namespace ui
