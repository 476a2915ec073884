#pragma once
// The pictures a rasterizing view keeps (View::setShouldRasterize): what its subtree draws, cut into
// layers at its live descendants, at one drawing scale and one pixel phase.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/detail/TurnedImage.h"

#include <memory>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class View;

namespace detail {

struct RasterCache {
    RasterCache() = default;
    ~RasterCache();
    RasterCache(const RasterCache&) = delete;
    RasterCache& operator=(const RasterCache&) = delete;

    // What the pictures were drawn for: pixels per point, the quarter turns the view was drawn at
    // (pictures hold device pixels, so a view turned by quarters keeps them as well), the bounds, and
    // where the corner of the bounds' box on the device fell inside its pixel (pictures are shown on
    // whole pixels only).
    double scale = 0;
    int quarterTurns = 0;
    graphics::Rect bounds;
    double phaseX = 0, phaseY = 0;
    // Pictures in drawing order; between picture k and k + 1 the k-th live view is drawn. Each keeps
    // only the pixels that hold something, at (x, y) pixels from the corner of the bounds' box; an empty one
    // has no surface.
    struct Picture {
        cairo_surface_t* surface = nullptr;
        int x = 0, y = 0;
        // Where in each of its rows it holds something.
        graphics::detail::PixelSpans spans;
    };
    std::vector<Picture> pictures;
    // A rectangle of the first picture that is wholly opaque (pixels from the corner of the bounds' box): a
    // repaint inside it need not draw what lies beneath.
    int opaqueX0 = 0, opaqueY0 = 0, opaqueX1 = 0, opaqueY1 = 0;
    // The live views, each with the views between the rasterizing view and it (outermost first).
    struct Live {
        std::weak_ptr<View> view;
        std::vector<std::weak_ptr<View>> path;
    };
    std::vector<Live> live;
    // For each live view whose way down clips it to part of the bounds: everything the pictures before
    // it show, the live views before it left out, over the whole pixels of that part, kept where some
    // of it is opaque. Where no live view before it reaches, it is all that lies beneath the live
    // view: one opaque copy instead of the pictures blended one over another. (x, y) and the opaque
    // rectangle are pixels from the corner of the bounds' box.
    struct Under {
        cairo_surface_t* surface = nullptr;
        int x = 0, y = 0;
        int opaqueX0 = 0, opaqueY0 = 0, opaqueX1 = 0, opaqueY1 = 0;
    };
    std::vector<Under> under;

    bool fits(double s, int turns, const graphics::Rect& b, double px, double py) const;
};

} // namespace detail
} // namespace ui
