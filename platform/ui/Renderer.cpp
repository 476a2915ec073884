#include "platform/ui/Renderer.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/detail/ShiftedImage.h"
#include "platform/graphics/detail/TurnedImage.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Presentation.h"
#include "platform/ui/detail/RasterCache.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <typeinfo>
#include <utility>

namespace ui {

using graphics::AffineTransform;
using graphics::Point;
using graphics::Rect;

namespace {

AffineTransform placement(const View& view, const Rect& bounds) {
    Point anchor = view.anchorPoint();
    Point center = view.presentationCenter();
    double ox = bounds.x() + anchor.x * bounds.width();
    double oy = bounds.y() + anchor.y * bounds.height();
    return AffineTransform::translation(-ox, -oy)
        .concat(view.presentationTransform())
        .concat(AffineTransform::translation(center.x, center.y));
}

// The card turned about its vertical centre line by `angle` (0 facing the user, up to a quarter turn
// either way), drawn in narrow strips so that the nearer edge looks taller.
void drawTurnedImage(graphics::Context& context, const graphics::Image& image, const Rect& bounds,
                     double angle, double direction) {
    const int strips = 40;
    double w = bounds.width(), h = bounds.height();
    double focal = 2.5 * std::max(w, h);
    double cx = bounds.midX(), cy = bounds.midY();
    double c = std::cos(angle), s = std::sin(angle) * direction;
    auto project = [&](double u) { return u * c * focal / (focal + u * s); };
    cairo_t* cr = context.cairo();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (cr && image && m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0 &&
        image.orientation() == graphics::ImageOrientation::Up && c > 1e-6) {
        // On a surface that the card is only scaled and moved onto, the strips meet at whole pixels:
        // each is one filtered copy through a clip on pixel edges, which needs no mask.
        auto unproject = [&](double x) { return x * focal / (c * focal - x * s); };
        const double left = m.xx * (cx + project(-w / 2)) + m.x0, right = m.xx * (cx + project(w / 2)) + m.x0;
        const double unitX = w / image.pixelWidth(), unitY = h / image.pixelHeight();
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.surface());
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
        // Bilinear at every angle: near edge-on a strip is narrowed many times over, where the finer
        // filter would average whole rows of pixels for a card that is a sliver moving past.
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
        int from = int(std::lround(left));
        for (int i = 1; i <= strips; ++i) {
            const int to = int(std::lround(left + (right - left) * i / strips));
            if (to <= from)
                continue;
            // The strip's columns in points from the centre line, and the part of the card they show.
            const double xa = (from - m.x0) / m.xx - cx, xb = (to - m.x0) / m.xx - cx;
            const double ua = std::clamp(unproject(xa), -w / 2, w / 2),
                         ub = std::clamp(unproject(xb), -w / 2, w / 2);
            if (ub - ua <= 1e-9) {
                from = to;
                continue;
            }
            const double sx = (xb - xa) / (ub - ua);
            const double ys = focal / (focal + (ua + ub) / 2 * s);
            // Image pixels to surface pixels: X = a px + b, Y = d py + e.
            const double a = m.xx * sx * unitX, b = m.xx * (cx + xa + (-w / 2 - ua) * sx) + m.x0;
            const double d = m.yy * ys * unitY, e = m.yy * (cy - h * ys / 2) + m.y0;
            cairo_matrix_t toImage;
            cairo_matrix_init(&toImage, 1 / a, 0, 0, 1 / d, -b / a, -e / d);
            cairo_pattern_set_matrix(pattern, &toImage);
            cairo_save(cr);
            const double top = std::floor(e), bottom = std::ceil(e + d * image.pixelHeight());
            cairo_rectangle(cr, from, top, to - from, bottom - top);
            cairo_clip(cr);
            cairo_set_source(cr, pattern);
            cairo_paint(cr);
            cairo_restore(cr);
            from = to;
        }
        cairo_pattern_destroy(pattern);
        cairo_restore(cr);
        return;
    }
    for (int i = 0; i < strips; ++i) {
        double u0 = -w / 2 + w * i / strips, u1 = u0 + w / strips;
        double x0 = project(u0), x1 = project(u1);
        double um = (u0 + u1) / 2;
        double ys = focal / (focal + um * s);
        if (x1 - x0 <= 1e-6)
            continue;
        double sx = (x1 - x0) / (u1 - u0);
        context.saveState();
        // Each strip reaches a point into the next, which paints over it, so that no seam of two
        // half-covered pixels shows the background through.
        double overlap = i + 1 < strips ? 1 : 0;
        context.clipToRect(Rect(cx + x0, cy - h * ys / 2, x1 - x0 + overlap, h * ys));
        context.translate(cx + x0 - (u0 + w / 2) * sx, cy - h * ys / 2);
        context.scaleBy(sx, ys);
        context.drawImage(image, Rect(0, 0, w, h));
        context.restoreState();
    }
}

void drawFlip(graphics::Context& context, View& view, detail::FlipState& flip, const Rect& bounds) {
    double theta = flip.progress * M_PI;
    double direction = flip.kind == ViewTransition::FlipFromLeft ? 1 : -1;
    if (theta < M_PI / 2) {
        if (flip.before)
            drawTurnedImage(context, flip.before, bounds, theta, direction);
        return;
    }
    // The screen turned to, as it looks now: drawn again only after something has changed.
    const std::uint64_t changes = LayerContext::current().contentChanges();
    if (!flip.after && flip.before && flip.before.scale() == context.scale() &&
        flip.before.size() == bounds.size) {
        // The first half is over: its picture's pixels, which nothing else holds, take the second's.
        flip.after = std::exchange(flip.before, graphics::Image());
        flip.afterChanges = changes + 1;
    }
    if (!flip.after || flip.after.scale() != context.scale() || flip.after.size() != bounds.size) {
        flip.after = Renderer::renderContent(view, context.scale());
    } else if (flip.afterChanges != changes) {
        // Drawn again into the same pixels, which nothing else holds.
        cairo_surface_t* surface = flip.after.surface();
        cairo_t* cr = cairo_create(surface);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_scale(cr, context.scale(), context.scale());
        cairo_translate(cr, -bounds.x(), -bounds.y());
        {
            graphics::Context again(cr, context.scale());
            Renderer::drawContent(again, view);
        }
        cairo_destroy(cr);
        cairo_surface_mark_dirty(surface);
    }
    flip.afterChanges = changes;
    drawTurnedImage(context, flip.after, bounds, theta - M_PI, direction);
}

// Paints the current source through the image's alpha, the image's displayed points placed at the
// origin of the view's bounds.
void paintThroughMask(cairo_t* cr, const graphics::Image& mask, Point origin) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask.surface());
    const AffineTransform toUser = mask.orientationTransform()
                                       .concat(AffineTransform::scaling(1 / mask.scale(), 1 / mask.scale()))
                                       .concat(AffineTransform::translation(origin.x, origin.y));
    const AffineTransform inverse = toUser.inverted();
    cairo_matrix_t m;
    cairo_matrix_init(&m, inverse.a, inverse.b, inverse.c, inverse.d, inverse.tx, inverse.ty);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// While a rasterizing view draws one of its pictures: which layer is wanted and which one the walk
// through its subtree has reached (each live view passed starts the next).
struct RasterPass {
    int wanted = 0;
    int layer = 0;
    // Every layer up to the wanted one, the live views between them left out.
    bool cumulative = false;
    std::vector<detail::RasterCache::Live>* live = nullptr;
    std::vector<std::weak_ptr<View>> path;
};
RasterPass* gPass = nullptr;
bool gCachesEnabled = true;
// While the copy beneath the backdrop movers is drawn: the movers, left out.
const std::vector<const View*>* gBackdropSkips = nullptr;

// The transparent pixels that a rasterized view's layers are drawn into, one at a time, before each is
// cut down to what it holds (trimmed). Most layers above a live view hold a small part of their view,
// or nothing, and a fresh picture of the view's size for each would have its memory mapped and cleared
// every time: the pixels serve the next layer and the next view drawn in the frame, only the part that
// a layer held cleared after it. A layer that fills them keeps them as its picture. They are let go
// when a window's frame is drawn, so that they hold no memory between frames.
struct SpareRaster {
    unsigned char* pixels = nullptr; // all transparent while not in use
    std::size_t bytes = 0;
    bool inUse = false;
    ~SpareRaster() { std::free(pixels); }
    void release() {
        if (inUse)
            return;
        std::free(pixels);
        pixels = nullptr;
        bytes = 0;
    }
};
SpareRaster gSpareRaster;

// A transparent picture of w x h pixels to rasterize a layer into, the spare pixels' when they are free.
cairo_surface_t* rasterPicture(int w, int h) {
    SpareRaster& spare = gSpareRaster;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
    const std::size_t bytes = std::size_t(stride) * std::size_t(h);
    if (spare.inUse || stride <= 0)
        return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (spare.bytes < bytes) {
        std::free(spare.pixels);
        spare.pixels = static_cast<unsigned char*>(std::calloc(bytes, 1));
        spare.bytes = spare.pixels ? bytes : 0;
        if (!spare.pixels)
            return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    cairo_surface_t* picture =
        cairo_image_surface_create_for_data(spare.pixels, CAIRO_FORMAT_ARGB32, w, h, stride);
    spare.inUse = cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS;
    return picture;
}

// The picture cut down to the pixels that hold something; an empty picture has no surface.
detail::RasterCache::Picture trimmed(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const graphics::PixelRect held = graphics::detail::heldPixels(surface);
    SpareRaster& spare = gSpareRaster;
    unsigned char* data = cairo_image_surface_get_data(surface);
    const bool onSpare = spare.inUse && data == spare.pixels;
    // Back to the spare pixels, cleared where the layer held something.
    const auto giveBack = [&] {
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = held.y; y < held.y + held.height; ++y)
            std::memset(data + std::ptrdiff_t(y) * stride + std::ptrdiff_t(held.x) * 4, 0, std::size_t(held.width) * 4);
        cairo_surface_destroy(surface);
        spare.inUse = false;
    };
    if (held.width <= 0 || held.height <= 0) {
        if (onSpare)
            giveBack();
        else
            cairo_surface_destroy(surface);
        return {};
    }
    const int x0 = held.x, y0 = held.y, x1 = held.x + held.width, y1 = held.y + held.height;
    auto spans = graphics::detail::PixelSpans::of(surface, x0, y0, x1, y1);
    const bool whole = x0 == 0 && y0 == 0 && x1 == w && y1 == h;
    if (whole && onSpare &&
        std::size_t(cairo_image_surface_get_stride(surface)) * std::size_t(h) == spare.bytes) {
        static cairo_user_data_key_t owned;
        if (cairo_surface_set_user_data(surface, &owned, spare.pixels, std::free) == CAIRO_STATUS_SUCCESS) {
            spare.pixels = nullptr;
            spare.bytes = 0;
            spare.inUse = false;
            return {surface, 0, 0, std::move(spans)};
        }
    }
    if (whole && !onSpare)
        return {surface, 0, 0, std::move(spans)};
    cairo_surface_t* part = graphics::detail::copyOfPixels(surface, held);
    if (onSpare)
        giveBack();
    else
        cairo_surface_destroy(surface);
    return {part, x0, y0, std::move(spans)};
}

// The length of one column of a drawing matrix (a, b): how much it stretches along that axis. Views
// are nearly always upright or turned by whole quarters, where one of the two is zero, or a rounding's
// hair from it (a quarter turn's cosine), and the length is the other's size, exactly as std::hypot
// gives it, at a small part of its cost (it is asked for many times in every frame's look through the
// tree): a hair under 2^-30 of the other changes the exact length by under 2^-61 of it, far less than
// half its last place.
double stretchOf(double a, double b) {
    const double x = std::abs(a), y = std::abs(b);
    if (y <= x * 0x1p-30)
        return x;
    if (x <= y * 0x1p-30)
        return y;
    return std::hypot(a, b);
}

// How many quarter turns (0 to 3) a drawing matrix that stretches evenly turns by; -1 for any other.
int quarterTurnsOf(const cairo_matrix_t& m) {
    const double s = stretchOf(m.xx, m.yx);
    const double tolerance = 1e-9 * std::max(1.0, s);
    if (!(s > 0) || std::abs(stretchOf(m.xy, m.yy) - s) > tolerance)
        return -1;
    if (std::abs(m.xy) <= tolerance && std::abs(m.yx) <= tolerance && std::abs(m.xx - m.yy) <= tolerance)
        return m.xx > 0 ? 0 : 2;
    if (std::abs(m.xx) <= tolerance && std::abs(m.yy) <= tolerance && std::abs(m.xy + m.yx) <= tolerance)
        return m.yx > 0 ? 1 : 3;
    return -1;
}

// The device box of a rectangle drawn through a matrix that turns by whole quarters.
Rect deviceBox(const cairo_matrix_t& m, const Rect& r) {
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_matrix_transform_point(&m, &x0, &y0);
    cairo_matrix_transform_point(&m, &x1, &y1);
    return Rect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0));
}

// The device pixel that holds a picture's corner. A corner a hair short of a whole pixel (the rounding
// of a turned view's place, which may land either side of it from one frame to the next) counts as on
// it: else a view moved by whole pixels would now and then find its picture's phase a whole pixel off,
// and be drawn afresh instead of shown.
double pixelHolding(double corner) {
    return std::floor(corner + 1e-6);
}

// The matrix of a view turned by whole quarters with the rounding of a sine or a cosine taken out, so
// that it changes no picture; any other matrix as it is. turns is set to its quarter turns (as
// quarterTurnsOf gives them for the matrix and for the snapped one alike).
cairo_matrix_t snappedToQuarterTurn(const cairo_matrix_t& m, int& turns) {
    turns = quarterTurnsOf(m);
    if (turns < 0)
        return m;
    const double s = stretchOf(m.xx, m.yx);
    cairo_matrix_t device = m;
    device.xx = device.yy = turns % 2 ? 0 : (turns == 0 ? s : -s);
    device.yx = turns % 2 ? (turns == 1 ? s : -s) : 0;
    device.xy = -device.yx;
    return device;
}
cairo_matrix_t snappedToQuarterTurn(const cairo_matrix_t& m) {
    int turns = -1;
    return snappedToQuarterTurn(m, turns);
}

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A large rectangle of wholly opaque pixels around the middle of the picture: the run of opaque
// pixels through the middle row, narrowed row by row above and below while it stays wide.
PixelBox opaqueBox(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    auto opaque = [&](int x, int y) {
        return (reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 24) == 0xff;
    };
    const int cx = w / 2, cy = h / 2;
    if (w == 0 || h == 0 || !opaque(cx, cy))
        return {};
    int x0 = cx, x1 = cx + 1;
    while (x0 > 0 && opaque(x0 - 1, cy))
        --x0;
    while (x1 < w && opaque(x1, cy))
        ++x1;
    auto rowOpaque = [&](int y) {
        for (int x = x0; x < x1; ++x)
            if (!opaque(x, y))
                return false;
        return true;
    };
    int y0 = cy, y1 = cy + 1;
    while (y0 > 0 && rowOpaque(y0 - 1))
        --y0;
    while (y1 < h && rowOpaque(y1))
        ++y1;
    return {x0, y0, x1, y1};
}

void findOpaqueRect(detail::RasterCache& cache) {
    if (cache.pictures.empty() || !cache.pictures[0].surface)
        return;
    const auto& first = cache.pictures[0];
    const PixelBox box = opaqueBox(first.surface);
    if (box.x1 <= box.x0)
        return;
    cache.opaqueX0 = first.x + box.x0;
    cache.opaqueY0 = first.y + box.y0;
    cache.opaqueX1 = first.x + box.x1;
    cache.opaqueY1 = first.y + box.y1;
}

// Where drawing a repaint starts: at a view's first picture (live < 0), or at what its pictures show
// beneath its live view number live.
struct Covering {
    const View* view = nullptr;
    int live = -1;
    // At the live view itself, which is opaque over the part: no picture beneath it is shown.
    bool atLive = false;
    bool operator==(const Covering&) const = default;
};
// While a repaint skips what an opaque picture hides: where the drawing begins.
const View* gSkipUntil = nullptr;
int gSkipLive = -1;
bool gSkipAtLive = false;

bool covers(const Rect& opaque, const Rect& area) {
    return opaque.minX() <= area.minX() && opaque.minY() <= area.minY() && opaque.maxX() >= area.maxX() &&
           opaque.maxY() >= area.maxY();
}

// Pixel rectangles looked up together in one walk of the tree: which of them are still looked for
// (a bit each), and the place found for each.
using AreaBits = std::uint64_t;
constexpr std::size_t kAreasInWalk = 64;
struct AreaLookup {
    const Rect* areas;
    Covering* found;
    double windowScale;
    // The areas still looked for that lie wholly inside the clip.
    AreaBits inside(const Rect& clip, AreaBits bits) const {
        for (AreaBits left = bits; left; left &= left - 1) {
            const int i = __builtin_ctzll(left);
            if (!covers(clip, areas[i]))
                bits &= ~(AreaBits(1) << i);
        }
        return bits;
    }
};

