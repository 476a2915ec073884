// Artwork of the barometer's dial: the face under the scale (which the screen draws over it for the
// chosen unit), the needle that turns about the dial's centre, and the bezel ring with the needle's
// cap on top.
#include "resources/generator/Artwork.h"

#include <cmath>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// A dark glass disc, lighter towards the top, with a faint ring where the scale stands.
artwork::Registration sFace({"barometer_face", {260, 260}, [](Context& c, Size s) {
                                 const Point centre{s.width / 2, s.height / 2};
                                 const double r = s.width / 2 - 1;
                                 c.saveState();
                                 c.beginPath();
                                 c.addArc(centre, r, 0, 2 * M_PI, false);
                                 c.clip();
                                 c.drawRadialGradient({{0, Color::fromHex("1d2430")},
                                                       {0.75, Color::fromHex("121720")},
                                                       {1, Color::fromHex("0b0e13")}},
                                                      Point{centre.x, centre.y - r * 0.35}, 0, centre, r);
                                 c.restoreState();
                                 c.setStrokeColor(Color(109 / 255.0, 160 / 255.0, 226 / 255.0, 0.12));
                                 c.setLineWidth(r * 0.12);
                                 c.beginPath();
                                 c.addArc(centre, r * 0.86, 150 * M_PI / 180, 390 * M_PI / 180, false);
                                 c.strokePath();
                             }});

// The needle: a slim pointer up from the centre, a short counterweight below; the picture's centre is
// the pivot.
artwork::Registration sHand({"barometer_hand", {16, 224}, [](Context& c, Size s) {
                                 const double mid = s.width / 2, pivot = s.height / 2;
                                 c.beginPath();
                                 c.moveTo({mid, 2});
                                 c.lineTo({mid + 2.4, 24});
                                 c.lineTo({mid + 3.2, pivot + 26});
                                 c.lineTo({mid - 3.2, pivot + 26});
                                 c.lineTo({mid - 2.4, 24});
                                 c.closePath();
                                 c.saveState();
                                 c.clip();
                                 c.drawLinearGradient({{0, Color::fromHex("ff8a5c")},
                                                       {0.45, Color::fromHex("ff4d2e")},
                                                       {1, Color::fromHex("7a1d12")}},
                                                      {0, 0}, {0, pivot + 26});
                                 c.restoreState();
                                 c.setFillColor(Color::fromHex("5a1810"));
                                 c.fillEllipseInRect(Rect(mid - 5, pivot + 18, 10, 10));
                             }});

// The bezel: a brushed metal ring around the face, and the cap over the needle's pivot.
artwork::Registration sRing(
    {"barometer_ring", {280, 280}, [](Context& c, Size s) {
         const Point centre{s.width / 2, s.height / 2};
         const double outer = s.width / 2 - 1, inner = 130;
         c.saveState();
         c.beginPath();
         c.addArc(centre, outer, 0, 2 * M_PI, false);
         c.addArc(centre, inner, 2 * M_PI, 0, true);
         c.clip(graphics::FillRule::EvenOdd);
         c.drawLinearGradient(
             {{0, Color::fromHex("a3aab3")}, {0.5, Color::fromHex("50565e")}, {1, Color::fromHex("2b2f34")}},
             {0, 0}, {0, s.height});
         c.restoreState();
         c.setStrokeColor(Color::black(0.75));
         c.setLineWidth(1.5);
         c.strokeEllipseInRect(Rect(centre.x - inner, centre.y - inner, 2 * inner, 2 * inner));
         c.strokeEllipseInRect(Rect(1, 1, s.width - 2, s.height - 2));
         const double cap = 9;
         const Rect hub(centre.x - cap, centre.y - cap, 2 * cap, 2 * cap);
         c.saveState();
         c.beginPath();
         c.addEllipseInRect(hub);
         c.clip();
         c.drawLinearGradient({{0, Color::fromHex("c3c9d0")}, {1, Color::fromHex("3b4046")}}, {0, hub.y()},
                              {0, hub.maxY()});
         c.restoreState();
         c.setStrokeColor(Color::black(0.6));
         c.setLineWidth(1);
         c.strokeEllipseInRect(hub);
     }});

} // namespace
