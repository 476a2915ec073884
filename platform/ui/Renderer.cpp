#include "platform/ui/Renderer.h"

#include "platform/graphics/Context.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/detail/Presentation.h"
#include "platform/ui/detail/RasterCache.h"

#include <cairo.h>
#include <algorithm>
#include <cmath>
#include <cstdint>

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

void drawFlip(graphics::Context& context, View& view, const detail::FlipState& flip, const Rect& bounds) {
    double theta = flip.progress * M_PI;
    double direction = flip.kind == ViewTransition::FlipFromLeft ? 1 : -1;
    if (theta < M_PI / 2) {
        drawTurnedImage(context, flip.before, bounds, theta, direction);
        return;
    }
    graphics::Image after = Renderer::renderContent(view, context.scale());
    drawTurnedImage(context, after, bounds, theta - M_PI, direction);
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
    std::vector<detail::RasterCache::Live>* live = nullptr;
    std::vector<std::weak_ptr<View>> path;
};
RasterPass* gPass = nullptr;
bool gCachesEnabled = true;

// The picture cut down to the pixels that hold something; an empty picture has no surface.
detail::RasterCache::Picture trimmed(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x)
            if (row[x]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = y + 1;
            }
    }
    if (x1 <= x0 || y1 <= y0) {
        cairo_surface_destroy(surface);
        return {};
    }
    if (x0 == 0 && y0 == 0 && x1 == w && y1 == h)
        return {surface, 0, 0};
    cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
    cairo_t* cr = cairo_create(part);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, -x0, -y0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return {part, x0, y0};
}

// A large rectangle of wholly opaque pixels around the middle of the picture: the run of opaque
// pixels through the middle row, narrowed row by row above and below while it stays wide.
void findOpaqueRect(detail::RasterCache& cache) {
    const auto& first = cache.pictures.empty() ? detail::RasterCache::Picture{} : cache.pictures[0];
    if (!first.surface)
        return;
    cairo_surface_t* surface = first.surface;
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    auto opaque = [&](int x, int y) { return (reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 24) == 0xff; };
    const int cx = w / 2, cy = h / 2;
    if (w == 0 || h == 0 || !opaque(cx, cy))
        return;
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
    cache.opaqueX0 = first.x + x0;
    cache.opaqueY0 = first.y + y0;
    cache.opaqueX1 = first.x + x1;
    cache.opaqueY1 = first.y + y1;
}

// While a repaint skips what an opaque picture hides: the view whose picture begins the drawing.
const View* gSkipUntil = nullptr;

// The topmost view (in drawing order) whose kept opaque picture covers the pixel rectangle, as it is
// placed now: nothing needs drawing beneath it there.
const View* coveringView(View& view, const AffineTransform& toDevice, const Rect& area, Rect clip,
                         bool inPicture) {
    // A mask lets what lies beneath show through wherever it is not opaque.
    if (view.isHidden() || view.presentationAlpha() < 1 || view.maskImage())
        return nullptr;
    // Inside an ancestor's picture a view is not drawn by itself, so drawing cannot start at it.
    if (view.drawsLiveInRasterizedAncestor())
        inPicture = false;
    const Rect bounds = view.presentationBounds();
    AffineTransform m = placement(view, bounds).concat(toDevice);
    if (m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0)
        return nullptr;
    if (view.clipsToBounds())
        clip = clip.intersection(Rect(m.tx + m.a * bounds.x(), m.ty + m.d * bounds.y(), m.a * bounds.width(),
                                      m.d * bounds.height()));
    const View* found = nullptr;
    const detail::RasterCache* cache = view.rasterCache();
    if (!inPicture && view.shouldRasterize() && cache && cache->scale == m.a && m.a == m.d &&
        cache->opaqueX1 > cache->opaqueX0) {
        const double px = std::floor(m.tx + m.a * bounds.x()), py = std::floor(m.ty + m.d * bounds.y());
        const Rect opaque = Rect(px + cache->opaqueX0, py + cache->opaqueY0, cache->opaqueX1 - cache->opaqueX0,
                                 cache->opaqueY1 - cache->opaqueY0)
                                .intersection(clip);
        if (cache->fits(m.a, bounds, m.tx + m.a * bounds.x() - px, m.ty + m.d * bounds.y() - py) &&
            opaque.minX() <= area.minX() && opaque.minY() <= area.minY() && opaque.maxX() >= area.maxX() &&
            opaque.maxY() >= area.maxY())
            found = &view;
    }
    for (auto& sub : view.subviews())
        if (const View* inner = coveringView(*sub, m, area, clip, inPicture || view.shouldRasterize()))
            found = inner;
    return found;
}

} // namespace

namespace detail {

RasterCache::~RasterCache() {
    for (const Picture& picture : pictures)
        if (picture.surface)
            cairo_surface_destroy(picture.surface);
}

bool RasterCache::fits(double s, const graphics::Rect& b, double px, double py) const {
    return scale == s && bounds == b && std::abs(phaseX - px) < 1e-6 && std::abs(phaseY - py) < 1e-6;
}

} // namespace detail

bool Renderer::cachesEnabled() {
    return gCachesEnabled;
}

void Renderer::setCachesEnabled(bool enabled) {
    gCachesEnabled = enabled;
}