std::shared_ptr<View> followWayTo(const detail::RasterCache::Live& live, AffineTransform& toDevice,
                                  const AreaLookup& look, AreaBits& bits, Rect& clip);
bool opaqueCovers(const View& view, const AffineTransform& toDevice, const Rect& clip, Rect& opaque);

// Whether what the view draws now comes within a pixel of the pixel rectangle. A long view turned
// aslant (a hand reaching across a read-out's corner) is looked at in the pieces along it, whose box
// leaves out most of the box around it.
bool reachesPixels(const View& view, const Rect& area, double windowScale) {
    const auto near = [&](const Rect& drawn) {
        return !drawn.isEmpty() && Rect(drawn.x() * windowScale - 1, drawn.y() * windowScale - 1,
                                        drawn.width() * windowScale + 2, drawn.height() * windowScale + 2)
                                       .intersects(area);
    };
    if (!near(view.drawnRectInWindow()))
        return false;
    // Kept for its room: asked in every frame of a drag.
    static std::vector<Rect> parts;
    view.drawnPartsInWindow(parts);
    return parts.empty() || std::any_of(parts.begin(), parts.end(), near);
}

// For each pixel rectangle looked for (bits): the topmost place (in drawing order) where a kept opaque
// picture covers it, as it is placed now: nothing needs drawing beneath it there. A place found
// replaces the one found before it in the walk; one walk serves all the rectangles.
void coveringView(View& view, const AffineTransform& toDevice, const AreaLookup& look, AreaBits bits,
                  Rect clip, bool inPicture) {
    // A mask lets what lies beneath show through wherever it is not opaque.
    if (view.isHidden() || view.presentationAlpha() < 1 || view.maskImage())
        return;
    // Inside an ancestor's picture a view is not drawn by itself, so drawing cannot start at it.
    if (view.drawsLiveInRasterizedAncestor())
        inPicture = false;
    const Rect bounds = view.presentationBounds();
    AffineTransform m = placement(view, bounds).concat(toDevice);
    // Pictures are kept for views stretched evenly and turned by whole quarters (a tool held
    // sideways), placed as drawRasterized places them.
    int turns = -1;
    const cairo_matrix_t device = snappedToQuarterTurn(cairo_matrix_t{m.a, m.b, m.c, m.d, m.tx, m.ty}, turns);
    if (turns < 0)
        return;
    const double s = stretchOf(device.xx, device.yx);
    const Rect box = deviceBox(device, bounds);
    if (view.clipsToBounds()) {
        clip = clip.intersection(box);
        // Every picture below is seen through the clip: none covers more of an area than it does.
        bits = look.inside(clip, bits);
    }
    if (!bits)
        return;
    const detail::RasterCache* cache = view.rasterCache();
    // Whether the pictures hold all of the subtree but its live views, which they list.
    bool listsLive = false;
    if (!inPicture && view.shouldRasterize() && cache && cache->scale == s) {
        const double px = pixelHolding(box.x()), py = pixelHolding(box.y());
        auto placed = [&](int x0, int y0, int x1, int y1) {
            return Rect(px + x0, py + y0, x1 - x0, y1 - y0).intersection(clip);
        };
        if (cache->fits(s, turns, bounds, box.x() - px, box.y() - py)) {
            listsLive = true;
            const bool opaque = cache->opaqueX1 > cache->opaqueX0;
            const Rect whole =
                opaque ? placed(cache->opaqueX0, cache->opaqueY0, cache->opaqueX1, cache->opaqueY1) : Rect();
            for (AreaBits left = bits; left; left &= left - 1) {
                const int i = __builtin_ctzll(left);
                const Rect& area = look.areas[i];
                if (opaque && covers(whole, area))
                    look.found[i] = {&view, -1};
                // Beneath a live view the copy holds the pictures alone: it serves only where no live
                // view before it draws. The latest copy that covers the part is tried, and where a live
                // view before it reaches the part (the first of two read-outs in one screen, both
                // repainted), the one before it.
                for (std::size_t k = std::min(cache->under.size(), cache->live.size()); k-- > 0;) {
                    const auto& under = cache->under[k];
                    if (!under.surface ||
                        !covers(placed(under.opaqueX0, under.opaqueY0, under.opaqueX1, under.opaqueY1), area))
                        continue;
                    bool reached = false;
                    for (std::size_t j = 0; j < k && !reached; ++j) {
                        const auto live = cache->live[j].view.lock();
                        reached = live && reachesPixels(*live, area, look.windowScale);
                    }
                    if (!reached) {
                        look.found[i] = {&view, int(k)};
                        break;
                    }
                }
            }
        }
    }
    if (listsLive) {
        // Inside the pictures nothing but a live view can be where drawing starts: only the ways down
        // to them are followed, not the whole subtree (a screen's frame, labels and buttons). An opaque
        // live view over the whole part (paper under a pen) hides the pictures and live views before it.
        for (std::size_t k = 0; k < cache->live.size(); ++k) {
            AffineTransform toLive = m;
            Rect liveClip = clip;
            AreaBits liveBits = bits;
            const auto live = followWayTo(cache->live[k], toLive, look, liveBits, liveClip);
            if (!live)
                continue;
            if (Rect opaque; opaqueCovers(*live, toLive, liveClip, opaque))
                for (AreaBits left = liveBits; left; left &= left - 1) {
                    const int i = __builtin_ctzll(left);
                    const Covering& found = look.found[i];
                    if (!(found.view == &view && found.live > int(k)) && covers(opaque, look.areas[i]))
                        look.found[i] = {&view, int(k), true};
                }
            coveringView(*live, toLive, look, liveBits, liveClip, true);
        }
        return;
    }
    for (auto& sub : view.subviews())
        coveringView(*sub, m, look, bits, clip, inPicture || view.shouldRasterize());
}

// A live view of a rasterizing view's pictures, placed by toDevice and clipped by clip as the views on
// the way down to it place and clip it (passed as coveringView passes them, without looking at their
// other subviews, which the pictures hold), with bits left to the areas inside the clip; null where one
// of them hides, fades, masks or turns it by other than whole quarters, or clips every area away.
std::shared_ptr<View> followWayTo(const detail::RasterCache::Live& live, AffineTransform& toDevice,
                                  const AreaLookup& look, AreaBits& bits, Rect& clip) {
    auto view = live.view.lock();
    if (!view)
        return nullptr;
    for (const auto& weak : live.path) {
        const auto between = weak.lock();
        if (!between || between->isHidden() || between->presentationAlpha() < 1 || between->maskImage())
            return nullptr;
        const Rect bounds = between->presentationBounds();
        toDevice = placement(*between, bounds).concat(toDevice);
        int turns = -1;
        const cairo_matrix_t device = snappedToQuarterTurn(
            cairo_matrix_t{toDevice.a, toDevice.b, toDevice.c, toDevice.d, toDevice.tx, toDevice.ty}, turns);
        if (turns < 0)
            return nullptr;
        if (between->clipsToBounds()) {
            clip = clip.intersection(deviceBox(device, bounds));
            bits = look.inside(clip, bits);
        }
        if (!bits)
            return nullptr;
    }
    return view;
}

// Whether the view promises to cover its bounds and is placed by toDevice upright or by whole quarter
// turns; opaque is then what it covers inside the clip.
bool opaqueCovers(const View& view, const AffineTransform& toDevice, const Rect& clip, Rect& opaque) {
    if (!view.isOpaque() || view.isHidden() || view.presentationAlpha() < 1 || view.maskImage() ||
        (view.presentation() && view.presentation()->flip))
        return false;
    const Rect bounds = view.presentationBounds();
    const AffineTransform m = placement(view, bounds).concat(toDevice);
    int turns = -1;
    const cairo_matrix_t device = snappedToQuarterTurn(cairo_matrix_t{m.a, m.b, m.c, m.d, m.tx, m.ty}, turns);
    if (turns < 0)
        return false;
    opaque = clip.intersection(deviceBox(device, bounds));
    return true;
}

} // namespace

namespace detail {

RasterCache::~RasterCache() {
    for (const Picture& picture : pictures)
        if (picture.surface)
            cairo_surface_destroy(picture.surface);
    for (const Under& copy : under)
        if (copy.surface)
            cairo_surface_destroy(copy.surface);
}

bool RasterCache::fits(double s, int turns, const graphics::Rect& b, double px, double py) const {
    return scale == s && quarterTurns == turns && bounds == b && std::abs(phaseX - px) < 1e-6 &&
           std::abs(phaseY - py) < 1e-6;
}

} // namespace detail

bool Renderer::cachesEnabled() {
    return gCachesEnabled;
}

void Renderer::setCachesEnabled(bool enabled) {
    gCachesEnabled = enabled;
}

