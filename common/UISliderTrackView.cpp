/*
 * Cuts four track pieces from the slider strip once at init and redraws them when asked.
 * updateTrack only marks the view dirty; drawRect then reads the parent slider's value as a
 * fraction, asks layoutForFraction for four rectangles and draws a piece into each.
 */
#include "common/UISliderTrackView.h"

#include "platform/graphics/Context.h"
#include "platform/ui/Slider.h"
#include "common/CS_Extensions.h"

#include <algorithm>
#include <cmath>

using graphics::Rect;

void UISliderTrackView::initWithFrame(const Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(graphics::Color::clear());
    setUserInteractionEnabled(false);
    initImages();
}

void UISliderTrackView::initImages() {
    const graphics::Image strip = CS_Extensions::loadImageWithName("settings_slider.png");
    const double s = strip.size().width, t = strip.size().height;
    auto piece = [&](double x, double width) {
        // Each piece is rounded to whole points. A strip 90 wide gives minHead 0–10, minBody
        // 10–30, maxBody 60–80 and maxHead 80–90.
        return CS_Extensions::imageInRect(strip, {std::round(x), 0, std::round(width), t});
    };
    imgMinHead = piece(0, s / 9);
    imgMinBody = piece(s / 9, 2 * s / 9);
    imgMaxBody = piece(2 * s / 3, 2 * s / 9);
    imgMaxHead = piece(8 * s / 9, s / 9);
}

void UISliderTrackView::updateTrack() {
    setNeedsDisplay();
}

UISliderTrackView::Layout UISliderTrackView::layoutForFraction(double f) const {
    const double headWidth = imgMinHead.size().width, tailWidth = imgMaxHead.size().width;
    const double m = std::trunc(headWidth);
    // m is the inset on each side. For example, bounds 200 wide with heads 10 wide give m = 10,
    // length 180 and body 160. At f = 0.25, minBody spans 20–60, maxBody 60–180 and maxHead
    // 180–190.
    const double length = std::trunc(bounds().width() - 2 * m);
    const double body = length - headWidth - tailWidth;
    Layout layout;
    layout.minHead = {m, 0, headWidth, imgMinHead.size().height};
    layout.minBody = {m + headWidth, 0, f * body, imgMinBody.size().height};
    layout.maxBody = {m + headWidth + f * body, 0, (1 - f) * body, imgMaxBody.size().height};
    layout.maxHead = {m + length - tailWidth, 0, tailWidth, imgMaxHead.size().height};
    return layout;
}

void UISliderTrackView::drawRect(graphics::Context& context, const Rect&) {
    // The value comes from the superview; any other parent leaves the view blank.
    auto slider = std::dynamic_pointer_cast<ui::Slider>(superview());
    if (!slider)
        return;
    const double range = slider->maximumValue() - slider->minimumValue();
    // A range of no width stands at its minimum.
    const double f =
        range > 0 ? std::clamp((slider->value() - slider->minimumValue()) / range, 0.0, 1.0) : 0.0;
    const Layout layout = layoutForFraction(f);
    context.drawImage(imgMinHead, layout.minHead);
    context.drawImage(imgMinBody, layout.minBody);
    context.drawImage(imgMaxBody, layout.maxBody);
    context.drawImage(imgMaxHead, layout.maxHead);
}
