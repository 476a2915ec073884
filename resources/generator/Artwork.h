#pragma once
// Artwork is drawn in code. Each piece registers a drawing function and its size in points; the
// generator renders it at the two densities that the application loads (<stem>_2x.png at 2 pixels a
// point, <stem>_4x.png at 4) into the bundle. Stretchable pieces also give their caps and content
// insets, and the generator adds the one-pixel marker border that the application reads back.
//
//     static artwork::Registration sKnob({"knob", {40, 40}, [](graphics::Context& c, graphics::Size s) {
//         c.setFillColor(graphics::Color::fromHex("333333"));
//         c.fillEllipseInRect({0, 0, s.width, s.height});
//     }});

#include "platform/graphics/Context.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace artwork {

struct NinePatch {
    // In points of the picture: the parts that stay whole at the corners, and where content goes.
    graphics::EdgeInsets caps;
    graphics::EdgeInsets content;
};

struct Artwork {
    std::string stem;
    graphics::Size size;
    std::function<void(graphics::Context&, graphics::Size)> draw;
    std::optional<NinePatch> ninePatch = std::nullopt;
    // For pieces whose markers say something else than caps and content: turns the rendered picture
    // (at the density, pixels per point) into the file's image.
    std::function<graphics::Image(const graphics::Image&, double density)> finish = nullptr;
    // The source file that registered the piece, for messages.
    std::string source = {};
};

const std::vector<Artwork>& all();

struct Registration {
    // The file is the registering source's (the default argument is evaluated where it is called);
    // clang 14 has no std::source_location over GCC's standard library.
    explicit Registration(Artwork artwork, const char* file = __builtin_FILE());
};

// The picture with its marker border: one pixel on each side, marked (opaque black) along the
// stretchable run on the top and left edges and along the content run on the bottom and right edges.
// The picture with a transparent one-pixel border on which the runs are marked (opaque black). Runs
// are inclusive pixel positions of the bordered image: x along the top and bottom rows, y along the
// left and right columns.
struct MarkerRuns {
    using Runs = std::vector<std::pair<int, int>>;
    Runs top, left, bottom, right;
};
graphics::Image withMarkerRuns(const graphics::Image& picture, const MarkerRuns& runs);

graphics::Image withNinePatchMarkers(const graphics::Image& picture, const NinePatch& patch, double density);

} // namespace artwork
