#include "platform/graphics/TextGlow.h"

#include "platform/graphics/Context.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <vector>

namespace graphics {

namespace {

// One box pass along a line of n values, `step` bytes apart, with a window of 2r + 1; the values
// beyond the ends count as transparent, so the light fades out at the surface's edges.
void boxPass(unsigned char* line, int n, int step, int r, std::vector<int>& scratch) {
    scratch.assign(std::size_t(n), 0);
    for (int i = 0; i < n; ++i)
        scratch[std::size_t(i)] = line[i * step];
    const int window = 2 * r + 1;
    int sum = 0;
    for (int i = 0; i <= std::min(r, n - 1); ++i)
        sum += scratch[std::size_t(i)];
    for (int i = 0; i < n; ++i) {
        line[i * step] = static_cast<unsigned char>((sum + window / 2) / window);
        const int add = i + r + 1, drop = i - r;
        if (add < n)
            sum += scratch[std::size_t(add)];
        if (drop >= 0)
            sum -= scratch[std::size_t(drop)];
    }
}

} // namespace

void blurAlphaPixels(unsigned char* pixels, int width, int height, int stride, double sigma) {
    if (!pixels || width <= 0 || height <= 0 || !(sigma > 0))
        return;
    // Three boxes of width w give a deviation of sqrt(3 (w^2 - 1) / 12) = sigma.
    const int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxPass(pixels + std::ptrdiff_t(y) * stride, width, 1, r, scratch);
        for (int x = 0; x < width; ++x)
            boxPass(pixels + x, height, stride, r, scratch);
    }
}

void drawTextGlow(Context& context, std::string_view text, const Font& font, const Rect& rect,
                  LineBreakMode mode, TextAlignment alignment, const TextGlow& glow) {
    if (text.empty() || !context.isValid() || !(glow.radius > 0) || !(glow.opacity > 0) ||
        rect.width() <= 0 || rect.height() <= 0)
        return;
    // The surface follows the drawing's own scale, so the blur is as fine as the text.
    const AffineTransform t = context.transform();
    const double scale = context.scale() * std::max(1e-3, std::hypot(t.a, t.b));
    const double margin = 2 * glow.radius;
    Context mask =
        Context::bitmap({rect.width() + 2 * margin, rect.height() + 2 * margin}, scale, PixelFormat::A8);
    if (!mask.isValid())
        return;
    mask.setFillColor(Color::white());
    drawText(mask, text, font, {margin, margin, rect.width(), rect.height()}, mode, alignment);
    cairo_surface_t* surface = cairo_get_target(mask.cairo());
    cairo_surface_flush(surface);
    blurAlphaPixels(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                    cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
                    glow.radius / 2 * scale);
    cairo_surface_mark_dirty(surface);
    // The mask is laid down in points, as everything else drawn into the context.
    cairo_surface_set_device_scale(surface, scale, scale);

    context.saveState();
    context.setFillColor(glow.color.withAlpha(glow.color.alpha * std::clamp(glow.opacity, 0.0, 1.0)));
    const double x = rect.x() - margin, y = rect.y() - margin;
    context.fillUsing([surface, x, y](cairo_t* cr) { cairo_mask_surface(cr, surface, x, y); });
    context.restoreState();
}

} // namespace graphics
