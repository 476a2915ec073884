/*
 * Draws one to four note figures, scaled to the view's height, in the view's colour. Both setters
 * store their value and request a redraw. drawRect takes every size as a fraction of h, which is
 * 0.8 of the height, draws the heads and stems first, and then draws the beams, a second beam for
 * four notes and a "3" for three.
 */
#include "tools/metronome/NoteGlyphView.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"

void NoteGlyphView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    setUserInteractionEnabled(false);
}

void NoteGlyphView::setSubdivision(int subdivision) {
    // Out-of-range values are clamped, so 0 draws one note and 6 draws four, matching the cases
    // drawRect handles.
    mSubdivision = std::clamp(subdivision, 1, 4);
    setNeedsDisplay();
}

void NoteGlyphView::setColor(const graphics::Color& color) {
    mColor = color;
    setNeedsDisplay();
}

void NoteGlyphView::drawRect(graphics::Context& c, const graphics::Rect&) {
    const auto b = bounds();
    // Everything in units of the height, so the glyph scales with its view.
    const double h = b.height() * 0.8;
    const double head = h * 0.3;
    const double gap = h * 0.42;
    const int notes = mSubdivision;
    // With a height of 50, h = 40, head = 12 and gap = 16.8, four notes span 3·16.8 + 12 = 62.4
    // points, centred on midX.
    const double width = (notes - 1) * gap + head;
    const double x0 = b.midX() - width / 2;
    const double baseY = b.midY() + h / 2 - head * 0.35;
    // baseY is the line of the heads' centres, and top is where the stems and the upper beam end.
    const double top = baseY - h + head * 0.35;
    c.setFillColor(mColor);
    c.setStrokeColor(mColor);
    c.setLineWidth(std::max(1.0, h * 0.06));
    for (int i = 0; i < notes; ++i) {
        const double x = x0 + i * gap;
        c.saveState();
        c.translate(x + head / 2, baseY);
        // Each head is a flattened ellipse, 0.72 as tall as it is wide, tilted by -0.35 rad about
        // its centre.
        c.rotate(-0.35);
        c.fillEllipseInRect({-head / 2, -head * 0.36, head, head * 0.72});
        c.restoreState();
        // The stem stands at the head's right edge, pulled in by half the line width so it does
        // not stick out past the head.
        const double stemX = x + head - c.lineWidth() / 2 + head * 0.02;
        c.strokeLine({stemX, baseY - head * 0.1}, {stemX, top});
    }
    if (notes > 1) {
        const double beam = h * 0.1;
        const double x1 = x0 + head, x2 = x0 + (notes - 1) * gap + head;
        // The beam spans from the first stem to the last. Four notes get a second beam 1.8 beam
        // heights lower, and three notes get a "3" centred above the beam.
        c.fillRect({x1 - c.lineWidth() / 2, top, x2 - x1 + c.lineWidth() / 2, beam});
        if (notes == 4)
            c.fillRect({x1 - c.lineWidth() / 2, top + beam * 1.8, x2 - x1 + c.lineWidth() / 2, beam});
        if (notes == 3) {
            const graphics::Font font("EurostileLT", h * 0.3);
            const auto t = graphics::measureText("3", font);
            graphics::drawText(c, "3", font, graphics::Point{(x1 + x2) / 2 - t.width / 2, top - t.height});
        }
    }
}
