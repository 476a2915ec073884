#include "tools/decibel/DecibelGridView.h"

#include <cairo.h>

#include <cmath>
#include <string>

#include "common/Dimens.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "platform/graphics/detail/TurnedImage.h"
#include "platform/ui/Renderer.h"

void DecibelGridView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    setUserInteractionEnabled(false);
}

double DecibelGridView::lineY(double h, int d) {
    const double band = (h - 3) / 11;
    return std::round(h - 3 - band * d);
}

void DecibelGridView::drawGrid(graphics::Context& context, graphics::Size size) const {
    const double w = size.width, h = size.height;
    const graphics::Color colour(0.6, 192.0 / 255, 1.0, 0.25);
    context.setStrokeColor(colour);
    context.setLineWidth(1);
    for (int d = 0; d <= 10; ++d) {
        // Half a point off the whole line so that one-point lines cover whole pixels.
        const double y = lineY(h, d) + 0.5;
        context.strokeLine({0, y}, {w, y});
    }
    const graphics::Font font("EurostileLT", dimensInt("DECIBEL_GRAPH_INDEX_FONT_SIZE"));
    context.setFillColor(graphics::Color(0.6, 192.0 / 255, 1.0, 0.65));
    for (int d = 0; d <= 10; ++d) {
        const std::string text = std::to_string(10 * d);
        const graphics::Size t = graphics::measureText(text, font);
        const graphics::Rect box(w - t.width - 3, std::round(h - 3 - (h - 3) / 11 * d - t.height), t.width,
                                 t.height);
        graphics::drawText(context, text, font, box, graphics::LineBreakMode::Clip,
                           graphics::TextAlignment::Right);
    }
}

void DecibelGridView::drawRect(graphics::Context& context, const graphics::Rect&) {
    const graphics::Size size = bounds().size;
    if (size.width <= 0 || size.height <= 0)
        return;
    const double scale = context.scale();
    if (!mPicture || mPictureSize != size || mPicture.scale() != scale) {
        auto offscreen = graphics::Context::bitmap(size, scale);
        if (!offscreen.isValid())
            return;
        drawGrid(offscreen, size);
        mPicture = offscreen.makeImage();
        mPictureSize = size;
        cairo_surface_t* surface = mPicture.surface();
        cairo_surface_flush(surface);
        mSpans = graphics::detail::PixelSpans::of(surface, 0, 0, cairo_image_surface_get_width(surface),
                                                  cairo_image_surface_get_height(surface));
    }
    // Where the picture falls on whole pixels one for one, only its lines and numbers are laid on (most
    // of its rows are clear); elsewhere, and when drawing everything from scratch, it is drawn as an
    // image.
    cairo_t* cr = context.cairo();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double x = bounds().x(), y = bounds().y();
    cairo_user_to_device(cr, &x, &y);
    if (ui::Renderer::cachesEnabled() && context.alpha() >= 1 &&
        context.blendMode() == graphics::BlendMode::Normal && m.xx == scale && m.yy == scale && m.xy == 0 &&
        m.yx == 0 && x == std::floor(x) && y == std::floor(y) && std::abs(x) < 1e6 && std::abs(y) < 1e6) {
        // The clip's rectangles, where the frame keeps them, are not asked of cairo again, and the
        // matrix need not be set aside.
        graphics::detail::KeptClipRects* kept = context.keptClipRects();
        if (const std::vector<graphics::PixelRect>* clip = kept ? kept->of(cr) : nullptr;
            clip && graphics::detail::paintPixelsAt(cr, mPicture.surface(), int(x), int(y), false, &mSpans,
                                                    nullptr, clip, true))
            return;
        cairo_save(cr);
        cairo_identity_matrix(cr);
        const bool painted =
            graphics::detail::paintPixelsAt(cr, mPicture.surface(), int(x), int(y), false, &mSpans);
        cairo_restore(cr);
        if (painted)
            return;
    }
    context.drawImage(mPicture, graphics::Point{bounds().x(), bounds().y()});
}
