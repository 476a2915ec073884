#pragma once
// The image-kit operation that needs the view layer: a picture of a view.

#include "platform/graphics/Image.h"

namespace ui {
class View;
}

namespace CS_Extensions {

// The view's bounds drawn with everything in them, at scale 1.
graphics::Image screenshotFromView(ui::View& view);

} // namespace CS_Extensions
