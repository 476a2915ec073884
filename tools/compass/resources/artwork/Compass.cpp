// Artwork of the compass's screen: the face that turns (a rose with the cardinal letters and a scale
// of degrees), the fixed ring around it, the map button at its centre and the heading mark over the
// top of the dial. The face is drawn with north up; the screen turns it against the heading.
#include "resources/artwork/ArtworkKit.h"
#include "resources/generator/Artwork.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"

#include <cmath>
#include <string>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

const Color kScale = Color::fromHex("9cc2ff");
const Color kNorth = Color::fromHex("ff5a4a");

Point polar(Point centre, double radius, double degrees) {
    const double a = degrees * M_PI / 180;
    return {centre.x + radius * std::sin(a), centre.y - radius * std::cos(a)};
}

void drawCentred(Context& c, const std::string& text, const graphics::Font& font, Point at) {
    const Size t = graphics::measureText(text, font);
    graphics::drawText(c, text, font, Point{at.x - t.width / 2, at.y - t.height / 2});
}

// The face: a dark disc with a tick every 2 degrees, longer every 10, numbers every 30, the
// cardinal letters, and a four-pointed rose whose north point is red.
artwork::Registration sFace(
    {"compass_face", {300, 300}, [](Context& c, Size s) {
         const Point o{s.width / 2, s.height / 2};
         const double r = s.width / 2;
         c.saveState();
         c.beginPath();
         c.addArc(o, r - 2, 0, 2 * M_PI, false);
         c.clip();
         c.drawRadialGradient(
             {{0, Color::fromHex("1d2430")}, {0.8, Color::fromHex("10141b")}, {1, Color::fromHex("07090d")}},
             o, 0, o, r);
         c.restoreState();
         c.setLineCap(graphics::LineCap::Butt);
         for (int d = 0; d < 360; d += 2) {
             const bool major = d % 10 == 0;
             c.setStrokeColor(d == 0 ? kNorth : kScale.withAlpha(major ? 0.95 : 0.5));
             c.setLineWidth(major ? 2 : 1);
             c.strokeLine(polar(o, r - 6, d), polar(o, r - (major ? 20 : 13), d));
         }
         const graphics::Font numbers("EurostileLT-Demi", 11);
         c.setFillColor(kScale.withAlpha(0.85));
         for (int d = 30; d < 360; d += 30)
             if (d % 90)
                 drawCentred(c, std::to_string(d), numbers, polar(o, r - 32, d));
         const graphics::Font letters("EurostileLT-Demi", 22);
         const char* names[] = {"N", "E", "S", "W"};
         for (int i = 0; i < 4; ++i) {
             c.setFillColor(i == 0 ? kNorth : Color::white(0.92));
             drawCentred(c, names[i], letters, polar(o, r - 36, 90 * i));
         }
         // The rose: long points to the cardinal directions, short ones between.
         auto point = [&](double degrees, double length, double width, const Color& light,
                          const Color& shade) {
             const Point tip = polar(o, length, degrees);
             const Point leftFoot = polar(o, width, degrees - 90);
             const Point rightFoot = polar(o, width, degrees + 90);
             c.setFillColor(light);
             c.beginPath();
             c.moveTo(o);
             c.lineTo(leftFoot);
             c.lineTo(tip);
             c.closePath();
             c.fillPath();
             c.setFillColor(shade);
             c.beginPath();
             c.moveTo(o);
             c.lineTo(tip);
             c.lineTo(rightFoot);
             c.closePath();
             c.fillPath();
         };
         for (int d = 45; d < 360; d += 90)
             point(d, r * 0.42, 9, Color::fromHex("58657a"), Color::fromHex("39424f"));
         for (int d = 90; d < 360; d += 90)
             point(d, r * 0.62, 13, Color::fromHex("c9d2df"), Color::fromHex("8e99a8"));
         point(0, r * 0.62, 13, Color::fromHex("ff7b66"), Color::fromHex("c4382a"));
     }});

