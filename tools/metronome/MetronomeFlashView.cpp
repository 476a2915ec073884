#include "tools/metronome/MetronomeFlashView.h"

#include <algorithm>

#include "platform/graphics/Context.h"

void MetronomeFlashView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    setUserInteractionEnabled(false);
}

void MetronomeFlashView::drawRect(graphics::Context& c, const graphics::Rect&) {
    const auto b = bounds();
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
