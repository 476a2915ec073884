#pragma once
// The turning face of the tool menu's wheel: a disc with six icon slots, 60 degrees apart, carrying
// the fourteen menu items (the tools from the protractor to the barometer; the flashlight has a button
// of its own). Five slots show the current item and two neighbours on each side; the sixth, opposite
// the top, is loaded with the next item shortly before it turns into view. The wheel control turns
// the face and tells it which item and slot are current.

#include "platform/graphics/Image.h"
#include "common/BaseView.h"

#include <array>
#include <memory>

namespace ui {
class ImageView;
}

class WheelView : public BaseView {
public:
    static constexpr int kItemCount = 14;
    static constexpr int kSlotCount = 6;
    // The tag of the first slot; the others follow. The slots keep clear of the tool views' tag, so
    // that the shell's lookup of the tool on screen never takes one.
    static constexpr int kFirstSlotTag = 7300;

    void initWithFrame(const graphics::Rect& rect) override;
    void initInfo() override;
    void initImages() override;
    void initSubviews() override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

    void updateVisibleItems();
    void updateImagesToItems();
    void setSelectionWithItem(int item, int piece);
    void changeHighlightIconWithCurrentItem(int item, int piece, int direction);
    void preloadIconWithCurrentItem(int item, int piece, int direction);

    int currentItem() const { return mCurrentItem; }
    int currentPiece() const { return mCurrentPiece; }
    const std::array<int, kSlotCount>& visibleItems() const { return mVisibleItems; }
    const std::shared_ptr<ui::ImageView>& slot(int k) const { return mMenuItems[std::size_t(k)]; }
    // The icon of an item: row 0 normal, 1 highlighted. Any item number wraps into 0..13.
    const graphics::Image& iconOfItem(int item, bool highlighted) const;

private:
    void showIcon(int slot, int item, bool highlighted);

    std::array<std::array<graphics::Image, kItemCount>, 2> mMenuItemImages;
    std::array<std::shared_ptr<ui::ImageView>, kSlotCount> mMenuItems;
    int mCurrentItem = 0;
    int mCurrentPiece = 0;
    std::array<int, kSlotCount> mVisibleItems{};
    graphics::Image mBackground;
};

// n wrapped into 0..m-1 for any n (also negative).
inline int wrapIndex(int n, int m) {
    const int r = n % m;
    return r < 0 ? r + m : r;
}