bool Renderer::drawRasterized(graphics::Context& context, View& view) {
    if (!gCachesEnabled)
        return false;
    cairo_t* cr = context.cairo();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Pictures are shown pixel for pixel, so only where the view is neither turned nor stretched
    // unevenly; nested rasterizing views draw as usual inside an ancestor's picture.
    if (gPass || m.xy != 0 || m.yx != 0 || m.xx <= 0 || std::abs(m.xx - m.yy) > 1e-9)
        return false;
    const double s = m.xx;
    const Rect bounds = view.presentationBounds();
    const double ox = m.x0 + s * bounds.x(), oy = m.y0 + s * bounds.y();
    const double px = std::floor(ox), py = std::floor(oy);
    const double phaseX = ox - px, phaseY = oy - py;
    // A view that clips is clipped inside its pictures, and the pictures are shown without its clip: a
    // clip edge off whole pixels softens the edge once, as drawing afresh does, and not twice.
    const bool clips = view.clipsToBounds();
    // Held here as well: a live view that changes the tree while drawn must not free what is in use.
    std::shared_ptr<detail::RasterCache> cache = view.mRasterCache;
    if (!cache || !cache->fits(s, bounds, phaseX, phaseY)) {
        auto fresh = std::make_shared<detail::RasterCache>();
        fresh->scale = s;
        fresh->bounds = bounds;
        fresh->phaseX = phaseX;
        fresh->phaseY = phaseY;
        const int w = int(std::ceil(phaseX + bounds.width() * s)), h = int(std::ceil(phaseY + bounds.height() * s));
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
            return false;
        for (int layer = 0;; ++layer) {
            cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            RasterPass pass;
            pass.wanted = layer;
            pass.live = layer == 0 ? &fresh->live : nullptr;
            {
                cairo_t* pcr = cairo_create(picture);
                cairo_translate(pcr, phaseX, phaseY);
                cairo_scale(pcr, s, s);
                cairo_translate(pcr, -bounds.x(), -bounds.y());
                graphics::Context pictureContext(pcr, s);
                if (clips)
                    pictureContext.clipToRect(bounds);
                gPass = &pass;
                drawContent(pictureContext, view);
                gPass = nullptr;
                cairo_destroy(pcr);
            }
            fresh->pictures.push_back(trimmed(picture));
            if (layer == 0)
                findOpaqueRect(*fresh);
            if (layer >= int(fresh->live.size()))
                break;
        }
        cache = fresh;
        view.mRasterCache = std::move(fresh);
    }
    for (std::size_t k = 0; k < cache->pictures.size(); ++k) {
        if (const auto& picture = cache->pictures[k]; picture.surface && !gSkipUntil) {
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, picture.surface, px + picture.x, py + picture.y);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            if (k == 0) {
                // Where the first picture is opaque over the whole repainted part, it is copied, not
                // blended: the same pixels at a fraction of the work.
                double x0, y0, x1, y1;
                cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
                if (x0 >= px + cache->opaqueX0 && y0 >= py + cache->opaqueY0 && x1 <= px + cache->opaqueX1 &&
                    y1 <= py + cache->opaqueY1)
                    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            }
            cairo_paint(cr);
            cairo_restore(cr);
        }
        if (k >= cache->live.size())
            continue;
        auto live = cache->live[k].view.lock();
        if (!live)
            continue;
        context.saveState();
        if (clips)
            context.clipToRect(bounds);
        bool shown = true;
        for (auto& weak : cache->live[k].path) {
            auto between = weak.lock();
            if (!between || between->isHidden() || between->presentationAlpha() <= 0) {
                shown = false;
                break;
            }
            Rect b = between->presentationBounds();
            context.concat(placement(*between, b));
            if (between->clipsToBounds())
                context.clipToRect(b);
        }
        if (shown)
            drawView(context, *live);
        context.restoreState();
    }
    return true;
}

void Renderer::drawView(graphics::Context& context, View& view) {
    if (gSkipUntil == &view)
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
    bool group = alpha < 1;
    if (group)
        cairo_push_group(cr);
    const graphics::Image& mask = view.maskImage();
    if (mask)
        cairo_push_group(cr);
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
    Rect visible = bounds.intersection(Rect(x0, y0, x1 - x0, y1 - y0));
    if (gPass && gPass->layer > gPass->wanted)
        return;
    if (!visible.isEmpty() && !gSkipUntil && (!gPass || gPass->layer == gPass->wanted)) {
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
    return context.makeImage();
}

void Renderer::renderWindow(Window& window, cairo_surface_t* surface, double scale, const Rect& area) {
    cairo_t* cr = cairo_create(surface);
    const View* covering = nullptr;
    if (!area.isEmpty()) {
        // The repainted part is whole pixels: a clip edge through a pixel would blend the new drawing
        // into the old there, and at a scale that puts points between pixels (a zoomed window) each
        // repaint would leave a fainter or darker hairline where it ends.
        const double x0 = std::floor(area.minX() * scale), y0 = std::floor(area.minY() * scale);
        const Rect pixels(x0, y0, std::ceil(area.maxX() * scale) - x0, std::ceil(area.maxY() * scale) - y0);
        cairo_rectangle(cr, pixels.x(), pixels.y(), pixels.width(), pixels.height());
        cairo_clip(cr);
        if (gCachesEnabled) {
            const Rect everything(-1e9, -1e9, 2e9, 2e9);
            for (auto& sub : window.subviews())
                if (const View* found =
                        coveringView(*sub, AffineTransform::scaling(scale, scale), pixels, everything, false))
                    covering = found;
        }
    }
    cairo_scale(cr, scale, scale);
    if (!covering) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    {
        graphics::Context context(cr, scale);
        gSkipUntil = covering;
        drawContent(context, window);
        if (gSkipUntil) {
            // Drawing never reached the covering view after all: the area is drawn whole.
            gSkipUntil = nullptr;
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            cairo_paint(cr);
            cairo_restore(cr);
            drawContent(context, window);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

} // namespace ui
