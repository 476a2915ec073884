#include "tools/metronome/MetronomeFlashView.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "platform/graphics/Context.h"
#include "platform/graphics/detail/TurnedImage.h"
#include "platform/ui/Renderer.h"

namespace {
void drawGlowLayers(graphics::Context& c, const graphics::Rect& b) {
    const graphics::Point centre{b.width() / 2, b.height() / 2};
    const double radius = std::max(b.width(), b.height()) / 2;
    // The end colour carries on past the circle, so the corners are three-quarters white.
    c.saveState();
    c.setFillColor(graphics::Color(1, 1, 1, 0.75));
    c.fillRect(b);
    c.restoreState();
    c.drawRadialGradient({{0, graphics::Color(1, 1, 1, 1)}, {1, graphics::Color(1, 1, 1, 0.75)}}, centre, 0,
                         centre, radius);
}

// The glow is two layers of paint: at a global alpha below 1 they are blended together first, so that
// the middle is not seen through the wash beneath it.
void drawGlow(graphics::Context& c, const graphics::Rect& b) {
    const double alpha = c.alpha();
    if (alpha >= 1) {
        drawGlowLayers(c, b);
        return;
    }
    cairo_t* cr = c.cairo();
    c.saveState();
    c.setAlpha(1);
    cairo_push_group(cr);
    drawGlowLayers(c, b);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    c.restoreState();
}

bool isWhole(double v) {
    return std::abs(v - std::round(v)) < 1e-9;
}

// The alpha of each pixel of a picture that is white throughout; empty when some pixel is not white.
std::vector<std::uint8_t> whiteCoverage(const graphics::Image& picture) {
    const int w = picture.pixelWidth(), h = picture.pixelHeight();
    std::vector<std::uint8_t> coverage(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(picture.data() + std::ptrdiff_t(y) * picture.stride());
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x], a = p >> 24;
            if (p != (a << 24 | a << 16 | a << 8 | a))
                return {};
            coverage[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint8_t(a);
        }
    }
    return coverage;
}
} // namespace

void MetronomeFlashView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    setUserInteractionEnabled(false);
}

void MetronomeFlashView::drawRect(graphics::Context& c, const graphics::Rect&) {
    const auto b = bounds();
    cairo_matrix_t m;
    cairo_get_matrix(c.cairo(), &m);
    const double s = m.xx;
    // The kept picture is copied pixel for pixel: only where the view's box falls on whole pixels,
    // unturned and evenly scaled; elsewhere the glow is drawn afresh.
    const bool onPixels = ui::Renderer::cachesEnabled() && s > 0 && m.yy == s && m.xy == 0 && m.yx == 0 &&
                          isWhole(m.x0 + s * b.x()) && isWhole(m.y0 + s * b.y()) && isWhole(s * b.width()) &&
                          isWhole(s * b.height());
    if (!onPixels) {
        drawGlow(c, b);
        return;
    }
    if (!mGlow || mGlowScale != s || mGlowSize != b.size) {
        auto picture = graphics::Context::bitmap(b.size, s);
        picture.translate(-b.x(), -b.y());
        drawGlowLayers(picture, b);
        mGlow = picture.takeImage();
        mCoverage = mGlow ? whiteCoverage(mGlow) : std::vector<std::uint8_t>(); 
        mGlowScale = s;
        mGlowSize = b.size;
    }
    if (!mGlow) {
        drawGlow(c, b);
        return;
    }
    // Pixel for pixel, unfiltered and unpadded: the fastest blend there is over the whole screen.
    cairo_t* cr = c.cairo();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    const int x = int(std::lround(m.x0 + s * b.x())), y = int(std::lround(m.y0 + s * b.y()));
    if (!mCoverage.empty() && graphics::detail::paintWhiteAt(cr, mCoverage.data(), mGlow.pixelWidth(),
                                                             mGlow.pixelWidth(), mGlow.pixelHeight(), x, y,
                                                             c.alpha())) {
        cairo_restore(cr);
        return;
    }
    cairo_set_source_surface(cr, mGlow.surface(), x, y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    if (c.alpha() < 1)
        cairo_paint_with_alpha(cr, c.alpha());
    else
        cairo_paint(cr);
    cairo_restore(cr);
}
