#pragma once
// A window as its last frames left it, and drawn again from scratch without any kept picture: where
// pictures are kept, the two must agree.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "tests/support/Pixels.h"

namespace testsupport {

// Pixels of window pictures, kept when the last image showing them goes and given to the next picture
// of the same size: a test that takes a picture at each step of a drag would otherwise have a fresh
// block of memory mapped and cleared for each, which is much of what such a test costs under the
// address sanitizer (it maps every large block anew).
class SnapshotPixels {
public:
    static void* take(std::size_t bytes) {
        std::lock_guard lock(mutex());
        auto& kept = pool();
        for (auto it = kept.begin(); it != kept.end(); ++it)
            if (it->first == bytes) {
                void* data = it->second;
                kept.erase(it);
                return data;
            }
        return std::malloc(bytes);
    }
    static void giveBack(std::size_t bytes, void* data) {
        std::lock_guard lock(mutex());
        auto& kept = pool();
        if (kept.size() >= kKept) {
            std::free(kept.front().second);
            kept.erase(kept.begin());
        }
        kept.emplace_back(bytes, data);
    }

private:
    static constexpr std::size_t kKept = 8;
    // Neither is destroyed: a picture may go after the program's statics, and the pixels kept stay
    // reachable to the leak checker at exit.
    static std::mutex& mutex() {
        static auto* m = new std::mutex;
        return *m;
    }
    static std::vector<std::pair<std::size_t, void*>>& pool() {
        static auto* kept = new std::vector<std::pair<std::size_t, void*>>;
        return *kept;
    }
};

// The window's own pixels as its last frames left them, to be read where they lie; null when they are
// not ARGB32 (a front end's), which only a snapshot reads.
inline cairo_surface_t* shownSurface(ui::Window& window) {
    cairo_surface_t* shown = window.surface();
    if (cairo_image_surface_get_format(shown) != CAIRO_FORMAT_ARGB32)
        return nullptr;
    window.restoreMovedPixels();
    cairo_surface_flush(shown);
    return shown;
}

// What the window shows, as Window::snapshot() gives it, in pixels that earlier pictures of the same
// size may have held.
inline graphics::Image snapshotOf(ui::Window& window) {
    cairo_surface_t* shown = shownSurface(window);
    if (!shown)
        return window.snapshot();
    const int w = cairo_image_surface_get_width(shown), h = cairo_image_surface_get_height(shown);
    const int stride = cairo_image_surface_get_stride(shown);
    const std::size_t bytes = std::size_t(stride) * std::size_t(h);
    auto* data = static_cast<unsigned char*>(SnapshotPixels::take(bytes));
    if (!data)
        return window.snapshot();
    std::memcpy(data, cairo_image_surface_get_data(shown), bytes);
    cairo_surface_t* copy = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, w, h, stride);
    struct Held {
        std::size_t bytes;
        void* data;
    };
    static const cairo_user_data_key_t key{};
    cairo_surface_set_user_data(copy, &key, new Held{bytes, data}, [](void* held) {
        const auto* pixels = static_cast<Held*>(held);
        SnapshotPixels::giveBack(pixels->bytes, pixels->data);
        delete pixels;
    });
    graphics::Image image = graphics::Image::fromSurface(copy, window.screen().scale());
    cairo_surface_destroy(copy);
    return image;
}

// The window as its last frames left it, without drawing what is due (a window with nothing due
// would draw everything), and drawn afresh without any kept picture; left marked for a full repaint.
inline std::pair<graphics::Image, graphics::Image> leftAndFresh(ui::Window& window) {
    graphics::Image left = snapshotOf(window);
    ui::Renderer::setCachesEnabled(false);
    ui::LayerContext::current().markAllDirty();
    window.render();
    graphics::Image fresh = snapshotOf(window);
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
    cairo_surface_t* shown = shownSurface(window);
    return shown ? graphics::Image::fromSurface(shown).pixel(x, y) : window.snapshot().pixel(x, y);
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
