/*
 * Small helpers over a view's frame and centre. Each setter reads the current frame or centre,
 * replaces one component and writes the whole value back. Each getter reads one component. Two
 * removal helpers detach a tagged view or every subview.
 */
#include "common/PositionAndSizeExtention.h"

#include "platform/ui/View.h"

using graphics::Point;
using graphics::Rect;

namespace PositionAndSizeExtention {

void setCenterX(ui::View& view, double x) {
    view.setCenter({x, view.center().y});
}
void setCenterY(ui::View& view, double y) {
    view.setCenter({view.center().x, y});
}
// Same as setCenterX.
void setMidX(ui::View& view, double x) {
    setCenterX(view, x);
}
void setMidY(ui::View& view, double y) {
    setCenterY(view, y);
}

void setX(ui::View& view, double x) {
    Rect f = view.frame();
    view.setFrame(Rect(x, f.y(), f.width(), f.height()));
}
void setY(ui::View& view, double y) {
    Rect f = view.frame();
    view.setFrame(Rect(f.x(), y, f.width(), f.height()));
}
void setPos(ui::View& view, Point origin) {
    view.setFrame(Rect(origin, view.frame().size));
}
// E.g. a view 40 wide with right 100 gets x 60.
void setRight(ui::View& view, double right) {
    setX(view, right - view.frame().width());
}
void setWidth(ui::View& view, double width) {
    Rect f = view.frame();
    view.setFrame(Rect(f.x(), f.y(), width, f.height()));
}
void setHeight(ui::View& view, double height) {
    Rect f = view.frame();
    view.setFrame(Rect(f.x(), f.y(), f.width(), height));
}
void setSize(ui::View& view, graphics::Size size) {
    view.setFrame(Rect(view.frame().origin, size));
}

double getX(const ui::View& view) {
    return view.frame().x();
}
double getY(const ui::View& view) {
    return view.frame().y();
}
Point getPos(const ui::View& view) {
    return view.frame().origin;
}
double getMidX(const ui::View& view) {
    return view.center().x;
}
double getMidY(const ui::View& view) {
    return view.center().y;
}
double getMaxX(const ui::View& view) {
    return view.frame().maxX();
}
double getMaxY(const ui::View& view) {
    return view.frame().maxY();
}
double getWidth(const ui::View& view) {
    return view.frame().width();
}
double getHeight(const ui::View& view) {
    return view.frame().height();
}

void removeViewWithTag(ui::View& view, int tag) {
    // Nothing happens when no view carries the tag.
    if (auto found = view.viewWithTag(tag))
        found->removeFromSuperview();
}

void removeAllSubviews(ui::View& view) {
    // Taken as a copy so the loop walks a list that removeFromSuperview does not change while the
    // loop runs.
    auto subviews = view.subviews();
    for (auto& sub : subviews)
        sub->removeFromSuperview();
}

} // namespace PositionAndSizeExtention