// The ring: a brushed metal bezel with a lip of light at the top, left open in the middle.
artwork::Registration sRing(
    {"compass_ring", {320, 320}, [](Context& c, Size s) {
         const Point o{s.width / 2, s.height / 2};
         const double outer = s.width / 2 - 1, inner = outer - 12;
         c.saveState();
         c.beginPath();
         c.addArc(o, outer, 0, 2 * M_PI, false);
         c.addArc(o, inner, 0, 2 * M_PI, false);
         c.clip(graphics::FillRule::EvenOdd);
         c.drawLinearGradient(
             {{0, Color::fromHex("b9c0ca")}, {0.5, Color::fromHex("5d646e")}, {1, Color::fromHex("2c3036")}},
             {0, 0}, {0, s.height});
         c.restoreState();
         c.setStrokeColor(Color::black(0.7));
         c.setLineWidth(1);
         c.strokeEllipseInRect(Rect(o.x - outer, o.y - outer, 2 * outer, 2 * outer).insetBy(0.5, 0.5));
         c.strokeEllipseInRect(Rect(o.x - inner, o.y - inner, 2 * inner, 2 * inner).insetBy(-0.5, -0.5));
         c.setStrokeColor(Color::white(0.25));
         c.strokeEllipseInRect(Rect(o.x - inner, o.y - inner, 2 * inner, 2 * inner).insetBy(-1.5, -1.5));
     }});

// The map button over the rose's centre: a round cap with a folded map.
void drawMapButton(Context& c, Rect r, bool pressed) {
    const Point o{r.midX(), r.midY()};
    const Rect disc = artwork::drawRoundKey(c, r, Color::fromHex(pressed ? "454a52" : "8d949e"),
                                            Color::fromHex(pressed ? "25282d" : "383c43"), true);
    const double radius = disc.width() / 2;
    // Three panels of a folded map.
    const double w = radius * 0.9, h = radius * 0.7;
    const double x0 = o.x - w / 2, y0 = o.y - h / 2;
    const Color ink = Color::white(pressed ? 0.55 : 0.9);
    c.setStrokeColor(ink);
    c.setLineWidth(1.6);
    c.setLineJoin(graphics::LineJoin::Round);
    c.beginPath();
    c.moveTo({x0, y0 + 3});
    c.lineTo({x0 + w / 3, y0});
    c.lineTo({x0 + 2 * w / 3, y0 + 3});
    c.lineTo({x0 + w, y0});
    c.lineTo({x0 + w, y0 + h - 3});
    c.lineTo({x0 + 2 * w / 3, y0 + h});
    c.lineTo({x0 + w / 3, y0 + h - 3});
    c.lineTo({x0, y0 + h});
    c.closePath();
    c.strokePath();
    c.strokeLine({x0 + w / 3, y0}, {x0 + w / 3, y0 + h - 3});
    c.strokeLine({x0 + 2 * w / 3, y0 + 3}, {x0 + 2 * w / 3, y0 + h});
    c.setFillColor(kNorth);
    c.fillEllipseInRect(Rect(o.x - 3, o.y - 5, 6, 6));
}

artwork::Registration sMap({"compass_button_map", {56, 112}, [](Context& c, Size s) {
                                artwork::drawTwoStates(c, s, drawMapButton);
                            }});

// The heading mark over the top of the dial: a small plate, a dim triangle and its lit glow.
artwork::Registration sBase({"compass_base_heading", {44, 20}, [](Context& c, Size s) {
                                 c.setFillColor(Color::black(0.45));
                                 c.beginPath();
                                 c.addRoundedRect(Rect(0, 0, s.width, s.height), 5);
                                 c.fillPath();
                             }});
void drawArrow(Context& c, Size s, const Color& colour) {
    c.setFillColor(colour);
    c.beginPath();
    c.moveTo({s.width / 2 - 9, 3});
    c.lineTo({s.width / 2 + 9, 3});
    c.lineTo({s.width / 2, s.height - 2});
    c.closePath();
    c.fillPath();
}
artwork::Registration sDim({"compass_heading_arrow_dim", {44, 20}, [](Context& c, Size s) {
                                drawArrow(c, s, Color::fromHex("5a2a24"));
                            }});
artwork::Registration sGlow({"compass_heading_arrow_glow", {44, 20}, [](Context& c, Size s) {
                                 drawArrow(c, s, kNorth.withAlpha(0.85));
                             }});

} // namespace
