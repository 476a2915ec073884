/*
 * Reorders a view among its superview's subviews, where the last subview is drawn in front. The
 * moves ask the view for its parent and index and leave everything alone when there is no parent.
 */
#include "common/Hierarchy.h"

#include "platform/ui/View.h"

namespace Hierarchy {

int getSubviewIndex(const ui::View& view) {
    return view.indexInSuperview();
}

void bringToFront(ui::View& view) {
    // A view without a superview is left as it is.
    if (auto parent = view.superview())
        parent->bringSubviewToFront(&view);
}

void sendToBack(ui::View& view) {
    if (auto parent = view.superview())
        parent->sendSubviewToBack(&view);
}

namespace {
void exchangeWithOffset(ui::View& view, int offset) {
    auto parent = view.superview();
    int index = view.indexInSuperview();
    // A negative index, or a target below 0, leaves the order alone; a target past the front is
    // not checked here.
    if (!parent || index < 0 || index + offset < 0)
        return;
    // Only the two positions trade places: with subviews A, B, C, bringing A up gives B, A, C.
    parent->exchangeSubviewAtIndex(static_cast<std::size_t>(index), static_cast<std::size_t>(index + offset));
}
} // namespace

void bringOneLevelUp(ui::View& view) {
    exchangeWithOffset(view, 1);
}
void sendOneLevelDown(ui::View& view) {
    exchangeWithOffset(view, -1);
}

bool isInFront(const ui::View& view) {
    auto parent = view.superview();
    // The frontmost subview is the last one; an empty list means false, not a crash.
    return parent && !parent->subviews().empty() && parent->subviews().back().get() == &view;
}

bool isAtBack(const ui::View& view) {
    auto parent = view.superview();
    // The back is index 0, the first subview.
    return parent && !parent->subviews().empty() && parent->subviews().front().get() == &view;
}

void swapDepthsWithView(ui::View& view, const ui::View& sibling) {
    auto parent = view.superview();
    int a = view.indexInSuperview(), b = sibling.indexInSuperview();
    // Views under different parents stay where they are; swapping a view with itself exchanges an
    // index with itself.
    if (!parent || sibling.superview() != parent || a < 0 || b < 0)
        return;
    parent->exchangeSubviewAtIndex(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
}

} // namespace Hierarchy
