#pragma once
// What an animation is drawing of a view in place of its model values, kept beside the view only
// while something animates it.

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Animation.h"

#include <cstdint>
#include <optional>

namespace ui::detail {

struct FlipState {
    graphics::Image before; // the container as it looked when the transaction opened
    ViewTransition kind = ViewTransition::FlipFromLeft;
    double progress = 0; // 0 to 1, eased
    // The container as it looks now, drawn for the second half, and the count of the layer's changes
    // it was drawn at: it is drawn again only once something in the window has changed since.
    graphics::Image after;
    std::uint64_t afterChanges = 0;
};

struct Presentation {
    std::optional<graphics::Point> center;
    std::optional<graphics::Rect> bounds;
    std::optional<graphics::AffineTransform> transform;
    std::optional<double> alpha;
    std::optional<graphics::Color> background;
    // Key-frame values, drawn over the property animations above.
    std::optional<double> rotationZ;
    std::optional<double> scale;
    std::optional<double> positionX;
    std::optional<double> positionY;
    std::optional<FlipState> flip;

    bool empty() const {
        return !center && !bounds && !transform && !alpha && !background && !rotationZ && !scale &&
               !positionX && !positionY && !flip;
    }
};

} // namespace ui::detail
