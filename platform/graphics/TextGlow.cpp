#include "platform/graphics/TextGlow.h"

#include "platform/graphics/Context.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <vector>

namespace graphics {

namespace {

// One box pass along each row, with a window of 2r + 1; the values beyond the ends count as
// transparent, so the light fades out at the surface's edges. `average` holds the rounded mean of
// every possible sum.
void rowPasses(unsigned char* pixels, int width, int height, int stride, int r,
               const std::vector<unsigned char>& average, std::vector<unsigned char>& line) {
    for (int y = 0; y < height; ++y) {
        unsigned char* row = pixels + std::ptrdiff_t(y) * stride;
        line.assign(row, row + width);
        int sum = 0;
        for (int i = 0; i <= std::min(r, width - 1); ++i)
            sum += line[std::size_t(i)];
        for (int i = 0; i < width; ++i) {
            row[i] = average[std::size_t(sum)];
            const int add = i + r + 1, drop = i - r;
            if (add < width)
                sum += line[std::size_t(add)];
            if (drop >= 0)
                sum -= line[std::size_t(drop)];
        }
    }
}

// The same pass down every column, a whole row at a time: the columns' sums run side by side, so the
// pixels are read in the order they lie in memory.
void columnPasses(unsigned char* pixels, int width, int height, int stride, int r,
                  const std::vector<unsigned char>& average, std::vector<unsigned char>& copy,
                  std::vector<int>& sums) {
    const std::size_t w = std::size_t(width);
    copy.resize(w * std::size_t(height));
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels + std::ptrdiff_t(y) * stride, width, copy.data() + w * std::size_t(y));
    sums.assign(w, 0);
    for (int j = 0; j <= std::min(r, height - 1); ++j) {
        const unsigned char* from = copy.data() + w * std::size_t(j);
        for (std::size_t x = 0; x < w; ++x)
            sums[x] += from[x];
    }
    for (int y = 0; y < height; ++y) {
        unsigned char* row = pixels + std::ptrdiff_t(y) * stride;
        for (std::size_t x = 0; x < w; ++x)
            row[x] = average[std::size_t(sums[x])];
        if (const int add = y + r + 1; add < height) {
            const unsigned char* from = copy.data() + w * std::size_t(add);
            for (std::size_t x = 0; x < w; ++x)
                sums[x] += from[x];
        }
        if (const int drop = y - r; drop >= 0) {
            const unsigned char* from = copy.data() + w * std::size_t(drop);
            for (std::size_t x = 0; x < w; ++x)
                sums[x] -= from[x];
        }
    }
}

} // namespace

void blurAlphaPixels(unsigned char* pixels, int width, int height, int stride, double sigma) {
    if (!pixels || width <= 0 || height <= 0 || !(sigma > 0))
        return;
    // Three boxes of width w give a deviation of sqrt(3 (w^2 - 1) / 12) = sigma.
    const int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    const int window = 2 * r + 1;
    std::vector<unsigned char> average(std::size_t(255 * window + 1));
    for (std::size_t sum = 0; sum < average.size(); ++sum)
        average[sum] = static_cast<unsigned char>((int(sum) + window / 2) / window);
    std::vector<unsigned char> line, copy;
    std::vector<int> sums;
    for (int pass = 0; pass < 3; ++pass) {
        rowPasses(pixels, width, height, stride, r, average, line);
        columnPasses(pixels, width, height, stride, r, average, copy, sums);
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