namespace {

// The clip that one drawing's pictures are shown through, in device pixels: its extents, and its
// rectangles when first wanted. A rasterizing view shows its pictures one after another through the
// same clip (its live views draw between them inside a state of their own): cairo is asked once.
class PictureClip {
public:
    // `kept`, when given, keeps the clip's rectangles for the drawing (the repaint's own).
    explicit PictureClip(cairo_t* cr, graphics::detail::KeptClipRects* kept = nullptr)
        : mCairo(cr), mRects(kept ? kept : &mOwn) {
        // The box around kept rectangles holds all that the extents do (and is no larger inside the
        // target, where the pictures are painted).
        if (const graphics::PixelRect* box = kept ? kept->box(cr) : nullptr) {
            x0 = box->x;
            y0 = box->y;
            x1 = box->x + box->width;
            y1 = box->y + box->height;
            return;
        }
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        cairo_restore(cr);
    }
    // Its rectangles, or none where it is not made of whole pixels.
    const std::vector<graphics::PixelRect>* rects() { return mRects->of(mCairo); }
    PictureClip(const PictureClip&) = delete;
    PictureClip& operator=(const PictureClip&) = delete;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

private:
    cairo_t* mCairo;
    graphics::detail::KeptClipRects mOwn;
    graphics::detail::KeptClipRects* mRects;
};

// A kept picture (flushed) with its pixel (0, 0) on the device pixel (x, y), through the clip: copied
// where the part of it that is wholly opaque covers the clip, blended over what is there elsewhere (and
// copied inside that part, pixel for pixel). Its pixels are written directly where the clip is whole
// pixels, as cairo would paint them.
void showPicture(cairo_t* cr, cairo_surface_t* picture, int x, int y, const graphics::PixelRect& opaque,
                 const graphics::detail::PixelSpans* spans, PictureClip& clip) {
    const bool known = opaque.width > 0 && opaque.height > 0;
    const bool replace = known && clip.x0 >= opaque.x && clip.y0 >= opaque.y &&
                         clip.x1 <= opaque.x + opaque.width && clip.y1 <= opaque.y + opaque.height;
    // A clip of other than whole pixels is left to cairo, in a state of its own.
    const std::vector<graphics::PixelRect>* rects = clip.rects();
    if (rects && graphics::detail::paintPixelsAt(cr, picture, x, y, replace, spans, known ? &opaque : nullptr,
                                                 rects, true))
        return;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, picture, x, y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    if (replace)
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace

void Renderer::paintPicture(cairo_t* cr, cairo_surface_t* picture, int x, int y,
                            graphics::detail::KeptClipRects* kept) {
    PictureClip clip(cr, kept);
    showPicture(cr, picture, x, y, {}, nullptr, clip);
}

bool Renderer::drawRasterized(graphics::Context& context, View& view) {
    if (!gCachesEnabled)
        return false;
    cairo_t* cr = context.cairo();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Pictures hold device pixels and are shown pixel for pixel, so only where the view is stretched
    // evenly and turned by whole quarters (a tool held sideways); nested rasterizing views draw as
    // usual inside an ancestor's picture.
    if (gPass)
        return false;
    int turns = -1;
    const cairo_matrix_t device = snappedToQuarterTurn(m, turns);
    if (turns < 0)
        return false;
    const double s = stretchOf(m.xx, m.yx);
    const Rect bounds = view.presentationBounds();
    // The bounds' box on the device, and where its corner falls inside its pixel.
    const Rect box = deviceBox(device, bounds);
    const double px = pixelHolding(box.x()), py = pixelHolding(box.y());
    const double phaseX = box.x() - px, phaseY = box.y() - py;
    // A view that clips is clipped inside its pictures, and the pictures are shown without its clip: a
    // clip edge off whole pixels softens the edge once, as drawing afresh does, and not twice.
    const bool clips = view.clipsToBounds();
    // Held here as well: a live view that changes the tree while drawn must not free what is in use.
    std::shared_ptr<detail::RasterCache> cache = view.mRasterCache;
    if (!cache || !cache->fits(s, turns, bounds, phaseX, phaseY)) {
        auto fresh = std::make_shared<detail::RasterCache>();
        fresh->scale = s;
        fresh->quarterTurns = turns;
        fresh->bounds = bounds;
        fresh->phaseX = phaseX;
        fresh->phaseY = phaseY;
        const int w = int(std::ceil(phaseX + box.width())), h = int(std::ceil(phaseY + box.height()));
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
            return false;
        // Draws the subtree as a pass asks into a picture whose pixel (0, 0) lies (x, y) pixels from
        // the corner of the bounds' box.
        auto drawPass = [&](cairo_surface_t* picture, RasterPass& pass, int x, int y) {
            cairo_t* pcr = cairo_create(picture);
            cairo_matrix_t toPicture = device;
            toPicture.x0 -= px + x;
            toPicture.y0 -= py + y;
            cairo_set_matrix(pcr, &toPicture);
            graphics::Context pictureContext(pcr, s);
            if (clips)
                pictureContext.clipToRect(bounds);
            gPass = &pass;
            drawContent(pictureContext, view);
            gPass = nullptr;
            cairo_destroy(pcr);
        };
        for (int layer = 0;; ++layer) {
            cairo_surface_t* picture = rasterPicture(w, h);
            RasterPass pass;
            pass.wanted = layer;
            pass.live = layer == 0 ? &fresh->live : nullptr;
            drawPass(picture, pass, 0, 0);
            fresh->pictures.push_back(trimmed(picture));
            if (layer == 0)
                findOpaqueRect(*fresh);
            if (layer >= int(fresh->live.size()))
                break;
        }
        // What lies beneath each live view that a view on its way down clips to a small part of the
        // bounds.
        fresh->under.resize(fresh->live.size());
        for (std::size_t k = 0; k < fresh->live.size(); ++k) {
            std::optional<Rect> reach;
            AffineTransform toView;
            for (const auto& weak : fresh->live[k].path) {
                auto between = weak.lock();
                if (!between)
                    break;
                const Rect b = between->presentationBounds();
                toView = placement(*between, b).concat(toView);
                if (between->clipsToBounds()) {
                    const Rect part = toView.applyToRect(b);
                    reach = reach ? reach->intersection(part) : part;
                }
            }
            if (!reach || reach->isEmpty())
                continue;
            const Rect part = deviceBox(device, *reach);
            const int x0 = std::max(0, int(std::floor(part.minX() - px)));
            const int y0 = std::max(0, int(std::floor(part.minY() - py)));
            const int x1 = std::min(w, int(std::ceil(part.maxX() - px)));
            const int y1 = std::min(h, int(std::ceil(part.maxY() - py)));
            // Over most of the bounds the first picture serves as well, and the copy would cost the
            // memory of another picture.
            if (x1 <= x0 || y1 <= y0 || 2 * (x1 - x0) * (y1 - y0) > w * h)
                continue;
            cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
            RasterPass pass;
            pass.wanted = int(k);
            pass.cumulative = true;
            drawPass(picture, pass, x0, y0);
            cairo_surface_flush(picture);
            const PixelBox box = opaqueBox(picture);
            if (box.x1 <= box.x0) {
                cairo_surface_destroy(picture);
                continue;
            }
            fresh->under[k] = {picture, x0, y0, x0 + box.x0, y0 + box.y0, x0 + box.x1, y0 + box.y1};
        }
        cache = fresh;
        view.mRasterCache = std::move(fresh);
    }
    // A live view inside a view that is faded or masked on its way down is faded or masked together
    // with what that view holds, in one group: it cannot be laid between the pictures. The subtree is
    // drawn as usual meanwhile (all of it, where the repaint was to start beneath a live view).
    for (const auto& live : cache->live)
        for (const auto& weak : live.path)
            if (const auto between = weak.lock();
                between && !between->isHidden() && (between->presentationAlpha() < 1 || between->maskImage())) {
                if (gSkipUntil == &view) {
                    gSkipUntil = nullptr;
                    gSkipLive = -1;
                    gSkipAtLive = false;
                }
                return false;
            }
    // The repainted part in pixels: a picture outside it is not painted at all.
    PictureClip clip(cr, context.keptClipRects());
    const Rect repainted(clip.x0, clip.y0, clip.x1 - clip.x0, clip.y1 - clip.y0);
    // A repaint that starts beneath a live view: the copy of all that lies beneath it, instead of the
    // pictures before it (the live views before it were found not to reach the repainted part).
    std::size_t first = 0;
    const detail::RasterCache::Under* beneath = nullptr;
    // A repaint that starts at an opaque live view: nothing before it is shown.
    bool fromLive = false;
    if (gSkipUntil == &view && gSkipLive >= 0 && gSkipAtLive && std::size_t(gSkipLive) < cache->live.size()) {
        first = std::size_t(gSkipLive);
        fromLive = true;
        gSkipUntil = nullptr;
        gSkipLive = -1;
        gSkipAtLive = false;
    } else if (gSkipUntil == &view && gSkipLive >= 0 && !gSkipAtLive &&
               std::size_t(gSkipLive) < cache->under.size() && cache->under[gSkipLive].surface) {
        first = std::size_t(gSkipLive);
        beneath = &cache->under[first];
        gSkipUntil = nullptr;
        gSkipLive = -1;
    }
    // The views on the way down to each live view, held while it is drawn: one list for all of them.
    std::vector<std::shared_ptr<View>> path;
    for (std::size_t k = first; k < cache->pictures.size(); ++k) {
        if (beneath && k == first) {
            showPicture(cr, beneath->surface, int(px) + beneath->x, int(py) + beneath->y,
                        {int(px) + beneath->opaqueX0, int(py) + beneath->opaqueY0,
                         beneath->opaqueX1 - beneath->opaqueX0, beneath->opaqueY1 - beneath->opaqueY0},
                        nullptr, clip);
        } else if (const auto& picture = cache->pictures[k];
                   !(fromLive && k == first) && picture.surface && !gSkipUntil &&
                   Rect(px + picture.x, py + picture.y, cairo_image_surface_get_width(picture.surface),
                        cairo_image_surface_get_height(picture.surface))
                       .intersects(repainted)) {
            // Where the first picture is opaque over the whole repainted part, it is copied, not
            // blended: the same pixels at a fraction of the work.
            const graphics::PixelRect opaque =
                k == 0 ? graphics::PixelRect{int(px) + cache->opaqueX0, int(py) + cache->opaqueY0,
                                             cache->opaqueX1 - cache->opaqueX0,
                                             cache->opaqueY1 - cache->opaqueY0}
                       : graphics::PixelRect{};
            showPicture(cr, picture.surface, int(px) + picture.x, int(py) + picture.y, opaque,
                        &picture.spans, clip);
        }
        if (k >= cache->live.size())
            continue;
        auto live = cache->live[k].view.lock();
        if (!live)
            continue;
        // A live view away from the repainted part is passed by without a state or a clip set up.
        path.clear();
        path.reserve(cache->live[k].path.size());
        AffineTransform toView;
        bool shown = true;
        for (auto& weak : cache->live[k].path) {
            auto between = weak.lock();
            if (!between || between->isHidden() || between->presentationAlpha() <= 0) {
                shown = false;
                break;
            }
            toView = placement(*between, between->presentationBounds()).concat(toView);
            path.push_back(std::move(between));
        }
        if (!shown)
            continue;
        const AffineTransform toDevice = placement(*live, live->presentationBounds())
                                             .concat(toView)
                                             .concat(AffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
        const Rect reach = live->drawnRect(toDevice);
        if (!reach.insetBy(-1, -1).intersects(repainted))
            continue;
        context.saveState();
        if (clips)
            context.clipToRect(bounds);
        for (const auto& between : path) {
            Rect b = between->presentationBounds();
            context.concat(placement(*between, b));
            if (between->clipsToBounds())
                context.clipToRect(b);
        }
        drawView(context, *live);
        context.restoreState();
    }
    return true;
}

namespace {

// A view drawn at an alpha below one is drawn into a group and the group laid on at that alpha.
// Cairo makes the group as large as the clip, the whole window in a full repaint, though a faded
// button covers a small part of it: clearing, filling and blending those pixels was most of such a
// frame. Where the view's box is small beside the clip, what the view draws is recorded first and
// the group made only as large as the recording's ink, which takes in whatever the view draws past
// its bounds (a glow, a shadow). The recording draws under the same clip, so where it is whole-pixel
// rectangles the pixels are those of the clip-sized group; any other clip keeps that group.
bool drawInInkSizedGroup(graphics::Context& context, View& view, double alpha) {
    cairo_t* cr = context.cairo();
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const Rect drawn = view.drawnRect(AffineTransform());
    if (2 * drawn.width() * drawn.height() >= (x1 - x0) * (y1 - y0))
        return false;
    // The clip in device pixels; a picture drawn without one is clipped by its own edges.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    if (cairo_surface_t* target = cairo_get_group_target(cr);
        cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
        double offsetX = 0, offsetY = 0;
        cairo_surface_get_device_offset(target, &offsetX, &offsetY);
        cairo_rectangle(cr, -offsetX, -offsetY, cairo_image_surface_get_width(target),
                        cairo_image_surface_get_height(target));
        cairo_clip(cr);
    }
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    if (clip->status != CAIRO_STATUS_SUCCESS || clip->num_rectangles == 0) {
        cairo_rectangle_list_destroy(clip);
        return false;
    }
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* rcr = cairo_create(recording);
    for (int i = 0; i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        cairo_rectangle(rcr, r.x, r.y, r.width, r.height);
    }
    cairo_rectangle_list_destroy(clip);
    cairo_clip(rcr);
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_set_matrix(rcr, &m);
    cairo_set_antialias(rcr, cairo_get_antialias(cr));
    cairo_set_tolerance(rcr, cairo_get_tolerance(cr));
    {
        graphics::Context recorder = context.drawingOn(rcr);
        Renderer::drawContent(recorder, view);
    }
    cairo_destroy(rcr);
    double ix, iy, iw, ih;
    cairo_recording_surface_ink_extents(recording, &ix, &iy, &iw, &ih);
    if (iw > 0 && ih > 0) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        // Whole pixels around the ink, and one more each way.
        const double gx = std::floor(ix) - 1, gy = std::floor(iy) - 1;
        cairo_rectangle(cr, gx, gy, std::ceil(ix + iw) + 1 - gx, std::ceil(iy + ih) + 1 - gy);
        cairo_clip(cr);
        cairo_push_group(cr);
        cairo_set_source_surface(cr, recording, 0, 0);
        cairo_paint(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
    cairo_surface_destroy(recording);
    return true;
}

} // namespace

void Renderer::drawView(graphics::Context& context, View& view) {
    // A repaint that starts beneath one of the view's live views starts in its pictures instead.
    if (gSkipUntil == &view && gSkipLive < 0)
        gSkipUntil = nullptr;
    if (gPass && view.drawsLiveInRasterizedAncestor()) {
        // Left out of the ancestor's pictures: noted on the first pass, drawn between two of them.
        // The path starts below the rasterizing view, whose coordinates the pictures are drawn in.
        if (gPass->live)
            gPass->live->push_back({view.weak_from_this(), {gPass->path.begin() + 1, gPass->path.end()}});
        ++gPass->layer;
        return;
    }
    double alpha = view.presentationAlpha();
    if (view.isHidden() || alpha <= 0)
        return;
    if (gBackdropSkips &&
        std::find(gBackdropSkips->begin(), gBackdropSkips->end(), &view) != gBackdropSkips->end())
        return;
    Rect bounds = view.presentationBounds();
    AffineTransform m = placement(view, bounds);
    if (m.determinant() == 0)
        return;
    cairo_t* cr = context.cairo();
    context.saveState();
    context.concat(m);
    auto* p = view.presentation();
    const bool flips = p && p->flip;
    // A rasterizing view applies its own clip where it belongs (see drawRasterized).
    bool clipLater = false;
    if (view.clipsToBounds()) {
        double x0, y0, x1, y1;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        if (!Rect(x0, y0, x1 - x0, y1 - y0).intersects(bounds)) {
            context.restoreState();
            return;
        }
        clipLater = view.shouldRasterize() && !flips && gCachesEnabled && !gPass;
        if (!clipLater)
            context.clipToRect(bounds);
    }
    const graphics::Image& mask = view.maskImage();
    bool group = alpha < 1;
    // A view that paints each pixel once takes its alpha in that paint, without a group to clear and
    // blend: the same pixels.
    if (group && !mask && !flips && !view.shouldRasterize() && view.subviews().empty() &&
        !view.backgroundColor() && view.drawsOnceAtGlobalAlpha()) {
        group = false;
        context.setAlpha(context.alpha() * alpha);
    }
    if (group && !mask && !flips && !view.shouldRasterize() && !gPass && !gSkipUntil &&
        drawInInkSizedGroup(context, view, alpha)) {
        context.restoreState();
        return;
    }
    if (group)
        cairo_push_group(cr);
    if (mask)
        cairo_push_group(cr);
    // Drawn into a group, on a surface of its own: the repaint's kept clip is left to the drawing outside.
    if (group || mask)
        context.keepClipRects(nullptr);
    if (flips) {
        drawFlip(context, view, *p->flip, bounds);
    } else if (!view.shouldRasterize() || !drawRasterized(context, view)) {
        if (clipLater)
            context.clipToRect(bounds);
        drawContent(context, view);
    }
    if (mask) {
        cairo_pop_group_to_source(cr);
        paintThroughMask(cr, mask, bounds.origin);
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    context.restoreState();
}

void Renderer::drawContent(graphics::Context& context, View& view) {
    Rect bounds = view.presentationBounds();
    // Only the part inside the clip (the window's dirty area among others) is painted; a view wholly
    // outside it draws nothing of its own, though its subviews may still reach into it.
    double x0, y0, x1, y1;
    cairo_clip_extents(context.cairo(), &x0, &y0, &x1, &y1);
    const Rect clipBox(x0, y0, x1 - x0, y1 - y0);
    Rect visible = bounds.intersection(clipBox);
    // Past the wanted layer nothing more is drawn; the first pass walks on all the same, to find the
    // live views deeper down.
    if (gPass && gPass->layer > gPass->wanted && !gPass->live)
        return;
    // A view that draws past its bounds (a glowing label) draws where its light meets the clip too.
    const bool reached =
        !visible.isEmpty() || (view.drawnOverhang() > 0 && view.drawnBounds().intersects(clipBox));
    if (reached && !gSkipUntil &&
        (!gPass || gPass->layer == gPass->wanted || (gPass->cumulative && gPass->layer < gPass->wanted))) {
        if (!visible.isEmpty())
            view.drawBackground(context, visible);
        context.saveState();
        view.drawRect(context, visible);
        context.restoreState();
    }
    view.mNeedsDisplay = false;
    if (gPass)
        gPass->path.push_back(view.weak_from_this());
    // By index, each subview held while it draws: a drawRect that changes the tree cannot leave the
    // walk on a freed view, and no frame copies the lists of every view it passes.
    const auto& subviews = view.subviews();
    for (std::size_t i = 0; i < subviews.size(); ++i) {
        std::shared_ptr<View> sub = subviews[i];
        drawView(context, *sub);
    }
    if (gPass)
        gPass->path.pop_back();
}

graphics::Image Renderer::renderContent(View& view, double scale) {
    Rect bounds = view.presentationBounds();
    auto context = graphics::Context::bitmap(bounds.size, scale);
    if (!context.isValid())
        return {};
    context.translate(-bounds.x(), -bounds.y());
    drawContent(context, view);
    return context.takeImage();
}

namespace {

// The whole pixels that cover a part of the window: a clip edge through a pixel would blend the new
// drawing into the old there, and at a scale that puts points between pixels (a zoomed window) each
// repaint would leave a fainter or darker hairline where it ends.
Rect wholePixels(const Rect& area, double scale) {
    const double x0 = std::floor(area.minX() * scale), y0 = std::floor(area.minY() * scale);
    return Rect(x0, y0, std::ceil(area.maxX() * scale) - x0, std::ceil(area.maxY() * scale) - y0);
}

// Where drawing starts for each of the pixel rectangles (none where nothing covers it), found in one
// walk of the tree for up to kAreasInWalk of them.
void coveringsInWindow(Window& window, const Rect* pixels, std::size_t count, Covering* found, double scale) {
    std::fill(found, found + count, Covering{});
    if (!gCachesEnabled)
        return;
    const Rect everything(-1e9, -1e9, 2e9, 2e9);
    for (std::size_t first = 0; first < count; first += kAreasInWalk) {
        const std::size_t n = std::min(kAreasInWalk, count - first);
        const AreaLookup look{pixels + first, found + first, scale};
        const AreaBits bits = n == kAreasInWalk ? ~AreaBits(0) : (AreaBits(1) << n) - 1;
        for (auto& sub : window.subviews())
            coveringView(*sub, AffineTransform::scaling(scale, scale), look, bits, everything, false);
    }
}

Covering coveringInWindow(Window& window, const Rect& pixels, double scale) {
    Covering covering;
    coveringsInWindow(window, &pixels, 1, &covering, scale);
    return covering;
}

std::uint64_t gWalksPainted = 0;

// One walk of the tree through a clip of pixel rectangles (all of them when there are none).
void paintPass(Window& window, cairo_surface_t* surface, double scale, const Rect* pixels, std::size_t count,
               Covering covering) {
    ++gWalksPainted;
    cairo_t* cr = cairo_create(surface);
    // The clip is the parts alone until a view on the way clips: its rectangles are listed once for all
    // that is drawn through it. Parts of whole pixels inside the target are those rectangles themselves,
    // cut apart where they overlap; cairo would list the same pixels, cut otherwise, at greater cost.
    graphics::detail::KeptClipRects clip;
    if (count > 0) {
        for (const Rect* box = pixels; box != pixels + count; ++box)
            cairo_rectangle(cr, box->x(), box->y(), box->width(), box->height());
        cairo_clip(cr);
        thread_local std::vector<graphics::PixelRect> own;
        own.clear();
        const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        double offsetX = 0, offsetY = 0;
        cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
        bool whole = offsetX == 0 && offsetY == 0, apart = true;
        for (const Rect* box = pixels; whole && box != pixels + count; ++box) {
            const graphics::PixelRect r{int(box->x()), int(box->y()), int(box->width()), int(box->height())};
            whole = r.x == box->x() && r.y == box->y() && r.width == box->width() &&
                    r.height == box->height() && r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 &&
                    r.x + r.width <= w && r.y + r.height <= h;
            for (const graphics::PixelRect& other : own)
                apart = apart && (r.x >= other.x + other.width || other.x >= r.x + r.width ||
                                  r.y >= other.y + other.height || other.y >= r.y + r.height);
            own.push_back(r);
        }
        if (whole && apart)
            clip.assume(own.data(), own.size());
        else if (whole)
            clip.assumeUnion(own.data(), own.size());
    }
    cairo_scale(cr, scale, scale);
    auto paintBlack = [cr] {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    if (!covering.view)
        paintBlack();
    {
        graphics::Context context(cr, scale);
        context.keepClipRects(&clip);
        gSkipUntil = covering.view;
        gSkipLive = covering.live;
        gSkipAtLive = covering.atLive;
        Renderer::drawContent(context, window);
        if (gSkipUntil) {
            // Drawing never reached the covering view after all: the area is drawn whole.
            gSkipUntil = nullptr;
            gSkipLive = -1;
            gSkipAtLive = false;
            paintBlack();
            Renderer::drawContent(context, window);
        }
    }
    cairo_destroy(cr);
}

// Parts near one another whose drawing starts at the same place (the pieces along a turned needle)
// are painted in one walk of the tree, through a clip of all their pixels: a walk costs far more than
// the pixels of a small part. Far apart, the views between them would be walked and drawn for nothing.
// A few rectangles in place, more in a list of their own: a pass is most often a handful of parts, and
// the passes are made anew on every frame.
class FewRects {
public:
    void push_back(const Rect& r) {
        if (mCount < kInPlace) {
            mInPlace[mCount] = r;
        } else {
            if (mCount == kInPlace)
                mMore.assign(mInPlace.begin(), mInPlace.end());
            mMore.push_back(r);
        }
        ++mCount;
    }
    const Rect* begin() const { return mCount <= kInPlace ? mInPlace.data() : mMore.data(); }
    const Rect* end() const { return begin() + mCount; }
    std::size_t size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    const Rect& front() const { return *begin(); }

private:
    static constexpr std::size_t kInPlace = 8;
    std::array<Rect, kInPlace> mInPlace{};
    std::vector<Rect> mMore;
    std::size_t mCount = 0;
};

struct Pass {
    Covering covering;
    FewRects pixels;
    Rect box;
    double area = 0;
    void add(const Rect& part) {
        box = pixels.empty() ? part : box.unionWith(part);
        pixels.push_back(part);
        area += part.width() * part.height();
    }
    // Their box is not much larger than the parts.
    static bool close(const Rect& box, double area) { return box.width() * box.height() <= 2.5 * area; }
    bool close() const { return close(box, area); }
    bool closeTo(const Rect& part) const {
        return close(box.unionWith(part), area + part.width() * part.height());
    }
};

// Lists of passes keep their room from frame to frame: a frame's lists (its passes, and the groups
// they are made from) are taken from here, empty, and handed back when the frame is done with them.
std::vector<std::vector<Pass>>& spareRooms() {
    thread_local std::vector<std::vector<Pass>> rooms;
    return rooms;
}
std::vector<Pass> takeRoom() {
    std::vector<std::vector<Pass>>& rooms = spareRooms();
    if (rooms.empty())
        return {};
    std::vector<Pass> list = std::move(rooms.back());
    rooms.pop_back();
    list.clear();
    return list;
}
struct HandBack {
    std::vector<Pass>& list;
    ~HandBack() {
        if (std::vector<std::vector<Pass>>& rooms = spareRooms(); rooms.size() < 4 && list.capacity() > 0) {
            list.clear();
            rooms.push_back(std::move(list));
        }
    }
};

// The parts (whole pixels) in passes, each starting where coveringsOf (boxes of pixels, a place for
// each) says; with acrossGaps, passes that start at the same place are one walk wherever they lie.
std::vector<Pass> groupedParts(const std::vector<Rect>& parts, bool together,
                               const std::function<void(const Rect*, std::size_t, Covering*)>& coveringsOf,
                               bool acrossGaps = false) {
    std::vector<Pass> passes = takeRoom();
    // No more passes than parts, nor parts in a pass: room taken once, not grown part by part.
    passes.reserve(parts.size());
    // Kept from frame to frame for their room: the boxes looked up together and where each starts.
    static std::vector<Rect> lookedUp;
    static std::vector<Covering> starts;
    static std::vector<Covering> partStarts;
    // Each part where its own look through the tree says, joining a pass that starts at the same place
    // close by.
    auto addAlone = [&](const Rect& part, const Covering& covering, std::size_t firstPass) {
        auto joined =
            std::find_if(passes.begin() + std::ptrdiff_t(firstPass), passes.end(), [&](const Pass& pass) {
                return together && pass.covering == covering && pass.closeTo(part);
            });
        if (joined == passes.end()) {
            passes.emplace_back();
            passes.back().covering = covering;
            joined = passes.end() - 1;
        }
        joined->add(part);
    };
    if (!together || parts.size() < 2) {
        starts.resize(parts.size());
        coveringsOf(parts.data(), parts.size(), starts.data());
        for (std::size_t i = 0; i < parts.size(); ++i)
            addAlone(parts[i], starts[i], 0);
        return passes;
    }
    // Parts close together as a whole (the usual case: the pieces of one moving view), where one place
    // to start covers them all. Across gaps the parts are one walk wherever one place covers them all
    // (the strips at the edges of paper moved under a frame).
    Pass all;
    for (const Rect& part : parts)
        all.add(part);
    const bool tryAll = all.close() || acrossGaps;
    // Apart as a whole (a long view turned aslant, or a hand and read-outs far from it): the parts in
    // groups close together, each group with one place that covers all of it where there is one. A
    // group that no one place covers goes part by part.
    std::vector<Pass> groups = takeRoom();
    const HandBack groupsBack{groups};
    groups.reserve(parts.size());
    for (const Rect& part : parts) {
        auto group =
            std::find_if(groups.begin(), groups.end(), [&](const Pass& g) { return g.closeTo(part); });
        if (group == groups.end()) {
            groups.emplace_back();
            group = groups.end() - 1;
        }
        group->add(part);
    }
    // The whole and the groups are looked up in one walk of the tree, and the parts of the groups that
    // no one place covers in one more.
    lookedUp.clear();
    if (tryAll)
        lookedUp.push_back(all.box);
    for (const Pass& group : groups)
        lookedUp.push_back(group.box);
    starts.resize(lookedUp.size());
    coveringsOf(lookedUp.data(), lookedUp.size(), starts.data());
    if (tryAll && starts.front().view) {
        all.covering = starts.front();
        passes.push_back(std::move(all));
        return passes;
    }
    const Covering* groupStarts = starts.data() + (tryAll ? 1 : 0);
    lookedUp.clear();
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (groups[g].pixels.size() > 1 && !groupStarts[g].view)
            lookedUp.insert(lookedUp.end(), groups[g].pixels.begin(), groups[g].pixels.end());
    partStarts.resize(lookedUp.size());
    if (!lookedUp.empty())
        coveringsOf(lookedUp.data(), lookedUp.size(), partStarts.data());
    std::size_t nextPart = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        Pass& group = groups[g];
        if (group.pixels.size() == 1) {
            // Its box is its part.
            addAlone(group.pixels.front(), groupStarts[g], passes.size());
            continue;
        }
        if (groupStarts[g].view) {
            group.covering = groupStarts[g];
            passes.push_back(std::move(group));
            continue;
        }
        const std::size_t first = passes.size();
        for (const Rect& part : group.pixels)
            addAlone(part, partStarts[nextPart++], first);
    }
    // Passes that start at the same place and touch one another (the groups along a long string
    // swinging aslant) are painted in one walk: between them lies nothing that the walk would draw
    // for nothing, and each walk of the tree costs more than its pixels.
    for (std::size_t i = 0; i < passes.size(); ++i)
        for (std::size_t j = i + 1; j < passes.size();) {
            Pass& a = passes[i];
            const Pass& b = passes[j];
            if (a.covering == b.covering && (acrossGaps || a.box.insetBy(-1, -1).intersects(b.box))) {
                for (const Rect& part : b.pixels)
                    a.add(part);
                passes.erase(passes.begin() + std::ptrdiff_t(j));
                // What the grown pass touches now may lie among those already passed over.
                j = i + 1;
            } else {
                ++j;
            }
        }
    return passes;
}

} // namespace

// --- a frame in which only a live image has changed ----------------------------------------------------
//
// Most frames of a tool with a needle turn the needle and nothing else: a live image view inside a
// rasterizing view whose copy of what lies beneath it is opaque. Such a frame is painted here from that
// copy, the image turned over it and the pictures above it, pixel for pixel as the walk through the
// tree paints it, without the walk or any cairo state. What it needs is found once, with the help of the
// tree, and kept while every change that is marked is a change of that view alone (its own changes
// cannot move anything else); any other mark, or a whole repaint, drops it.

namespace {

// A matrix followed by a view's placement, with cairo's own arithmetic: the bits come out as those of
// the walk's matrix, which the turned image's samples depend on.
cairo_matrix_t followedBy(const cairo_matrix_t& ctm, const AffineTransform& t) {
    const cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_matrix_t result;
    cairo_matrix_multiply(&result, &m, &ctm);
    return result;
}

AffineTransform fromCairo(const cairo_matrix_t& m) {
    return AffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

bool onWholePixel(double v) {
    return std::abs(v - std::round(v)) < 1e-6;
}

// std::lround's value, without a call into the maths library where the value is in range: rectangles
// are turned into pixels dozens of times a frame.
int nearestWholeInt(double v) {
    return std::abs(v) < 1e9 ? int(graphics::detail::roundedHalfAway(v)) : int(std::lround(v));
}

graphics::PixelRect pixelRect(const Rect& r) {
    const int x = nearestWholeInt(r.x()), y = nearestWholeInt(r.y());
    return {x, y, nearestWholeInt(r.maxX()) - x, nearestWholeInt(r.maxY()) - y};
}

graphics::PixelRect intersected(const graphics::PixelRect& a, const graphics::PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool isEmpty(const graphics::PixelRect& r) {
    return r.width <= 0 || r.height <= 0;
}

// Adds to the parts the pixels of `r` that none of them covers yet, in rectangles: a dragged hand's
// line marks its strip across the hand's own part, whose pixels are then painted once, not twice.
// `pieces` and `cut` are room for the pieces as they are cut.
void addUncovered(std::vector<graphics::PixelRect>& parts, const graphics::PixelRect& r,
                  std::vector<graphics::PixelRect>& pieces, std::vector<graphics::PixelRect>& cut) {
    pieces.assign(1, r);
    for (const graphics::PixelRect& part : parts) {
        cut.clear();
        for (const graphics::PixelRect& p : pieces) {
            const graphics::PixelRect o = intersected(p, part);
            if (isEmpty(o)) {
                cut.push_back(p);
                continue;
            }
            // The bands above and below the covered box, and its sides between them.
            const int pBottom = p.y + p.height, oBottom = o.y + o.height;
            const int pRight = p.x + p.width, oRight = o.x + o.width;
            if (o.y > p.y)
                cut.push_back({p.x, p.y, p.width, o.y - p.y});
            if (oBottom < pBottom)
                cut.push_back({p.x, oBottom, p.width, pBottom - oBottom});
            if (o.x > p.x)
                cut.push_back({p.x, o.y, o.x - p.x, o.height});
            if (oRight < pRight)
                cut.push_back({oRight, o.y, pRight - oRight, o.height});
        }
        pieces.swap(cut);
        if (pieces.empty())
            return;
    }
    parts.insert(parts.end(), pieces.begin(), pieces.end());
}

bool contains(const graphics::PixelRect& outer, const graphics::PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The pixels a view and its descendants may touch (window points to pixels), with a margin for the
// smoothing of edges and the reach of filters.
graphics::PixelRect reachInPixels(const Rect& drawn, double scale) {
    const int x0 = int(std::floor(drawn.minX() * scale)) - 2, y0 = int(std::floor(drawn.minY() * scale)) - 2;
    return {x0, y0, int(std::ceil(drawn.maxX() * scale)) + 2 - x0,
            int(std::ceil(drawn.maxY() * scale)) + 2 - y0};
}

// The picture (flushed), its pixel (0, 0) on the box's corner, at the alpha (0 to 255) over the part of
// the target.
void compositeUpright(cairo_surface_t* image, const graphics::PixelRect& box, const graphics::PixelRect& part,
                      int alpha, const graphics::detail::TargetPixels& target) {
    const int stride = cairo_image_surface_get_stride(image);
    const auto* data = cairo_image_surface_get_data(image);
    if (alpha >= 255) {
        graphics::detail::compositeOverRows(
            data + std::ptrdiff_t(part.y - box.y) * stride + std::ptrdiff_t(part.x - box.x) * 4, stride,
            target.data + std::ptrdiff_t(part.y) * target.stride + std::ptrdiff_t(part.x) * 4, target.stride,
            part.width, part.height);
        return;
    }
    for (int y = part.y; y < part.y + part.height; ++y)
        graphics::detail::compositeOverAtAlpha(
            reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y - box.y) * stride) +
                (part.x - box.x),
            reinterpret_cast<std::uint32_t*>(target.data + std::ptrdiff_t(y) * target.stride) + part.x,
            part.width, alpha);
}

// The copy's pixels, its pixel (0, 0) at (x, y) in the target, over the part of the target.
void copyFrom(cairo_surface_t* copy, int x, int y, const graphics::PixelRect& r,
              const graphics::detail::TargetPixels& target) {
    const int stride = cairo_image_surface_get_stride(copy), targetStride = target.stride;
    // One step of each stride from row to row.
    const unsigned char* from = cairo_image_surface_get_data(copy) + std::ptrdiff_t(r.y - y) * stride +
                                std::ptrdiff_t(r.x - x) * 4;
    unsigned char* to = target.data + std::ptrdiff_t(r.y) * targetStride + std::ptrdiff_t(r.x) * 4;
    const std::size_t bytes = std::size_t(r.width) * 4;
    for (int rows = r.height; rows > 0; --rows, from += stride, to += targetStride)
        std::memcpy(to, from, bytes);
}

// The layers' pictures blended over the part of the target, in order, where they hold anything; a long
// run of one pixel (a hand's glass) as that pixel.
template <typename Layers>
void blendLayers(const Layers& layers, const graphics::PixelRect& r,
                 const graphics::detail::TargetPixels& target) {
    const int partX0 = r.x, partX1 = r.x + r.width, targetStride = target.stride;
    for (const auto& layer : layers) {
        const auto* picture = layer.picture;
        const graphics::detail::PixelSpans& spans = picture->spans;
        const int stride = cairo_image_surface_get_stride(picture->surface);
        const int layerX = layer.x;
        const int y0 = std::max(r.y, layer.y);
        const int y1 = std::min(r.y + r.height, layer.y + spans.rows());
        if (y1 <= y0)
            continue;
        // Each row of the picture and of the target: one step of their strides from row to row.
        const unsigned char* from = cairo_image_surface_get_data(picture->surface) +
                                    std::ptrdiff_t(y0 - layer.y) * stride;
        unsigned char* to = target.data + std::ptrdiff_t(y0) * targetStride;
        for (int y = y0; y < y1; ++y, from += stride, to += targetStride) {
            const int row = y - layer.y;
            for (const auto *span = spans.begin(row), *end = spans.end(row); span != end; ++span) {
                const int x0 = std::max(partX0, layerX + span->x0), x1 = std::min(partX1, layerX + span->x1);
                if (x1 <= x0)
                    continue;
                if (span->pixel)
                    graphics::detail::compositeSpanOver(*span, x0 - layerX, x1 - layerX,
                                                        reinterpret_cast<const std::uint32_t*>(from),
                                                        reinterpret_cast<std::uint32_t*>(to), -layerX);
                else
                    graphics::detail::compositeOver(reinterpret_cast<const std::uint32_t*>(from) + (x0 - layerX),
                                                    reinterpret_cast<std::uint32_t*>(to) + x0, x1 - x0);
            }
        }
    }
}

} // namespace

struct Renderer::LiveImageFrame {
    const Window* window = nullptr;
    cairo_surface_t* surface = nullptr;
    double scale = 0;
    std::weak_ptr<View> live;
    // The views that show pictures on the live view's way down (outermost first) with the pictures
    // they held: the frame serves only while they hold the same.
    std::vector<std::pair<std::weak_ptr<View>, std::shared_ptr<detail::RasterCache>>> rasters;
    // The walk's matrix for the live view's superview; and, as the rasterizing view tests whether the
    // live view reaches a repaint, its matrix and the placements of the views between.
    cairo_matrix_t toSuperview{};
    AffineTransform toRaster, between;
    // What lies beneath the live view, its pixel (0, 0) at (underX, underY) in the window.
    cairo_surface_t* under = nullptr;
    int underX = 0, underY = 0;
    // Where a repaint starts from that copy (it is opaque there and nothing before the live view
    // reaches in); the clip of the views on the live view's way down; what must not be repainted here,
    // as something drawn after the live view, other than the pictures below, may reach in.
    graphics::PixelRect fromUnder, liveClip;
    std::vector<graphics::PixelRect> blocked;
    // For each of `blocked`, the live view of the innermost picture-showing view that reaches there, drawn
    // after the live view, and how many of `layers` are drawn before it; null for any other.
    std::vector<const View*> blockedBy;
    std::vector<std::size_t> blockedLayers;
    // Those of `blocked` that views drawn live in pictures reach (empty where one draws nothing), with
    // each one's view: a live view moves while nothing else does, and where it reaches is looked at
    // again in every frame that the frame is kept for (refreshMovingBlocked).
    std::vector<std::pair<std::size_t, std::weak_ptr<View>>> movingBlocked;
    // What the window's places stood at, their live views' moves left out, when the frame was found.
    std::uint64_t placeStamp = 0;
    // The pictures drawn after the live view, in drawing order, with their places in the window; and
    // those laid over the copy beneath it before it.
    struct Layer {
        const detail::RasterCache::Picture* picture;
        int x, y;
    };
    std::vector<Layer> layers, beneath;
    // Live views drawn just before the live view with nothing between (a hand's line beneath it), in
    // the same place in the tree, that fill rectangles without smoothing: filled here where they reach.
    std::vector<std::weak_ptr<View>> followers;
    // A live view fading upright is drawn into a group that is laid on at its alpha: what the group
    // holds, kept while the view draws the same image in the same place, and its box in the window.
    graphics::Image faded, fadedImage;
    cairo_matrix_t fadedMatrix{};
    Rect fadedRect;
    graphics::PixelRect fadedBox;

    // Holds nothing, as a frame made afresh, but keeps the room of its lists.
    void empty() {
        auto keptRasters = std::move(rasters);
        auto keptBlocked = std::move(blocked);
        auto keptBlockedBy = std::move(blockedBy);
        auto keptBlockedLayers = std::move(blockedLayers);
        auto keptMovingBlocked = std::move(movingBlocked);
        auto keptLayers = std::move(layers), keptBeneath = std::move(beneath);
        auto keptFollowers = std::move(followers);
        *this = LiveImageFrame();
        keptRasters.clear();
        keptBlocked.clear();
        keptBlockedBy.clear();
        keptBlockedLayers.clear();
        keptMovingBlocked.clear();
        keptLayers.clear();
        keptBeneath.clear();
        keptFollowers.clear();
        rasters = std::move(keptRasters);
        blocked = std::move(keptBlocked);
        blockedBy = std::move(keptBlockedBy);
        blockedLayers = std::move(keptBlockedLayers);
        movingBlocked = std::move(keptMovingBlocked);
        layers = std::move(keptLayers);
        beneath = std::move(keptBeneath);
        followers = std::move(keptFollowers);
    }
};

std::unique_ptr<Renderer::LiveImageFrame> Renderer::sLiveImageFrame;
std::vector<std::unique_ptr<Renderer::LiveImageFrame>> Renderer::sLiveTextFrames;

bool Renderer::keepFaded(LiveImageFrame& frame, View& live, const cairo_matrix_t& ctm,
                         const graphics::Image& image, const Rect& rect) {
    const cairo_matrix_t& kept = frame.fadedMatrix;
    if (frame.faded && frame.fadedImage.surface() == image.surface() && frame.fadedRect == rect &&
        kept.xx == ctm.xx && kept.yy == ctm.yy && kept.x0 == ctm.x0 && kept.y0 == ctm.y0)
        return true;
    frame.faded = {};
    const Rect box = fromCairo(ctm).applyToRect(live.presentationBounds());
    const int x0 = int(std::floor(box.minX())) - 1, y0 = int(std::floor(box.minY())) - 1;
    const graphics::PixelRect pixels{x0, y0, int(std::ceil(box.maxX())) + 1 - x0,
                                     int(std::ceil(box.maxY())) + 1 - y0};
    graphics::Image picture = graphics::Image::create(pixels.width, pixels.height, 1);
    if (!picture)
        return false;
    // The view drawn as the walk draws it into its group, the group's pixels on the window's.
    cairo_t* cr = cairo_create(picture.surface());
    cairo_matrix_t toPicture = ctm;
    toPicture.x0 -= x0;
    toPicture.y0 -= y0;
    cairo_set_matrix(cr, &toPicture);
    {
        graphics::Context context(cr, frame.scale);
        drawContent(context, live);
    }
    cairo_destroy(cr);
    cairo_surface_flush(picture.surface());
    frame.faded = std::move(picture);
    frame.fadedImage = image;
    frame.fadedMatrix = ctm;
    frame.fadedRect = rect;
    frame.fadedBox = pixels;
    return true;
}

namespace {
std::uint64_t gLiveImageFramesPainted = 0;
std::uint64_t gLiveImagePartsPainted = 0;
// The view alone marked in the last frames whose way down was looked for in vain.
std::weak_ptr<View> gNoLiveImageFrame;
// The view first named by the marks of a frame that others marked as well, whose way down was looked
// for in vain: not looked for again until the whole window is painted.
std::weak_ptr<View> gNoLiveImageBeside;

// Where views are drawn in the window, as the look for a frame's copy beneath the movers and for its
// read-outs' values asks it, for the same views again and again (a mover, the screens that lie over it
// or beside a value): nothing moves while a frame is planned, and each is worked out once. Kept only
// while a frame plans (FrameDrawnRects), and empty past it.
struct DrawnRects {
    bool planning = false;
    std::vector<std::pair<const View*, Rect>> known;
    Rect of(const View& view) {
        if (!planning)
            return view.drawnRectInWindow();
        for (const auto& [v, r] : known)
            if (v == &view)
                return r;
        const Rect r = view.drawnRectInWindow();
        known.emplace_back(&view, r);
        return r;
    }
};
DrawnRects gDrawnRects;
// Where a view may touch pixels as the walk draws it now; empty where it draws nothing.
graphics::PixelRect reachOf(const View& view, double scale) {
    const Rect drawn = gDrawnRects.of(view);
    return drawn.isEmpty() ? graphics::PixelRect{} : reachInPixels(drawn, scale);
}
struct FrameDrawnRects {
    FrameDrawnRects() { gDrawnRects.planning = true; }
    ~FrameDrawnRects() { end(); }
    void end() {
        gDrawnRects.planning = false;
        gDrawnRects.known.clear();
    }
};
} // namespace

std::uint64_t Renderer::liveImageFramesPainted() {
    return gLiveImageFramesPainted;
}

std::uint64_t Renderer::liveImagePartsPainted() {
    return gLiveImagePartsPainted;
}

namespace {

// A view on the way down from the window to a live view, with its matrix to the device and the clip of
// the views above it (device pixels), and whether it shows pictures there.
struct WayStep {
    View* view;
    cairo_matrix_t ctm;
    Rect clip;
    bool pictures;
};
const Rect kNoClip(-1e9, -1e9, 2e9, 2e9);

// The way down from the window to the live view's superview, as the walk takes it, into `steps`; that
// superview's matrix to the device, the clip of all the views on the way, and whether the live view is
// drawn among pictures. False where the walk must draw it: out of the window, a hidden, faded, masked or
// turning view on the way, or a clip off whole pixels.
bool wayDown(const Window& window, const View& live, double scale, std::vector<WayStep>& steps,
             cairo_matrix_t& ctm, Rect& clip, bool& inPicture) {
    // The tree holds the views while it is drawn; the list keeps its room.
    static std::vector<View*> way;
    way.clear();
    for (View* v = live.superviewPointer(); v; v = v->superviewPointer())
        way.push_back(v);
    if (way.empty() || way.back() != &window)
        return false;
    std::reverse(way.begin(), way.end());
    steps.clear();
    cairo_matrix_init_scale(&ctm, scale, scale);
    clip = kNoClip;
    inPicture = false;
    for (std::size_t i = 1; i < way.size(); ++i) {
        View& view = *way[i];
        const auto* p = view.presentation();
        // Anything seen through a group, a mask or a turning card is left to the walk.
        if (view.isHidden() || view.presentationAlpha() != 1 || view.maskImage() || (p && p->flip))
            return false;
        const AffineTransform m = placement(view, view.presentationBounds());
        if (m.determinant() == 0)
            return false;
        ctm = followedBy(ctm, m);
        if (view.drawsLiveInRasterizedAncestor())
            inPicture = false;
        const bool pictures = view.shouldRasterize() && !inPicture;
        inPicture = inPicture || pictures;
        steps.push_back({&view, ctm, clip, pictures});
        if (view.clipsToBounds()) {
            // Only clips on whole pixels keep the repaint's pixels as the walk's.
            if (quarterTurnsOf(ctm) < 0)
                return false;
            const Rect box = deviceBox(snappedToQuarterTurn(ctm), view.presentationBounds());
            if (!onWholePixel(box.minX()) || !onWholePixel(box.minY()) || !onWholePixel(box.maxX()) ||
                !onWholePixel(box.maxY()))
                return false;
            clip = clip.intersection(box);
            if (clip.isEmpty())
                return false;
        }
    }
    return true;
}

graphics::PixelRect clipInPixels(const Rect& clip) {
    return clip == kNoClip ? graphics::PixelRect{-(1 << 29), -(1 << 29), 1 << 30, 1 << 30} : pixelRect(clip);
}

} // namespace

std::unique_ptr<Renderer::LiveImageFrame>
Renderer::findLiveImageFrame(Window& window, cairo_surface_t* surface, double scale, View& live,
                             std::unique_ptr<LiveImageFrame> room) {
    if (!live.drawsLiveInRasterizedAncestor() ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return {};
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
    if (offsetX != 0 || offsetY != 0)
        return {};
    // Looked for in every frame of a drag, for each read-out: the tree holds the views while it is
    // drawn, and the list keeps its room.
    static std::vector<WayStep> steps;
    cairo_matrix_t ctm;
    Rect clip;
    bool inPicture = false;
    if (!wayDown(window, live, scale, steps, ctm, clip, inPicture))
        return {};
    if (!inPicture)
        return {};
    std::unique_ptr<LiveImageFrame> frame = std::move(room);
    if (frame)
        frame->empty();
    else
        frame = std::make_unique<LiveImageFrame>();
    frame->window = &window;
    frame->surface = surface;
    frame->scale = scale;
    frame->placeStamp = LayerContext::current().placeStampBesideLiveMoves();
    frame->live = live.weak_from_this();
    frame->toSuperview = ctm;
    frame->liveClip = clipInPixels(clip);
    // The views that show pictures, innermost first: each draws the next one in (or the live view) as
    // one of its live views.
    View* next = &live;
    // Each picture-showing view's pictures above, innermost first; the lists keep their room.
    static std::vector<std::vector<LiveImageFrame::Layer>> layers;
    std::size_t groups = 0;
    bool innermost = true;
    std::size_t outermost = steps.size();
    for (std::size_t i = steps.size(); i-- > 0;) {
        const WayStep& step = steps[i];
        if (!step.pictures)
            continue;
        View& raster = *step.view;
        const std::shared_ptr<detail::RasterCache> cache = raster.mRasterCache;
        const int turns = quarterTurnsOf(step.ctm);
        if (!cache || turns < 0)
            return {};
        const Rect bounds = raster.presentationBounds();
        const Rect box = deviceBox(snappedToQuarterTurn(step.ctm), bounds);
        const double px = pixelHolding(box.x()), py = pixelHolding(box.y());
        if (!cache->fits(stretchOf(step.ctm.xx, step.ctm.yx), turns, bounds, box.x() - px, box.y() - py))
            return {};
        std::size_t k = 0;
        while (k < cache->live.size() && cache->live[k].view.lock().get() != next)
            ++k;
        if (k >= cache->live.size())
            return {};
        // Live views drawn after it, and, beneath the live view, those drawn before it: a repaint they
        // reach is left to the walk; but those that follow it are drawn along.
        std::size_t followFrom = k;
        std::vector<graphics::Rect> rects;
        graphics::Color color;
        while (innermost && followFrom > 0) {
            const auto other = cache->live[followFrom - 1].view.lock();
            if (!other || other->superviewPointer() != live.superviewPointer() ||
                followFrom >= cache->pictures.size() || cache->pictures[followFrom].surface ||
                !other->drawsAliasedRects(rects, color))
                break;
            --followFrom;
        }
        // The pictures drawn between the live view and the one after it.
        std::size_t laidBetween = 0;
        for (std::size_t j = 0; j < cache->live.size(); ++j) {
            laidBetween += j > k && j < cache->pictures.size() && cache->pictures[j].surface;
            if (auto other = cache->live[j].view.lock(); other && innermost && j >= followFrom && j < k)
                frame->followers.push_back(other);
            else if (other && (j > k || (innermost && j < k))) {
                frame->movingBlocked.emplace_back(frame->blocked.size(), other);
                frame->blocked.push_back(reachOf(*other, scale));
                frame->blockedBy.push_back(innermost && j > k ? other.get() : nullptr);
                frame->blockedLayers.push_back(laidBetween);
            }
        }
        if (groups == layers.size())
            layers.emplace_back();
        std::vector<LiveImageFrame::Layer>& group = layers[groups++];
        group.clear();
        for (std::size_t j = k + 1; j < cache->pictures.size(); ++j)
            if (cache->pictures[j].surface)
                group.push_back(
                    {&cache->pictures[j], int(px) + cache->pictures[j].x, int(py) + cache->pictures[j].y});
        if (innermost) {
            // Beneath the first live view lies the first picture alone: it serves as the copy where
            // none was made (no view on the way down clips the live view to a small part). Beneath a
            // later one it does too, with the pictures between them laid over it (a lamp in a row of
            // lamps); the live views between them are blocked above.
            detail::RasterCache::Under first;
            const detail::RasterCache::Under* copy =
                k < cache->under.size() && cache->under[k].surface ? &cache->under[k] : nullptr;
            if (!copy && !cache->pictures.empty() && cache->pictures[0].surface &&
                cache->opaqueX1 > cache->opaqueX0) {
                const auto& picture = cache->pictures[0];
                first = {picture.surface, picture.x,       picture.y,      cache->opaqueX0,
                         cache->opaqueY0, cache->opaqueX1, cache->opaqueY1};
                copy = &first;
                for (std::size_t j = 1; j <= k && j < cache->pictures.size(); ++j)
                    if (cache->pictures[j].surface)
                        frame->beneath.push_back({&cache->pictures[j], int(px) + cache->pictures[j].x,
                                                  int(py) + cache->pictures[j].y});
            }
            if (!copy)
                return {};
            const auto& under = *copy;
            frame->under = under.surface;
            frame->underX = int(px) + under.x;
            frame->underY = int(py) + under.y;
            Rect opaque(px + under.opaqueX0, py + under.opaqueY0, under.opaqueX1 - under.opaqueX0,
                        under.opaqueY1 - under.opaqueY0);
            // Inside the clips above it and its own, as where the walk starts is found.
            opaque = opaque.intersection(step.clip);
            if (raster.clipsToBounds())
                opaque = opaque.intersection(box);
            if (opaque.isEmpty())
                return {};
            frame->fromUnder = pixelRect(opaque);
            frame->toRaster = fromCairo(step.ctm);
            for (const auto& weak : cache->live[k].path) {
                auto view = weak.lock();
                // One faded, hidden or masked on the way is left to the walk, which applies it.
                if (!view || view->isHidden() || view->presentationAlpha() < 1 || view->maskImage())
                    return {};
                frame->between = placement(*view, view->presentationBounds()).concat(frame->between);
            }
        }
        frame->rasters.insert(frame->rasters.begin(), {raster.weak_from_this(), cache});
        innermost = false;
        next = &raster;
        outermost = i;
        // One that is not itself live in another is drawn in the walk as usual.
        if (!raster.drawsLiveInRasterizedAncestor())
            break;
    }
    for (std::size_t g = 0; g < groups; ++g)
        frame->layers.insert(frame->layers.end(), layers[g].begin(), layers[g].end());
    // Everything the walk draws after the outermost of them: the views on the way down from the window
    // (steps[i] is the (i + 1)th), then the live view.
    auto onWay = [&](std::size_t i) -> const View* {
        return i == 0 ? &window : i <= steps.size() ? steps[i - 1].view : &live;
    };
    for (std::size_t i = outermost + 1; i >= 1; --i) {
        const View& above = *onWay(i - 1);
        const View* child = onWay(i);
        bool after = false;
        for (const auto& sub : above.subviews()) {
            if (after)
                if (const Rect drawn = gDrawnRects.of(*sub); !drawn.isEmpty()) {
                    frame->blocked.push_back(reachInPixels(drawn, scale));
                    frame->blockedBy.push_back(nullptr);
                    frame->blockedLayers.push_back(0);
                }
            after = after || sub.get() == child;
        }
    }
    return frame;
}

bool Renderer::holdsPicturesFound(const LiveImageFrame& frame) {
    for (const auto& [weak, cache] : frame.rasters)
        if (auto raster = weak.lock(); !raster || raster->mRasterCache != cache)
            return false;
    return true;
}

bool Renderer::refreshMovingBlocked(LiveImageFrame& frame, bool named) {
    for (auto& [b, weak] : frame.movingBlocked) {
        if (!named && frame.blockedBy[b])
            continue;
        const std::shared_ptr<View> view = weak.lock();
        if (!view)
            return false;
        frame.blocked[b] = reachOf(*view, frame.scale);
    }
    return true;
}

bool Renderer::blocksPart(const LiveImageFrame& frame, std::size_t b, const graphics::PixelRect& r) {
    if (isEmpty(intersected(frame.blocked[b], r)))
        return false;
    for (const auto& [index, weak] : frame.movingBlocked)
        if (index == b) {
            const std::shared_ptr<View> view = weak.lock();
            const double s = frame.scale;
            // As far out as its reach in pixels lies.
            return !view || view->drawnMeets(Rect(r.x / s, r.y / s, r.width / s, r.height / s), 2 / s);
        }
    return true;
}

bool Renderer::servesAsFound(const LiveImageFrame& frame, const Window& window, cairo_surface_t* surface,
                             double scale) {
    return frame.window == &window && frame.surface == surface && frame.scale == scale &&
           frame.placeStamp == LayerContext::current().placeStampBesideLiveMoves() && holdsPicturesFound(frame);
}

bool Renderer::keepLiveImageFrame(std::unique_ptr<LiveImageFrame>& frame, Window& window, cairo_surface_t* surface,
                                  double scale, View& live) {
    if (frame && frame->live.lock().get() == &live && servesAsFound(*frame, window, surface, scale) &&
        refreshMovingBlocked(*frame))
        return true;
    frame = findLiveImageFrame(window, surface, scale, live, std::move(frame));
    return frame != nullptr;
}

bool Renderer::paintLiveImageFrame(Window& window, cairo_surface_t* surface, double scale,
                                   const std::vector<Rect>& parts, bool together) {
    const std::shared_ptr<const View> marker =
        gCachesEnabled && together && !parts.empty() ? LayerContext::current().onlyMarkedBy() : nullptr;
    auto& frame = sLiveImageFrame;
    // Without one view that alone marked the frame, paintLiveImageBeside decides whether the kept
    // frame stays.
    if (!marker) {
        gNoLiveImageFrame.reset();
        return false;
    }
    if (frame && (frame->window != &window || frame->surface != surface || frame->scale != scale ||
                  frame->live.lock() != marker))
        frame.reset();
    const std::shared_ptr<View> live = std::const_pointer_cast<View>(marker);
    // A view fading in or out whose way down was looked for in vain is left to the walk for the rest of
    // the fade, without looking again on every frame of it.
    const bool fading = !live->isHidden() && live->presentationAlpha() > 0 && live->presentationAlpha() < 1;
    if (gNoLiveImageFrame.lock() != live)
        gNoLiveImageFrame.reset();
    else if (fading && !frame)
        return false;
    if (!frame && typeid(*live) == typeid(ImageView))
        frame = findLiveImageFrame(window, surface, scale, *live);
    if (!frame) {
        gNoLiveImageFrame = live;
        return false;
    }
    if (!paintLiveImageParts(surface, parts, together, *live))
        return false;
    ++gLiveImageFramesPainted;
    return true;
}

bool Renderer::paintLiveImageBeside(Window& window, cairo_surface_t* surface, double scale,
                                    const std::vector<Rect>& parts, const std::vector<const View*>& markers,
                                    bool together, bool textsPainted, std::vector<Rect>& rest) {
    auto& frame = sLiveImageFrame;
    std::shared_ptr<View> live = frame ? frame->live.lock() : nullptr;
    // None kept (a hand whose read-outs change with every step it turns): the first view named by the
    // marks, where it is an image drawn live whose way down was not looked for in vain.
    if (!live) {
        frame.reset();
        live = std::const_pointer_cast<View>(LayerContext::current().firstMarkedBy());
        if (!live || typeid(*live) != typeid(ImageView) || gNoLiveImageBeside.lock() == live)
            return false;
    }
    std::vector<Rect> own;
    rest.clear();
    for (std::size_t i = 0; i < parts.size(); ++i)
        (markers[i] == live.get() ? own : rest).push_back(parts[i]);
    // Marked by the live view alone, the frame is painted as a whole or walked, and kept; but where the
    // texts that changed with it are painted already, its parts are painted here as beside them.
    if (rest.empty() && !textsPainted)
        return false;
    // Other views changed as well: what the kept frame knows of them (what they reach, the pictures)
    // is found again, unless only views drawn live moved (read-outs changing with a hand), and kept for
    // the frames after.
    if (own.empty() || !gCachesEnabled || !together ||
        (frame && (frame->window != &window || frame->surface != surface || frame->scale != scale))) {
        frame.reset();
        return false;
    }
    if (!keepLiveImageFrame(frame, window, surface, scale, *live)) {
        gNoLiveImageBeside = live;
        return false;
    }
    if (!paintLiveImageParts(surface, own, together, *live)) {
        frame.reset();
        return false;
    }
    ++gLiveImagePartsPainted;
    return true;
}

bool Renderer::paintLiveImageParts(cairo_surface_t* surface, const std::vector<Rect>& parts, bool together,
                                   View& liveView) {
    auto& frame = sLiveImageFrame;
    const std::shared_ptr<View> live = liveView.shared_from_this();
    if (!holdsPicturesFound(*frame)) {
        frame.reset();
        return false;
    }
    for (const Rect& part : parts) {
        const graphics::PixelRect r = pixelRect(part);
        if (!contains(frame->fromUnder, r))
            return false;
        for (std::size_t b = 0; b < frame->blocked.size(); ++b)
            if (blocksPart(*frame, b, r))
                return false;
    }
    // The live view as it is drawn now: nothing, its images (one, or a stretched image's pieces) turned
    // by a matrix, or its one image upright on whole pixels, one for one, at its alpha (a lamp fading).
    const auto& image = static_cast<const ImageView&>(*live);
    const auto* p = live->presentation();
    const double alpha = live->presentationAlpha();
    bool shown = !live->isHidden() && alpha > 0;
    if (shown && (live->maskImage() || live->backgroundColor() || (p && (p->background || p->flip)) ||
                  !live->subviews().empty() || live->clipsToBounds() || live->shouldRasterize()))
        return false;
    const Rect bounds = live->presentationBounds();
    const AffineTransform m = placement(*live, bounds);
    shown = shown && m.determinant() != 0;
    cairo_matrix_t ctm = shown ? followedBy(frame->toSuperview, m) : cairo_matrix_t{};
    std::array<graphics::Image, 9> drawn;
    std::array<Rect, 9> rects;
    const int listed = shown ? image.drawnImages(fromCairo(ctm), drawn, rects) : 0;
    // As a drawing leaves out an empty image or rectangle.
    int count = 0;
    for (int i = 0; i < listed; ++i)
        if (drawn[i] && !rects[i].isEmpty() && drawn[i].size().width > 0 && drawn[i].size().height > 0) {
            drawn[count] = drawn[i];
            rects[count++] = rects[i];
        }
    shown = shown && count > 0;
    cairo_matrix_t toImage[9]{};
    std::array<graphics::Image, 9> placed;
    Rect reach;
    // Upright and faded (a lamp blinking), it is laid on from what its group holds, at the alpha as
    // pixman sees it.
    bool upright = false;
    int seen = 255;
    if (shown) {
        upright = ctm.xy == 0 && ctm.yx == 0;
        if (upright) {
            if (alpha >= 1 || count != 1 || !keepFaded(*frame, *live, ctm, drawn[0], rects[0]))
                return false;
            seen = int(std::lround(std::clamp(alpha, 0.0, 1.0) * 65535)) >> 8;
        } else {
            for (int i = 0; i < count; ++i) {
                cairo_matrix_t patternMatrix;
                placed[i] = graphics::detail::imageAsDrawn(ctm, drawn[i], rects[i], patternMatrix);
                if (alpha < 1 || !graphics::detail::turnedImageMatrix(ctm, patternMatrix, toImage[i]) ||
                    !graphics::detail::turnedImageFits(placed[i].surface(), CAIRO_FILTER_GOOD, toImage[i]))
                    return false;
            }
        }
        reach = live->drawnRect(m.concat(frame->between).concat(frame->toRaster));
    }
    cairo_matrix_t toUser = ctm;
    if (shown && cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS)
        return false;
    // The views that follow it, as the walk draws them now: their rectangles' corners on the device and
    // their colours.
    thread_local std::vector<graphics::detail::AliasedQuads> followed;
    thread_local std::vector<std::uint32_t> followedPixels;
    thread_local std::vector<Rect> followedRects;
    followedPixels.clear();
    for (const auto& weak : frame->followers) {
        const std::shared_ptr<View> follower = weak.lock();
        if (!follower) {
            frame.reset();
            return false;
        }
        const double followerAlpha = follower->presentationAlpha();
        if (follower->isHidden() || followerAlpha <= 0)
            continue;
        const auto* fp = follower->presentation();
        const std::optional<graphics::Color>& background =
            fp && fp->background ? fp->background : follower->backgroundColor();
        graphics::Color color;
        if (followerAlpha < 1 || follower->maskImage() ||
            (background && (background->isPattern() || background->alpha > 0)) || (fp && fp->flip) ||
            !follower->subviews().empty() || follower->clipsToBounds() || follower->shouldRasterize() ||
            !follower->drawsAliasedRects(followedRects, color) || color.isPattern() || color.alpha < 1)
            return false;
        const AffineTransform placed = placement(*follower, follower->presentationBounds());
        if (placed.determinant() == 0)
            continue;
        if (followed.size() <= followedPixels.size())
            followed.emplace_back();
        if (!graphics::detail::aliasedQuads(followedBy(frame->toSuperview, placed), followedRects.data(),
                                            int(followedRects.size()), followed[followedPixels.size()]))
            return false;
        followedPixels.push_back(graphics::detail::opaquePixel(color.red, color.green, color.blue));
    }

    cairo_surface_flush(surface);
    for (int i = 0; shown && !upright && i < count; ++i)
        cairo_surface_flush(placed[i].surface());
    const graphics::detail::TargetPixels target{
        cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
        cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface)};
    const graphics::PixelRect whole{0, 0, target.width, target.height};
    // The same passes as the walk's: whether the live view is drawn in one depends on its box.
    const Covering start{frame->window, 0};
    const auto fromStart = [&](const Rect*, std::size_t count, Covering* found) {
        std::fill(found, found + count, start);
    };
    std::vector<Pass> passes = groupedParts(parts, together, fromStart);
    const HandBack passesBack{passes};
    // The parts' pixels, each pixel in one rectangle only, with the live view's share of each and
    // whether the live view is drawn there: a turned hand's pieces overlap where they were and where they
    // are, and the pixels they share are painted once, not once for each. A pixel goes with the last part
    // that holds it, which painted it last when the parts were painted one after another.
    thread_local std::vector<std::pair<graphics::PixelRect, bool>> marked;
    thread_local std::vector<graphics::PixelRect> pixels, clips, pieces, cut;
    thread_local std::vector<char> liveIn;
    marked.clear();
    pixels.clear();
    clips.clear();
    liveIn.clear();
    for (const Pass& pass : passes) {
        bool drawLive = shown && reach.insetBy(-1, -1).intersects(pass.box);
        if (drawLive) {
            // As the walk draws the view only where the clip's box in its own coordinates meets its bounds.
            const graphics::PixelRect clipBox = intersected(pixelRect(pass.box), frame->liveClip);
            const Rect seen =
                fromCairo(toUser).applyToRect(Rect(clipBox.x, clipBox.y, clipBox.width, clipBox.height));
            drawLive = !isEmpty(clipBox) && !bounds.intersection(seen).isEmpty();
        }
        for (const Rect& part : pass.pixels)
            if (const graphics::PixelRect r = intersected(pixelRect(part), whole); !isEmpty(r))
                marked.emplace_back(r, drawLive);
    }
    for (auto at = marked.rbegin(); at != marked.rend(); ++at) {
        const std::size_t from = pixels.size();
        addUncovered(pixels, at->first, pieces, cut);
        for (std::size_t k = from; k < pixels.size(); ++k) {
            clips.push_back(intersected(pixels[k], frame->liveClip));
            liveIn.push_back(at->second && !isEmpty(clips.back()));
        }
    }
    // Each rectangle is painted beneath the live view first; then each turned image is laid over all of
    // them at once, its matrix and box worked out once instead of for every part; then the pictures
    // above. The rectangles share no pixel: each is painted as the walk paints it however the others
    // are painted around it.
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        const graphics::PixelRect& r = pixels[k];
        const graphics::PixelRect& clipped = clips[k];
        copyFrom(frame->under, frame->underX, frame->underY, r, target);
        blendLayers(frame->beneath, r, target);
        for (std::size_t i = 0; i < followedPixels.size(); ++i)
            if (const graphics::PixelRect reached = intersected(clipped, followed[i].box); !isEmpty(reached))
                graphics::detail::fillAliasedQuads(followed[i], followedPixels[i], target.data, target.stride,
                                                   0, 0, &reached, 1);
        if (!upright)
            continue;
        if (liveIn[k])
            compositeUpright(frame->faded.surface(), frame->fadedBox, intersected(clipped, frame->fadedBox),
                             seen, target);
        blendLayers(frame->layers, r, target);
    }
    if (!upright) {
        // The shares where the live view is drawn, in place of the list of all.
        std::size_t kept = 0;
        for (std::size_t k = 0; k < clips.size(); ++k)
            if (liveIn[k])
                clips[kept++] = clips[k];
        for (int i = 0; kept > 0 && i < count; ++i)
            if (!graphics::detail::compositeShiftedImage(placed[i].surface(), CAIRO_FILTER_GOOD, toImage[i],
                                                         target, clips.data(), int(kept)))
                graphics::detail::compositeTurnedImage(placed[i].surface(), CAIRO_FILTER_GOOD, toImage[i],
                                                       target, clips.data(), int(kept));
        for (const graphics::PixelRect& r : pixels)
            blendLayers(frame->layers, r, target);
    }
    cairo_surface_mark_dirty(surface);
    live->mNeedsDisplay = false;
    for (const auto& weak : frame->followers)
        if (const auto follower = weak.lock())
            follower->mNeedsDisplay = false;
    return true;
}

// --- the backdrop beneath moving views --------------------------------------------------------------
//
// While a hand is dragged over a still scale, a frame marks where the hand and its line were and are,
// and the walk would draw the scale's pictures again there, under them. The window names its movers
// (Window::keepBackdropBeneath): a copy of the window as it is drawn without them is kept, and a part
// that the movers alone marked is that copy with the movers' pictures laid over it, pixel for pixel as
// the walk lays them. The copy follows the rest of the window: a part that anything else marked is
// walked as usual and then copied into it (drawn again without the movers where they reach).
// Movers whose pictures cannot be laid on so (not kept as one picture on whole pixels, faded, seen
// through a mask), and parts that something drawn after the first of them reaches, are walked.

namespace {
std::uint64_t gBackdropPartsPainted = 0;

struct Backdrop {
    const Window* window = nullptr;
    double scale = 0;
    int width = 0, height = 0;
    std::vector<const View*> movers;
    cairo_surface_t* surface = nullptr;
    ~Backdrop() {
        if (surface)
            cairo_surface_destroy(surface);
    }
};
std::unique_ptr<Backdrop> gBackdrop;

// What planning a frame over the copy works with, emptied after each frame and kept for the next: a
// drag's frames allocate none of it.
struct BackdropScratch {
    std::vector<std::shared_ptr<View>> movers;
    std::vector<const View*> named;
    std::vector<View*> way;
    std::vector<graphics::PixelRect> later;
    std::vector<Rect> walked;
    std::vector<const View*> walkedMarkers;
    // A part's pieces that no part before it covers, as they are cut.
    std::vector<graphics::PixelRect> pieces, cut;
    // The pieces of a movers' part that something drawn after them reaches, and where drawing them starts.
    std::vector<graphics::PixelRect> reached, othersReach;
    std::vector<Rect> reachedAreas;
    std::vector<Covering> reachedFrom;
    // The views drawn after the first mover whose reach `later` lists, one for each.
    std::vector<const View*> laterViews;
    // The pixels each of them draws in: as `later`, without its margin where the view shows pictures.
    std::vector<graphics::PixelRect> laterDrawn;
    // Holds no view past the planning.
    void clear() {
        movers.clear();
        named.clear();
        way.clear();
        later.clear();
        laterViews.clear();
        laterDrawn.clear();
        walked.clear();
        walkedMarkers.clear();
    }
};
BackdropScratch gBackdropScratch;

// The parts (pixels) of the frame painted as a glowing label drawn live over the kept pictures beneath it
// (paintLiveTextParts): what lies beneath the label is opaque there, and nothing drawn after it reaches
// in, so a mover drawn before it is hidden there and none drawn after it shows: the window's pixels
// there are those without the movers.
std::vector<graphics::PixelRect> gLiveTextPainted;

// Paints the window's parts (whole pixels; all of it when there are none) into the target with the
// movers left out.
void paintWithout(Window& window, cairo_surface_t* target, double scale, const std::vector<Rect>& parts,
                  const std::vector<const View*>& movers) {
    gBackdropSkips = &movers;
    const Rect box = parts.empty() ? Rect(0, 0, cairo_image_surface_get_width(target),
                                          cairo_image_surface_get_height(target))
                                   : parts.front();
    paintPass(window, target, scale, parts.data(), parts.size(),
              parts.size() == 1 ? coveringInWindow(window, box, scale) : Covering{});
    gBackdropSkips = nullptr;
    cairo_surface_flush(target);
}

void copyPixels(cairo_surface_t* from, cairo_surface_t* to, const graphics::PixelRect& r) {
    const int fromStride = cairo_image_surface_get_stride(from),
              toStride = cairo_image_surface_get_stride(to);
    const unsigned char* source = cairo_image_surface_get_data(from);
    unsigned char* target = cairo_image_surface_get_data(to);
    for (int y = r.y; y < r.y + r.height; ++y)
        std::memcpy(target + std::ptrdiff_t(y) * toStride + std::ptrdiff_t(r.x) * 4,
                    source + std::ptrdiff_t(y) * fromStride + std::ptrdiff_t(r.x) * 4,
                    std::size_t(r.width) * 4);
    cairo_surface_mark_dirty(to);
}
} // namespace

struct Renderer::BackdropPlan {
    // A mover's one picture where the walk lays it (device pixels), inside the clips on its way down.
    struct Laid {
        // Held for the frame: the walk between the plan and the painting must not free the picture.
        std::shared_ptr<detail::RasterCache> cache;
        const detail::RasterCache::Picture* picture = nullptr;
        int x = 0, y = 0;
        graphics::PixelRect clip;
    };
    std::vector<Laid> laid;
    // Parts painted from the copy, and parts that other views marked, to copy in after the walk.
    std::vector<graphics::PixelRect> own, others;
    // Parts of the first mover alone where something drawn after it is opaque: the copy as it is.
    std::vector<graphics::PixelRect> hidden;
    // What the movers reach now (pixels): a part of the others there is drawn again without them.
    std::vector<graphics::PixelRect> moverReach;

    // Empties the plan, keeping its room for the next frame; the pictures are no longer held.
    void clear() {
        laid.clear();
        own.clear();
        others.clear();
        hidden.clear();
        moverReach.clear();
    }
};

std::uint64_t Renderer::walksPainted() {
    return gWalksPainted;
}

std::uint64_t Renderer::backdropPartsPainted() {
    return gBackdropPartsPainted;
}

void Renderer::releaseBackdrop() {
    gBackdrop.reset();
}

bool Renderer::planBackdrop(Window& window, cairo_surface_t* surface, double scale, std::vector<Rect>& parts,
                            std::vector<const View*>& markers, BackdropPlan& plan) {
    BackdropScratch& scratch = gBackdropScratch;
    struct Release {
        BackdropScratch& scratch;
        ~Release() { scratch.clear(); }
    } release{scratch};
    std::vector<std::shared_ptr<View>>& movers = scratch.movers;
    for (const auto& weak : window.backdropMovers())
        if (auto mover = weak.lock(); mover && mover->window() == &window)
            movers.push_back(std::move(mover));
    if (movers.empty() || !gCachesEnabled || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        gBackdrop.reset();
        return false;
    }
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
    if (offsetX != 0 || offsetY != 0)
        return false;
    std::vector<const View*>& named = scratch.named;
    for (const auto& mover : movers)
        named.push_back(mover.get());
    auto isMover = [&](const View* view) {
        return view && std::find(named.begin(), named.end(), view) != named.end();
    };
    const graphics::PixelRect whole{0, 0, cairo_image_surface_get_width(surface),
                                    cairo_image_surface_get_height(surface)};
    // Each mover's picture as the walk would lay it now; what the movers after the first reach.
    std::vector<graphics::PixelRect>& othersReach = scratch.othersReach;
    othersReach.clear();
    for (const auto& mover : movers) {
        if (!mover->drawsLiveInRasterizedAncestor())
            return false;
        const Rect reach = gDrawnRects.of(*mover);
        if (!reach.isEmpty()) {
            plan.moverReach.push_back(reachInPixels(reach, scale));
            if (mover != movers.front())
                othersReach.push_back(plan.moverReach.back());
        }
        std::vector<View*>& way = scratch.way;
        way.clear();
        for (View* v = mover.get(); v && v != &window; v = v->superviewPointer())
            way.push_back(v);
        if (way.empty() || way.back()->superviewPointer() != &window)
            return false;
        std::reverse(way.begin(), way.end());
        cairo_matrix_t ctm;
        cairo_matrix_init_scale(&ctm, scale, scale);
        graphics::PixelRect clip = whole;
        bool shown = true;
        for (View* view : way) {
            const auto* p = view->presentation();
            if (view->isHidden() || view->presentationAlpha() <= 0) {
                shown = false;
                break;
            }
            if (view->presentationAlpha() != 1 || view->maskImage() || (p && p->flip))
                return false;
            const Rect bounds = view->presentationBounds();
            ctm = followedBy(ctm, placement(*view, bounds));
            if (view->clipsToBounds() && view != mover.get()) {
                if (quarterTurnsOf(ctm) < 0)
                    return false;
                const Rect box = deviceBox(snappedToQuarterTurn(ctm), bounds);
                if (!onWholePixel(box.minX()) || !onWholePixel(box.minY()) || !onWholePixel(box.maxX()) ||
                    !onWholePixel(box.maxY()))
                    return false;
                clip = intersected(clip, pixelRect(box));
            }
        }
        if (!shown)
            continue;
        // As drawRasterized shows the mover's pictures: one picture, with no live views of its own.
        const auto* cache = mover->rasterCache();
        const int turns = quarterTurnsOf(ctm);
        if (!mover->shouldRasterize() || !cache || turns < 0 || !cache->live.empty() ||
            cache->pictures.size() != 1)
            return false;
        const Rect bounds = mover->presentationBounds();
        const Rect box = deviceBox(snappedToQuarterTurn(ctm), bounds);
        const double px = pixelHolding(box.x()), py = pixelHolding(box.y());
        if (!cache->fits(stretchOf(ctm.xx, ctm.yx), turns, bounds, box.x() - px, box.y() - py))
            return false;
        const auto& picture = cache->pictures[0];
        if (!picture.surface)
            continue;
        plan.laid.push_back({mover->mRasterCache, &picture, int(px) + picture.x, int(py) + picture.y, clip});
    }
    // What is drawn after the first mover, other than the movers: it lies over them.
    std::vector<graphics::PixelRect>& later = scratch.later;
    for (View *child = movers.front().get(), *parent = child->superviewPointer(); parent;
         child = parent, parent = parent->superviewPointer()) {
        bool after = false;
        for (const auto& sub : parent->subviews()) {
            if (after && !isMover(sub.get()))
                if (const Rect drawn = gDrawnRects.of(*sub); !drawn.isEmpty()) {
                    later.push_back(reachInPixels(drawn, scale));
                    scratch.laterViews.push_back(sub.get());
                    // A view shown from its pictures lights no pixel past its whole ones: no margin.
                    const Rect px = wholePixels(drawn, scale);
                    scratch.laterDrawn.push_back(
                        sub->shouldRasterize() && sub->rasterCache()
                            ? graphics::PixelRect{int(px.x()), int(px.y()), int(px.width()), int(px.height())}
                            : later.back());
                }
            after = after || sub.get() == child;
        }
    }
    std::vector<Rect>& walked = scratch.walked;
    std::vector<const View*>& walkedMarkers = scratch.walkedMarkers;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const graphics::PixelRect r = intersected(pixelRect(parts[i]), whole);
        const View* marker = i < markers.size() ? markers[i] : nullptr;
        if (!isMover(marker)) {
            walked.push_back(parts[i]);
            walkedMarkers.push_back(marker);
            if (!isEmpty(r))
                plan.others.push_back(r);
            continue;
        }
        if (isEmpty(r))
            continue;
        // Only the pixels that something drawn later reaches are walked (a line passing under a read-out's
        // screen, across that screen alone); the rest of the part is painted from the copy.
        std::vector<graphics::PixelRect>& reached = scratch.reached;
        reached.clear();
        for (const graphics::PixelRect& l : scratch.laterDrawn)
            if (const graphics::PixelRect o = intersected(l, r); !isEmpty(o))
                addUncovered(reached, o, scratch.pieces, scratch.cut);
        if (reached.empty()) {
            addUncovered(plan.own, r, scratch.pieces, scratch.cut);
            continue;
        }
        // Where a picture of a view drawn after the first mover is opaque over a piece that no other
        // mover reaches (a line under a read-out's screen), the mover is hidden there: the window shows
        // the copy. The rest is walked.
        std::vector<Rect>& areas = scratch.reachedAreas;
        std::vector<Covering>& from = scratch.reachedFrom;
        areas.clear();
        for (const graphics::PixelRect& o : reached)
            areas.push_back(Rect(o.x, o.y, o.width, o.height));
        from.resize(areas.size());
        const bool alone = marker == movers.front().get();
        if (alone)
            coveringsInWindow(window, areas.data(), areas.size(), from.data(), scale);
        for (std::size_t k = 0; k < areas.size(); ++k) {
            const graphics::PixelRect& o = reached[k];
            const View* cover = alone ? from[k].view : nullptr;
            const bool hidden =
                cover &&
                std::any_of(scratch.laterViews.begin(), scratch.laterViews.end(),
                            [&](const View* l) { return cover == l || cover->isDescendantOfView(l); }) &&
                std::none_of(othersReach.begin(), othersReach.end(),
                             [&](const graphics::PixelRect& m) { return !isEmpty(intersected(m, o)); });
            if (hidden) {
                plan.hidden.push_back(o);
                continue;
            }
            walked.push_back(areas[k]);
            walkedMarkers.push_back(marker);
        }
        const std::size_t cut = reached.size();
        addUncovered(reached, r, scratch.pieces, scratch.cut);
        for (std::size_t k = cut; k < reached.size(); ++k)
            addUncovered(plan.own, reached[k], scratch.pieces, scratch.cut);
    }
    if (plan.own.empty() && plan.hidden.empty()) {
        // Nothing to paint from the copy; a copy kept is brought up to date after the walk.
        plan.laid.clear();
        if (!gBackdrop)
            return false;
    }
    if (!gBackdrop || gBackdrop->window != &window || gBackdrop->scale != scale ||
        gBackdrop->width != whole.width || gBackdrop->height != whole.height || gBackdrop->movers != named) {
        auto fresh = std::make_unique<Backdrop>();
        fresh->window = &window;
        fresh->scale = scale;
        fresh->width = whole.width;
        fresh->height = whole.height;
        fresh->movers = named;
        fresh->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, whole.width, whole.height);
        if (cairo_surface_status(fresh->surface) != CAIRO_STATUS_SUCCESS) {
            gBackdrop.reset();
            return false;
        }
        paintWithout(window, fresh->surface, scale, {}, fresh->movers);
        // What drawing the copy did is not known to have left every view where it was.
        gDrawnRects.known.clear();
        gBackdrop = std::move(fresh);
    }
    // The parts' room is kept for the next frame's walked parts.
    parts.swap(walked);
    markers.swap(walkedMarkers);
    return true;
}

void Renderer::paintBackdropParts(Window& window, cairo_surface_t* surface, double scale,
                                  const BackdropPlan& plan) {
    Backdrop& backdrop = *gBackdrop;
    cairo_surface_flush(surface);
    // The copy follows what the walk drew for the other views: as it is where no mover reaches, drawn
    // again without them where one does.
    for (const graphics::PixelRect& r : plan.others) {
        const bool reached =
            std::any_of(plan.moverReach.begin(), plan.moverReach.end(),
                        [&](const graphics::PixelRect& m) { return !isEmpty(intersected(m, r)); });
        // A read-out's part painted live shows no mover, reached or not.
        const bool live = std::any_of(gLiveTextPainted.begin(), gLiveTextPainted.end(),
                                      [&](const graphics::PixelRect& l) { return contains(l, r); });
        if (reached && !live)
            paintWithout(window, backdrop.surface, scale, {Rect(r.x, r.y, r.width, r.height)},
                         backdrop.movers);
        else
            copyPixels(surface, backdrop.surface, r);
    }
    for (const graphics::PixelRect& r : plan.hidden) {
        copyPixels(backdrop.surface, surface, r);
        ++gBackdropPartsPainted;
    }
    if (plan.own.empty())
        return;
    cairo_surface_flush(backdrop.surface);
    const graphics::detail::TargetPixels target{
        cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
        cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface)};
    // The pictures blended where they hold something, as the walk shows them (an opaque pixel blended
    // is the pixel itself).
    std::vector<LiveImageFrame::Layer> layer(1);
    for (const graphics::PixelRect& r : plan.own) {
        copyPixels(backdrop.surface, surface, r);
        for (const auto& laid : plan.laid) {
            const graphics::PixelRect clipped = intersected(r, laid.clip);
            if (isEmpty(clipped))
                continue;
            layer[0] = {laid.picture, laid.x, laid.y};
            blendLayers(layer, clipped, target);
        }
        ++gBackdropPartsPainted;
    }
    cairo_surface_mark_dirty(surface);
}

// --- views that lay their own pixels, drawn live over kept pictures ------------------------------------
//
// A seismograph's paper moves on at every frame beneath the pictures over it (the bezel's ends, the
// glass's edge, the axis picture, the lamp), and the window repaints those where the paper moved under
// them. The paper, the trace and the lamp are the live views of one rasterizing view, and each lays what
// it draws straight into the window's pixels (View::paintLivePixels): a part is painted as the walk paints
// it, from the copy beneath the first of them, then each of them in drawing order with the pictures
// between them laid over, without a walk through the tree. What lies beneath and above them, where each
// is placed and what clips it are found once and kept while no view but they is placed anew
// (LayerContext::placeStampBesideLiveMoves) and the pictures stay.

namespace {
std::uint64_t gLiveViewPartsPainted = 0;

// The view and its subviews as the walk draws them through the clip (device pixels), its superview placed
// by `toSuperview`: nothing where it is hidden; each laid on by itself where nothing but its own drawing
// shows (no group, mask, background or clip of its own). `cr` draws into the window's pixels, made when
// first wanted.
bool paintLiveView(View& view, const cairo_matrix_t& toSuperview, const graphics::PixelRect& clip,
                   cairo_surface_t* surface, cairo_t*& cr) {
    if (view.isHidden() || view.presentationAlpha() <= 0 || isEmpty(clip))
        return true;
    const auto* p = view.presentation();
    const std::optional<graphics::Color>& background = p && p->background ? p->background : view.backgroundColor();
    if (!view.paintsLivePixels() || view.presentationAlpha() < 1 || view.maskImage() ||
        (background && (background->isPattern() || background->alpha > 0)) || (p && p->flip) ||
        view.clipsToBounds() || view.shouldRasterize())
        return false;
    const AffineTransform m = placement(view, view.presentationBounds());
    if (m.determinant() == 0)
        return false;
    if (!cr)
        cr = cairo_create(surface);
    const cairo_matrix_t toDevice = followedBy(toSuperview, m);
    if (!view.paintLivePixels(cr, fromCairo(toDevice), clip))
        return false;
    for (const auto& sub : view.subviews())
        if (!paintLiveView(*sub, toDevice, clip, surface, cr))
            return false;
    return true;
}
} // namespace

struct Renderer::LiveViewFrame {
    // Found for the first live view of the rasterizing view.
    std::unique_ptr<LiveImageFrame> frame;
    // Its live views after the first, in drawing order: where each one's superview is placed on the
    // device and what clips it, how many of the frame's layers are drawn before it, and whether it lays
    // its own pixels. Where each is drawn is looked at in every frame: one moves (a lamp) while nothing
    // else does.
    struct Live {
        std::weak_ptr<View> view;
        cairo_matrix_t toSuperview{};
        graphics::PixelRect clip;
        std::size_t layersBefore = 0;
        bool paints = false;
        graphics::PixelRect reach;
    };
    std::vector<Live> live;
};

std::unique_ptr<Renderer::LiveViewFrame> Renderer::sLiveViewFrame;

std::uint64_t Renderer::liveViewPartsPainted() {
    return gLiveViewPartsPainted;
}

void Renderer::paintLiveViewParts(Window& window, cairo_surface_t* surface, double scale,
                                  std::vector<Rect>& parts, std::vector<const View*>& markers) {
    auto& kept = sLiveViewFrame;
    // A frame that a view laying its own pixels marked first: a view drawn live in a picture.
    const std::shared_ptr<View> named =
        gCachesEnabled && markers.size() == parts.size() && !parts.empty()
            ? std::const_pointer_cast<View>(LayerContext::current().firstMarkedBy())
            : nullptr;
    if (!named || !named->paintsLivePixels() || !named->drawsLiveInRasterizedAncestor() ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        kept.reset();
        return;
    }
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
    if (offsetX != 0 || offsetY != 0)
        return;
    // The moves of the live views themselves leave the rest where it was found; the live views after
    // the first are looked at below, each as it is drawn.
    if (kept && (!servesAsFound(*kept->frame, window, surface, scale) || !refreshMovingBlocked(*kept->frame, false)))
        kept.reset();
    if (!kept) {
        auto found = std::make_unique<LiveViewFrame>();
        // From the first live view of the innermost picture-showing view above the one named.
        std::unique_ptr<LiveImageFrame> frame = findLiveImageFrame(window, surface, scale, *named);
        if (!frame || frame->rasters.size() != 1)
            return;
        const detail::RasterCache& cache = *frame->rasters.front().second;
        const std::shared_ptr<View> first = cache.live.empty() ? nullptr : cache.live.front().view.lock();
        if (!first || !first->paintsLivePixels())
            return;
        if (first != named && !(frame = findLiveImageFrame(window, surface, scale, *first)))
            return;
        // Where each live view after it is placed and clipped, found on its own way down; the pictures
        // between them, as the frame's layers list them.
        static std::vector<WayStep> steps;
        std::size_t layers = 0;
        for (std::size_t j = 1; j < cache.live.size(); ++j) {
            layers += j < cache.pictures.size() && cache.pictures[j].surface;
            LiveViewFrame::Live live;
            live.view = cache.live[j].view;
            live.layersBefore = layers;
            Rect clip;
            bool inPicture = false;
            const std::shared_ptr<View> view = live.view.lock();
            live.paints = view && view->paintsLivePixels() &&
                          wayDown(window, *view, scale, steps, live.toSuperview, clip, inPicture) && inPicture;
            if (live.paints)
                live.clip = clipInPixels(clip);
            found->live.push_back(live);
        }
        found->frame = std::move(frame);
        kept = std::move(found);
    }
    for (LiveViewFrame::Live& live : kept->live) {
        const std::shared_ptr<View> view = live.view.lock();
        live.reach = view ? reachOf(*view, scale) : graphics::PixelRect{};
    }
    LiveImageFrame& frame = *kept->frame;
    const std::shared_ptr<View> first = frame.live.lock();
    if (!first) {
        kept.reset();
        return;
    }
    cairo_t* cr = nullptr;
    auto paintView = [&](View& view, const cairo_matrix_t& toSuperview, const graphics::PixelRect& viewClip,
                         const graphics::PixelRect& r) {
        return paintLiveView(view, toSuperview, intersected(r, viewClip), surface, cr);
    };
    const graphics::detail::TargetPixels target{
        cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
        cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface)};
    const graphics::PixelRect whole{0, 0, target.width, target.height};
    std::vector<char> painted(parts.size(), 0);
    bool any = false;
    // Where the first live view is opaque (paper), nothing beneath it shows: the walk starts there too.
    const graphics::PixelRect& clipped = frame.liveClip;
    Rect opaque;
    if (!opaqueCovers(*first, fromCairo(frame.toSuperview),
                      Rect(clipped.x, clipped.y, clipped.width, clipped.height), opaque))
        opaque = {};
    cairo_surface_flush(surface);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const graphics::PixelRect r = intersected(pixelRect(parts[i]), whole);
        if (isEmpty(r) || !contains(frame.fromUnder, r))
            continue;
        // Nothing drawn after the first live view reaches it but live views that lay their own pixels.
        bool reached = false;
        for (std::size_t b = 0; b < frame.blocked.size(); ++b)
            reached = reached || (!frame.blockedBy[b] && !isEmpty(intersected(frame.blocked[b], r)));
        for (const LiveViewFrame::Live& live : kept->live)
            reached = reached || (!live.paints && !isEmpty(intersected(live.reach, r)));
        if (reached)
            continue;
        if (!covers(opaque, Rect(r.x, r.y, r.width, r.height))) {
            copyFrom(frame.under, frame.underX, frame.underY, r, target);
            blendLayers(frame.beneath, r, target);
        }
        bool drawn = paintView(*first, frame.toSuperview, frame.liveClip, r);
        std::size_t laid = 0;
        for (const LiveViewFrame::Live& live : kept->live) {
            if (!drawn)
                break;
            if (isEmpty(intersected(live.reach, r)))
                continue;
            const std::shared_ptr<View> view = live.view.lock();
            if (!view) {
                drawn = false;
                break;
            }
            if (live.layersBefore > laid) {
                blendLayers(std::span(frame.layers).subspan(laid, live.layersBefore - laid), r, target);
                laid = live.layersBefore;
            }
            drawn = paintView(*view, live.toSuperview, live.clip, r);
        }
        if (!drawn)
            continue; // left to the walk, which paints the part over
        blendLayers(std::span(frame.layers).subspan(laid), r, target);
        painted[i] = 1;
    }
    if (cr)
        cairo_destroy(cr);
    cairo_surface_mark_dirty(surface);
    // A part left to the walk is walked together with those it meets, as before: the clip of them all
    // leaves no edge across a stroke where they join, and the walk paints them over.
    for (bool more = true; more;) {
        more = false;
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = 0; painted[i] && j < parts.size(); ++j)
                if (!painted[j] && parts[i].insetBy(-1, -1).intersects(parts[j]))
                    painted[i] = 0, more = true;
    }
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (painted[i]) {
            any = true;
            ++gLiveViewPartsPainted;
        }
    if (!any)
        return;
    first->mNeedsDisplay = false;
    for (const LiveViewFrame::Live& live : kept->live)
        if (const auto view = live.view.lock(); view && live.paints)
            view->mNeedsDisplay = false;
    std::size_t left = 0;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!painted[i]) {
            parts[left] = parts[i];
            markers[left] = markers[i];
            ++left;
        }
    parts.resize(left);
    markers.resize(left);
}

