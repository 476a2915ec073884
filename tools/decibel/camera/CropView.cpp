#include "tools/decibel/camera/CropView.h"

#include "platform/graphics/Context.h"

#include <cmath>

void CropView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(graphics::Color::clear());
    setOpaque(false);
    setUserInteractionEnabled(false);
}

void CropView::drawRect(graphics::Context& context, const graphics::Rect&) {
    const double w = bounds().width(), h = bounds().height();
    const double side = std::trunc(w);
    const double band = std::trunc((h - side) / 2);
    // Transparent elsewhere: the view has no background, and clearing would punch through the photo
    // drawn below it on the same surface.
    context.setFillColor(graphics::Color(0, 0, 0, 0.5));
    context.fillRect({0, 0, side, band});
    context.fillRect({0, h - band, side, band});
    context.setStrokeColor(graphics::Color::white());
    context.setLineWidth(1);
    context.strokeRect({0, band, side, side});
}
