#pragma once
// Moving a view among its siblings; index 0 is the back. The view must have a superview.

namespace ui {
class View;
}

namespace Hierarchy {

int getSubviewIndex(const ui::View& view);
void bringToFront(ui::View& view);
void sendToBack(ui::View& view);
// The caller makes sure that the sibling above (below) exists.
void bringOneLevelUp(ui::View& view);
void sendOneLevelDown(ui::View& view);
bool isInFront(const ui::View& view);
bool isAtBack(const ui::View& view);
void swapDepthsWithView(ui::View& view, const ui::View& sibling);

} // namespace Hierarchy
