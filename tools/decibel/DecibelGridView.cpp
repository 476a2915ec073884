#include "tools/decibel/DecibelGridView.h"

#include <cmath>
#include <string>

#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "common/Dimens.h"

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
    }
    context.drawImage(mPicture, graphics::Point{bounds().x(), bounds().y()});
}
