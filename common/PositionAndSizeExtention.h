#pragma once
// Reading and setting one component of a view's frame or centre at a time; every setter leaves the
// other components unchanged. Coordinates are the superview's.

#include "platform/graphics/Geometry.h"

namespace ui {
class View;
}

namespace PositionAndSizeExtention {

void setCenterX(ui::View& view, double x);
void setCenterY(ui::View& view, double y);
void setMidX(ui::View& view, double x);
void setMidY(ui::View& view, double y);
void setX(ui::View& view, double x);
void setY(ui::View& view, double y);
void setPos(ui::View& view, graphics::Point origin);
// Puts the right edge on the value.
void setRight(ui::View& view, double right);
void setWidth(ui::View& view, double width);
void setHeight(ui::View& view, double height);
void setSize(ui::View& view, graphics::Size size);
double getX(const ui::View& view);
double getY(const ui::View& view);
graphics::Point getPos(const ui::View& view);
double getMidX(const ui::View& view);
double getMidY(const ui::View& view);
double getMaxX(const ui::View& view);
double getMaxY(const ui::View& view);
double getWidth(const ui::View& view);
double getHeight(const ui::View& view);
// Removes the first view with the tag in the view's own subtree (the view itself included).
void removeViewWithTag(ui::View& view, int tag);
void removeAllSubviews(ui::View& view);

} // namespace PositionAndSizeExtention
