/*
 * Converts a touch's current and previous positions from window points into a view's bounds
 * coordinates, by mapping from the root of its tree.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace ui {

graphics::Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFromView(location, nullptr) : location;
}

graphics::Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFromView(previousLocation, nullptr) : previousLocation;
}

} // namespace ui
