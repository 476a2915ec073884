#pragma once
// Drawing once into a view: the drawing lands in an image view pinned to all four edges of the view,
// so that later size changes stretch the image rather than draw again.

#include "platform/graphics/Geometry.h"

#include <functional>
#include <memory>

namespace graphics {
class Context;
}

namespace ui {
class ImageView;
class View;
} // namespace ui

namespace DrawBlock {

using Drawing = std::function<void(graphics::Context& context, const graphics::Rect& bounds)>;
using Result = std::function<void(const std::shared_ptr<ui::ImageView>& imageView)>;

void drawInsideWithResult(ui::View& view, const Drawing& drawing, const Result& result = {});

} // namespace DrawBlock