// --- a glowing label drawn live over kept pictures -------------------------------------------------------
//
// A read-out's value changes with every step of a dragged hand: its label, drawn live between the
// pictures of its screen, marks its old and new place and the glow around them. Where the screen's
// picture beneath the label is opaque over such a part and nothing drawn after the label reaches it,
// the walk would paint that picture, the label and the pictures above it, and nothing else: the part is
// painted so here, the picture copied, the label drawn as the walk draws it (its matrix, its clip) and
// the pictures above blended, without a walk through the tree or a look for where to start. What lies
// beneath and above the label is found as for a live image (findLiveImageFrame), and kept while only
// views drawn live move (keepLiveImageFrame): the label's new text, the hand beside it.

namespace {
std::uint64_t gLiveTextPartsPainted = 0;

// A label drawn live that shows its text from its kept pictures, and draws nothing else: no background,
// no subviews, nothing that makes the walk draw it through a group, a mask or pictures of its own.
bool isPlainLiveText(const View& view) {
    const auto* p = view.presentation();
    return typeid(view) == typeid(Label) && static_cast<const Label&>(view).keepsTexts() &&
           !view.isHidden() && view.presentationAlpha() == 1 &&
           !view.maskImage() && !view.backgroundColor() && !(p && (p->background || p->flip)) &&
           view.subviews().empty() && !view.clipsToBounds() && !view.shouldRasterize();
}

// A view whose marks say that only the plain live texts among its subviews changed there (a screen
// whose values change together, their glows overlapping): those texts, in drawing order.
bool holdsLiveTexts(const View& view, std::vector<std::shared_ptr<View>>* texts = nullptr) {
    // One drawn live itself is drawn again by the walk: its own marks may be of its own drawing.
    if (typeid(view) == typeid(Label) || view.drawsLiveInRasterizedAncestor())
        return false;
    bool any = false;
    for (const auto& sub : view.subviews())
        if (sub->drawsLiveInRasterizedAncestor() && isPlainLiveText(*sub)) {
            any = true;
            if (texts)
                texts->push_back(sub);
        }
    return any;
}

// The views under `view` that the addresses name (compared only: a view named may be gone) and are
// shown, each kept in `seen`; those that are plain live texts, or hold them, in `found`.
struct SeenView {
    const View* address;
    std::weak_ptr<View> view;
};
void findNamedViews(View& view, const std::vector<const View*>& named, std::vector<SeenView>& seen,
                    std::vector<std::shared_ptr<View>>& found) {
    for (const auto& sub : view.subviews()) {
        if (sub->isHidden())
            continue;
        if (std::find(named.begin(), named.end(), sub.get()) != named.end()) {
            seen.push_back({sub.get(), sub});
            if (isPlainLiveText(*sub) || holdsLiveTexts(*sub))
                found.push_back(sub);
        }
        findNamedViews(*sub, named, seen, found);
    }
}

// Whether the view is in the window's tree with nothing on its way up hidden: where the walk down from
// the window reaches it.
bool shownInWindow(const View& view, const Window& window) {
    for (const View* v = &view; v != &window; v = v->superviewPointer())
        if (!v || v->isHidden())
            return false;
    return true;
}

// Kept from frame to frame for their room, and emptied after each.
struct LiveTextScratch {
    std::vector<const View*> named;
    std::vector<std::shared_ptr<View>> found;
    std::vector<bool> painted;
    std::vector<std::shared_ptr<View>> texts;
    // The views that the last walk found named, kept weakly across frames: a drag's frames name the
    // same few views, each found again by its address and checked on its way up, not by a walk through
    // the whole tree. (An address names a kept view only while that view lives.)
    std::vector<SeenView> seen;
    void clear() {
        named.clear();
        found.clear();
        painted.clear();
        texts.clear();
    }
};
LiveTextScratch gLiveTextScratch;

// The named views that are plain live texts shown in the window, into `found`.
void findLiveTexts(Window& window, LiveTextScratch& scratch) {
    for (const View* marker : scratch.named) {
        std::shared_ptr<View> view;
        for (const SeenView& seen : scratch.seen)
            if (seen.address == marker) {
                view = seen.view.lock();
                break;
            }
        if (!view) {
            // A view not seen before: the walk finds them all again.
            scratch.found.clear();
            scratch.seen.clear();
            findNamedViews(window, scratch.named, scratch.seen, scratch.found);
            return;
        }
        if (shownInWindow(*view, window) && (isPlainLiveText(*view) || holdsLiveTexts(*view)))
            scratch.found.push_back(std::move(view));
    }
}
} // namespace

