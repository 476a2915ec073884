/*
 * Draws the wheel's face and fills its six slot views with icons cut from one sprite.
 * mVisibleItems lists the items around mCurrentItem. setSelectionWithItem,
 * changeHighlightIconWithCurrentItem and preloadIconWithCurrentItem place those items in slots
 * counted from mCurrentPiece, and every slot and item number is wrapped by wrapIndex before it is
 * used.
 */
#include "menu/WheelView.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/ui/ImageView.h"
#include "common/CS_Extensions.h"

#include <numbers>

using graphics::Rect;

void WheelView::initWithFrame(const Rect& rect) {
    BaseView::initWithFrame(rect);
    setBackgroundColor(graphics::Color::clear());
    setUserInteractionEnabled(false);
    mBackground = CS_Extensions::loadImageWithName("menu_wheel_background.png");
    // Without the background image the frame stays as given; with it, the view takes the image's
    // size, so drawRect fills the view.
    if (mBackground)
        setFrame({0, 0, mBackground.size().width, mBackground.size().height});
    initInfo();
    initSubviews();
}

void WheelView::initInfo() {
    mCurrentItem = 0;
    mCurrentPiece = 0;
    updateVisibleItems();
}

void WheelView::initImages() {
    const graphics::Image sprite = CS_Extensions::loadImageWithName("menu_items.png");
    if (!sprite)
        return;
    // The sprite holds one column per item and two rows, normal over highlighted: a 1400 by 200
    // sprite gives 100 by 100 cells, and item 3 highlighted is cut from {300, 100, 100, 100}.
    const double w = sprite.size().width / kItemCount, h = sprite.size().height / 2;
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < kItemCount; ++i)
            mMenuItemImages[std::size_t(r)][std::size_t(i)] =
                CS_Extensions::imageInRect(sprite, {i * w, r * h, w, h});
}

void WheelView::initSubviews() {
    const graphics::Size cell = mMenuItemImages[0][0].size();
    const Rect b = bounds();
    for (int k = 0; k < kSlotCount; ++k) {
        auto slot = ui::View::create<ui::ImageView>();
        slot->setBackgroundColor(graphics::Color::clear());
        slot->setTag(kFirstSlotTag + k);
        // Each slot stands upright at the top of the face and turns about the face's centre.
        if (cell.height > 0)
            slot->setAnchorPoint({0.5, (b.height() / 2) / cell.height});
        slot->setFrame({b.midX() - cell.width / 2, b.minY(), cell.width, cell.height});
        slot->setTransform(graphics::AffineTransform::rotation(-std::numbers::pi / 3 * k));
        mMenuItems[std::size_t(k)] = slot;
        addSubview(slot);
    }
    updateImagesToItems();
}

void WheelView::drawRect(graphics::Context& context, const Rect&) {
    if (mBackground)
        context.drawImage(mBackground, graphics::Point{0, 0});
}

const graphics::Image& WheelView::iconOfItem(int item, bool highlighted) const {
    // Only the fourteen icons exist: an item number from outside (the flashlight, 14) never reads
    // past them.
    return mMenuItemImages[highlighted ? 1 : 0][std::size_t(wrapIndex(item, kItemCount))];
}

void WheelView::showIcon(int slot, int item, bool highlighted) {
    if (auto& view = mMenuItems[std::size_t(wrapIndex(slot, kSlotCount))])
        view->setImage(iconOfItem(item, highlighted));
}

void WheelView::updateVisibleItems() {
    const int c = mCurrentItem;
    // Here 13 and 12 steps on are 1 and 2 steps back, so for item 0 the list is {2, 1, 0, 13, 12}.
    // The -1 leaves the sixth slot to the preload.
    mVisibleItems = {wrapIndex(c + 2, kItemCount),  wrapIndex(c + 1, kItemCount),  wrapIndex(c, kItemCount),
                     wrapIndex(c + 13, kItemCount), wrapIndex(c + 12, kItemCount), -1};
}

void WheelView::updateImagesToItems() {
    static constexpr int kSlots[kSlotCount] = {2, 1, 0, 5, 4, 3};
    for (int i = 0; i < kSlotCount; ++i) {
        const int v = mVisibleItems[std::size_t(i)];
        if (v >= 0)
            showIcon(kSlots[i], v, v == mCurrentItem);
    }
}

void WheelView::setSelectionWithItem(int item, int piece) {
    mCurrentItem = item;
    mCurrentPiece = piece;
    updateVisibleItems();
    const int p = piece;
    const int slots[5] = {p + 2, p + 1, p, p + 5, p + 4};
    for (int i = 0; i < 5; ++i) {
        const int v = mVisibleItems[std::size_t(i)];
        // The highlight test wraps the current item, so an item passed as 15 still lights item 1
        // in slot piece.
        showIcon(slots[i], v, v == wrapIndex(mCurrentItem, kItemCount));
    }
}

void WheelView::changeHighlightIconWithCurrentItem(int item, int piece, int) {
    if (item == mCurrentItem)
        return;
    // The old slot is redrawn plain before the new one is lit, so the icon left behind does not
    // stay highlighted.
    showIcon(mCurrentPiece, mCurrentItem, false);
    mCurrentItem = item;
    mCurrentPiece = piece;
    showIcon(mCurrentPiece, mCurrentItem, true);
}

void WheelView::preloadIconWithCurrentItem(int item, int piece, int direction) {
    // Fills the slot opposite the current one with the item three steps on in the turn's
    // direction: item 5 at piece 0 with direction 1 puts item 8 in slot 3.
    showIcon(piece + 3, item + 3 * direction, false);
}
