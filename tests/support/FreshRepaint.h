#pragma once
// A window as its last frames left it, and drawn again from scratch without any kept picture: where
// pictures are kept, the two must agree.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/graphics/Image.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "tests/support/Pixels.h"

namespace testsupport {

// The window as its last frames left it, without drawing what is due (a window with nothing due
// would draw everything), and drawn afresh without any kept picture; left marked for a full repaint.
inline std::pair<graphics::Image, graphics::Image> leftAndFresh(ui::Window& window) {
    graphics::Image left = window.snapshot();
    ui::Renderer::setCachesEnabled(false);
    ui::LayerContext::current().markAllDirty();
    window.render();
    graphics::Image fresh = window.snapshot();
    ui::Renderer::setCachesEnabled(true);
    ui::LayerContext::current().markAllDirty();
    return {std::move(left), std::move(fresh)};
}

// Renders what is due, then everything afresh without pictures; the window is left marked for a
// full repaint with pictures again.
inline std::pair<graphics::Image, graphics::Image> shownAndFresh(ui::Window& window) {
    window.render();
    return leftAndFresh(window);
}

// The window's pixel at (x, y) in device pixels as its last frames left it, premultiplied ARGB (0
// outside the window), read where it lies: a snapshot would copy all of the window for one pixel.
inline uint32_t shownPixel(ui::Window& window, int x, int y) {
    cairo_surface_t* surface = window.surface();
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return window.snapshot().pixel(x, y);
    window.restoreMovedPixels();
    cairo_surface_flush(surface);
    if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) ||
        y >= cairo_image_surface_get_height(surface))
        return 0;
    uint32_t value;
    std::memcpy(&value,
                cairo_image_surface_get_data(surface) +
                    std::size_t(y) * cairo_image_surface_get_stride(surface) + std::size_t(x) * 4,
                4);
    return value;
}

// The largest difference of one channel between the two images over the area (pixels).
inline int largestDifference(const graphics::Image& a, const graphics::Image& b, const graphics::Rect& area) {
    const PixelReader first(a), second(b);
    const int x0 = int(area.minX()), x1 = int(area.maxX()), y0 = int(area.minY()), y1 = int(area.maxY());
    // The columns inside both images, whose rows can be compared whole first.
    const int in0 = std::max(x0, 0), in1 = std::min({x1, first.width, second.width});
    int most = 0;
    auto compare = [&](int y, int from, int to) {
        for (int x = from; x < to; ++x) {
            const uint32_t p = first.at(x, y), q = second.at(x, y);
            for (int shift = 0; shift < 32 && p != q; shift += 8)
                most = std::max(most, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
        }
    };
    for (int y = y0; y < y1; ++y) {
        if (y < 0 || y >= first.height || y >= second.height || in0 >= in1 ||
            !first.sameRun(second, y, in0, in1)) {
            compare(y, x0, x1);
            continue;
        }
        compare(y, x0, in0);
        compare(y, in1, x1);
    }
    return most;
}

} // namespace testsupport