std::uint64_t Renderer::liveTextPartsPainted() {
    return gLiveTextPartsPainted;
}

void Renderer::paintLiveTextParts(Window& window, cairo_surface_t* surface, double scale,
                                  std::vector<Rect>& parts, std::vector<const View*>& markers) {
    gLiveTextPainted.clear();
    if (!gCachesEnabled || markers.size() != parts.size() ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return;
    LiveTextScratch& scratch = gLiveTextScratch;
    struct Release {
        LiveTextScratch& scratch;
        ~Release() { scratch.clear(); }
    } release{scratch};
    for (const View* marker : markers)
        if (marker && std::find(scratch.named.begin(), scratch.named.end(), marker) == scratch.named.end())
            scratch.named.push_back(marker);
    if (scratch.named.empty())
        return;
    findLiveTexts(window, scratch);
    if (scratch.found.empty())
        return;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(surface, &offsetX, &offsetY);
    if (offsetX != 0 || offsetY != 0)
        return;
    const graphics::detail::TargetPixels target{
        cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
        cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface)};
    const graphics::PixelRect whole{0, 0, target.width, target.height};
    scratch.painted.assign(parts.size(), false);
    bool flushed = false;
    // Those of texts gone, or found for another window, hold its pictures no longer.
    std::vector<std::unique_ptr<LiveImageFrame>>& frames = sLiveTextFrames;
    std::erase_if(frames, [&](const auto& f) {
        return !f || f->live.expired() || f->window != &window || f->surface != surface;
    });
    for (const auto& marker : scratch.found) {
        // The texts drawn where it marked, the first drawn first: a label, or a screen's labels.
        std::vector<std::shared_ptr<View>>& texts = scratch.texts;
        texts.clear();
        if (typeid(*marker) == typeid(Label))
            texts.push_back(marker);
        else if (!holdsLiveTexts(*marker, &texts))
            continue;
        // Each first text's frame is kept: a read-out changes its value with every step of a drag.
        auto at = std::find_if(frames.begin(), frames.end(),
                               [&](const auto& f) { return f && f->live.lock() == texts[0]; });
        if (at == frames.end())
            at = frames.insert(frames.end(), nullptr);
        std::unique_ptr<LiveImageFrame>& frame = *at;
        if (!keepLiveImageFrame(frame, window, surface, scale, *texts[0]))
            continue;
        // Each text as the walk draws it: the picture of its text that the label shows, where the
        // rasterizing view finds that it reaches the part and the part holds what it lights.
        auto drawText = [&](View& text, const graphics::PixelRect& r) {
            const AffineTransform m = placement(text, text.presentationBounds());
            const cairo_matrix_t ctm = followedBy(frame->toSuperview, m);
            cairo_matrix_t toUser = ctm;
            cairo_surface_t* picture = nullptr;
            int x = 0, y = 0;
            if (m.determinant() == 0 || cairo_matrix_invert(&toUser) != CAIRO_STATUS_SUCCESS ||
                !static_cast<Label&>(text).keptTextAt(ctm, scale, picture, x, y))
                return false;
            if (!picture)
                return true;
            cairo_surface_flush(picture);
            const graphics::PixelRect box{x, y, cairo_image_surface_get_width(picture),
                                          cairo_image_surface_get_height(picture)};
            const Rect reach = text.drawnRect(m.concat(frame->between).concat(frame->toRaster));
            if (const graphics::PixelRect clip = intersected(r, frame->liveClip);
                !isEmpty(clip) && reach.insetBy(-1, -1).intersects(Rect(r.x, r.y, r.width, r.height)) &&
                fromCairo(toUser)
                    .applyToRect(Rect(clip.x, clip.y, clip.width, clip.height))
                    .intersects(text.drawnBounds()))
                compositeUpright(picture, box, intersected(clip, box), 255, target);
            return true;
        };
        // Reached by nothing drawn after the first text but the texts themselves, with no picture
        // between them.
        auto reachedByOthers = [&](const graphics::PixelRect& r) {
            for (std::size_t b = 0; b < frame->blocked.size(); ++b)
                if (blocksPart(*frame, b, r) &&
                    std::none_of(texts.begin() + 1, texts.end(),
                                 [&](const auto& t) { return t.get() == frame->blockedBy[b]; }))
                    return true;
            return false;
        };
        bool drawable = true, any = false;
        for (std::size_t i = 0; drawable && i < parts.size(); ++i) {
            if (markers[i] != marker.get())
                continue;
            const graphics::PixelRect r = intersected(pixelRect(parts[i]), whole);
            if (isEmpty(r) || !contains(frame->fromUnder, r) || reachedByOthers(r))
                continue;
            if (!flushed) {
                cairo_surface_flush(surface);
                flushed = true;
            }
            copyFrom(frame->under, frame->underX, frame->underY, r, target);
            blendLayers(frame->beneath, r, target);
            // The texts in drawing order, each over the pictures drawn before it.
            std::size_t laid = 0;
            for (const auto& text : texts) {
                std::size_t before = laid;
                bool listed = text == texts[0];
                for (std::size_t b = 0; b < frame->blocked.size(); ++b)
                    if (frame->blockedBy[b] == text.get() && !isEmpty(frame->blocked[b])) {
                        before = frame->blockedLayers[b];
                        listed = true;
                    }
                // One drawn elsewhere (not found after the first among the live views) is left to the walk.
                drawable = drawable && listed;
                if (before > laid) {
                    blendLayers(std::span(frame->layers).subspan(laid, before - laid), r, target);
                    laid = before;
                }
                drawable = drawable && drawText(*text, r);
            }
            if (!drawable)
                continue; // left to the walk, which paints the part over
            blendLayers(std::span(frame->layers).subspan(laid), r, target);
            scratch.painted[i] = true;
            any = true;
            gLiveTextPainted.push_back(r);
            ++gLiveTextPartsPainted;
        }
        if (any)
            for (const auto& text : texts)
                text->mNeedsDisplay = false;
    }
    if (!flushed)
        return;
    cairo_surface_mark_dirty(surface);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!scratch.painted[i]) {
            parts[kept] = parts[i];
            markers[kept] = markers[i];
            ++kept;
        }
    parts.resize(kept);
    markers.resize(kept);
}

