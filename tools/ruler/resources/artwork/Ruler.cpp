// Artwork of the ruler: the hand that slides along the strip, the strip's groove and holes, and the
// rotate and reset buttons of its button row.
#include "resources/generator/Artwork.h"

#include <cmath>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// A cursor of smoked glass across the strip, with a hairline down its middle (the measuring edge)
// and a ridged grip at either end.
artwork::Registration sHand({"ruler_hand", {44, 200}, [](Context& c, Size s) {
                                 const Rect body(4, 2, s.width - 8, s.height - 4);
                                 c.beginPath();
                                 c.addRoundedRect(body, 9);
                                 c.setFillColor(Color(0.75, 0.82, 0.9, 0.22));
                                 c.fillPath();
                                 c.beginPath();
                                 c.addRoundedRect(body.insetBy(0.75, 0.75), 8.5);
                                 c.setLineWidth(1.5);
                                 c.setStrokeColor(Color::white(0.7));
                                 c.strokePath();
                                 // The grips: dark pads with three ridges each.
                                 for (double top : {8.0, s.height - 38}) {
                                     const Rect pad(9, top, s.width - 18, 30);
                                     c.beginPath();
                                     c.addRoundedRect(pad, 5);
                                     c.setFillColor(Color::fromHex("2b2f35"));
                                     c.fillPath();
                                     c.setStrokeColor(Color::white(0.35));
                                     c.setLineWidth(1);
                                     for (int i = 0; i < 3; ++i) {
                                         const double y = top + 8.5 + 7 * i;
                                         c.strokeLine({pad.minX() + 5, y}, {pad.maxX() - 5, y});
                                     }
                                 }
                                 // The measuring line.
                                 c.setStrokeColor(Color::fromHex("ec5c40"));
                                 c.setLineWidth(1.5);
                                 c.strokeLine({s.width / 2, 40}, {s.width / 2, s.height - 40});
                             }});

// The groove along the middle of the strip; it is stretched along the page.
artwork::Registration sDitch({"tile_ditch", {8, 10}, [](Context& c, Size s) {
                                  c.drawLinearGradient({{0, Color::black(0.55)},
                                                        {0.5, Color::black(0.25)},
                                                        {0.85, Color::white(0.08)},
                                                        {1, Color::white(0.18)}},
                                                       {0, 0}, {0, s.height}, graphics::GradientExtend::None);
                              }});

// One hole of the two bands beside the groove; repeated along the page.
artwork::Registration sHole({"tile_hole", {12, 8}, [](Context& c, Size s) {
                                 const Rect hole(s.width / 2 - 2.5, s.height / 2 - 2.5, 5, 5);
                                 c.setFillColor(Color::white(0.12));
                                 c.fillEllipseInRect(hole.offsetBy(0, 0.7));
                                 c.setFillColor(Color::fromHex("1d1f23"));
                                 c.fillEllipseInRect(hole);
                             }});

void drawRing(Context& c, Rect r, bool pressed) {
    c.setStrokeColor(Color::white(pressed ? 0.5 : 0.85));
    c.setFillColor(Color::white(pressed ? 0.5 : 0.85));
    c.setLineWidth(1.8);
    c.strokeEllipseInRect(Rect(r.midX() - 12, r.midY() - 12, 24, 24));
    c.setLineWidth(1.6);
}

// Rotate: a half-turn arrow, the ruler's direction reversed.
void drawRotate(Context& c, Rect r, bool pressed) {
    drawRing(c, r, pressed);
    const Point m{r.midX(), r.midY()};
    c.beginPath();
    c.addArc(m, 6, 3.6, 3.6 + 4.4, false);
    c.strokePath();
    const Point tip{m.x + 6 * std::cos(8.0), m.y + 6 * std::sin(8.0)};
    c.beginPath();
    c.moveTo({tip.x - 3.5, tip.y - 1});
    c.lineTo({tip.x + 1.5, tip.y - 3.5});
    c.lineTo({tip.x + 1, tip.y + 2.5});
    c.closePath();
    c.fillPath();
}
artwork::Registration sRotate({"button_rotate", {36, 72}, [](Context& c, Size s) {
                                   drawRotate(c, Rect(0, 0, s.width, s.height / 2), false);
                                   drawRotate(c, Rect(0, s.height / 2, s.width, s.height / 2), true);
                               }});

// Reset: back to the start, a bar with an arrow pointing at it.
void drawReset(Context& c, Rect r, bool pressed) {
    drawRing(c, r, pressed);
    const Point m{r.midX(), r.midY()};
    c.strokeLine({m.x - 6, m.y - 6}, {m.x - 6, m.y + 6});
    c.strokeLine({m.x - 3, m.y}, {m.x + 6, m.y});
    c.beginPath();
    c.moveTo({m.x - 4, m.y});
    c.lineTo({m.x + 1, m.y - 4});
    c.lineTo({m.x + 1, m.y + 4});
    c.closePath();
    c.fillPath();
}
artwork::Registration sReset({"button_reset", {36, 72}, [](Context& c, Size s) {
                                  drawReset(c, Rect(0, 0, s.width, s.height / 2), false);
                                  drawReset(c, Rect(0, s.height / 2, s.width, s.height / 2), true);
                              }});

} // namespace