void Renderer::renderWindow(Window& window, cairo_surface_t* surface, double scale, const Rect& area) {
    renderWindow(window, surface, scale, area.isEmpty() ? std::vector<Rect>{} : std::vector<Rect>{area},
                 true);
}

void Renderer::renderWindow(Window& window, cairo_surface_t* surface, double scale,
                            const std::vector<Rect>& areas, bool together,
                            const std::vector<const View*>* markers, bool acrossGaps) {
    struct LetGoOfSpare {
        ~LetGoOfSpare() { gSpareRaster.release(); }
    } letGo;
    if (areas.empty()) {
        sLiveImageFrame.reset();
        sLiveTextFrames.clear();
        sLiveViewFrame.reset();
        gNoLiveImageFrame.reset();
        gNoLiveImageBeside.reset();
        gBackdrop.reset();
        // A kept opaque picture over the whole window (a screen flashing over everything) spares what
        // lies beneath it, as it does a part.
        const Rect all(0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
        paintPass(window, surface, scale, nullptr, 0, coveringInWindow(window, all, scale));
        cairo_surface_flush(surface);
        return;
    }
    // Kept from frame to frame for their room, and emptied after each: none holds a view or a picture
    // past its frame.
    static std::vector<Rect> parts;
    static std::vector<const View*> partMarkers;
    static BackdropPlan backdrop;
    struct Empty {
        ~Empty() {
            parts.clear();
            partMarkers.clear();
            backdrop.clear();
        }
    } empty;
    const auto inWindow = [&](const Rect* boxes, std::size_t count, Covering* found) {
        coveringsInWindow(window, boxes, count, found, scale);
    };
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (!areas[i].isEmpty()) {
            parts.push_back(wholePixels(areas[i], scale));
            partMarkers.push_back(markers && i < markers->size() ? (*markers)[i] : nullptr);
        }
    // Parts that the backdrop movers alone marked are painted from the copy beneath them, after the
    // walk has painted the rest; a frame of a needle alone is then none of the live image's.
    FrameDrawnRects planning;
    if (together && markers && planBackdrop(window, surface, scale, parts, partMarkers, backdrop)) {
        sLiveImageFrame.reset();
        gNoLiveImageFrame.reset();
        paintLiveTextParts(window, surface, scale, parts, partMarkers);
        // The walk's drawings are no part of the plan: what it asks is worked out afresh.
        planning.end();
        std::vector<Pass> passes = groupedParts(parts, together, inWindow, acrossGaps);
        const HandBack passesBack{passes};
        for (const Pass& pass : passes)
            paintPass(window, surface, scale, pass.pixels.begin(), pass.pixels.size(), pass.covering);
        paintBackdropParts(window, surface, scale, backdrop);
        cairo_surface_flush(surface);
        return;
    }
    planning.end();
    // Walked without the copy following it: it is made again when next wanted.
    gBackdrop.reset();
    if (paintLiveImageFrame(window, surface, scale, parts, together)) {
        cairo_surface_flush(surface);
        return;
    }
    const std::size_t marked = parts.size();
    if (together && markers)
        paintLiveTextParts(window, surface, scale, parts, partMarkers);
    const bool textsPainted = parts.size() < marked;
    if (together && markers)
        paintLiveViewParts(window, surface, scale, parts, partMarkers);
    // A level's frame (read-outs and graph changed with the needle): the needle's parts as a frame of
    // the needle alone paints them, the rest by the walk.
    if (std::vector<Rect> rest;
        paintLiveImageBeside(window, surface, scale, parts, partMarkers, together, textsPainted, rest))
        parts = std::move(rest);
    if (parts.empty()) {
        cairo_surface_flush(surface);
        return;
    }
    std::vector<Pass> passes = groupedParts(parts, together, inWindow, acrossGaps);
    const HandBack passesBack{passes};
    for (const Pass& pass : passes)
        paintPass(window, surface, scale, pass.pixels.begin(), pass.pixels.size(), pass.covering);
    cairo_surface_flush(surface);
}

} // namespace ui
