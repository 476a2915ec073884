// Artwork of the altimeter's dial. The face markings (0 to 9 around, a turn being ten units of the
// decade) cover the decade scaler but for a window at the bottom, through which the scaler shows the
// decade in force: the screen turns the scaler so that its label stands in the window. The hand turns
// about the dial's centre; the rim with the hand's cap lies on top.
#include "resources/generator/Artwork.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"

#include <cmath>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

const Color kInk(109 / 255.0, 160 / 255.0, 226 / 255.0, 1);
constexpr double kDegree = M_PI / 180;
// The window's middle, degrees clockwise from up, and its distance from the centre.
constexpr double kWindowAngle = 180;
constexpr double kWindowRadius = 60;

Point clockwiseFromUp(Point centre, double radius, double degrees) {
    return {centre.x + radius * std::sin(degrees * kDegree), centre.y - radius * std::cos(degrees * kDegree)};
}

// The decades and the scaler's turn that brings each into the window.
struct DecadeLabel {
    const char* text;
    double turn;
};
constexpr DecadeLabel kDecades[] = {{"1", 74.88}, {"10", 56.16}, {"100", 37.44}, {"1k", 18.72}, {"10k", 0}};

artwork::Registration
    sScaler({"altimeter_face_scaler", {260, 260}, [](Context& c, Size s) {
                 const Point centre{s.width / 2, s.height / 2};
                 c.setFillColor(Color::fromHex("0d1117"));
                 c.fillEllipseInRect(Rect(0, 0, s.width, s.height).insetBy(20, 20));
                 const graphics::Font font("EurostileLT-Demi", 9);
                 c.setFillColor(Color::fromHex("ffc940"));
                 for (const auto& decade : kDecades) {
                     const double at = kWindowAngle - decade.turn;
                     const Point p = clockwiseFromUp(centre, kWindowRadius, at);
                     const Size t = graphics::measureText(decade.text, font);
                     c.saveState();
                     c.translate(p.x, p.y);
                     c.rotate(-decade.turn * kDegree);
                     graphics::drawText(c, decade.text, font, Point{-t.width / 2, -t.height / 2});
                     c.restoreState();
                 }
             }});

artwork::Registration sMarkings(
    {"altimeter_face_markings", {260, 260}, [](Context& c, Size s) {
         const Point centre{s.width / 2, s.height / 2};
         const double r = s.width / 2 - 1;
         // The face, with the window cut out of it.
         c.saveState();
         c.beginPath();
         c.addArc(centre, r, 0, 2 * M_PI, false);
         const Point w = clockwiseFromUp(centre, kWindowRadius, kWindowAngle);
         c.addRoundedRect(Rect(w.x - 11, w.y - 7, 22, 14), 3);
         c.clip(graphics::FillRule::EvenOdd);
         c.drawRadialGradient(
             {{0, Color::fromHex("1d2430")}, {0.8, Color::fromHex("121720")}, {1, Color::fromHex("0b0e13")}},
             Point{centre.x, centre.y - r * 0.35}, 0, centre, r);
         c.restoreState();
         c.setStrokeColor(kInk.withAlpha(0.6));
         c.setLineWidth(1);
         c.beginPath();
         c.addRoundedRect(Rect(w.x - 11, w.y - 7, 22, 14), 3);
         c.strokePath();
         // A turn is ten units: a long tick and a number on each, four short
         // ones between.
         c.setStrokeColor(kInk);
         for (int i = 0; i < 50; ++i) {
             const double a = i * 7.2;
             const bool major = i % 5 == 0;
             c.setLineWidth(major ? 2 : 1);
             c.strokeLine(clockwiseFromUp(centre, r - (major ? 16 : 9), a),
                          clockwiseFromUp(centre, r - 3, a));
         }
         const graphics::Font font("EurostileLT-Demi", 17);
         c.setFillColor(kInk);
         for (int i = 0; i < 10; ++i) {
             const std::string text = std::to_string(i);
             const Size t = graphics::measureText(text, font);
             const Point p = clockwiseFromUp(centre, r - 30, i * 36);
             graphics::drawText(c, text, font, Point{p.x - t.width / 2, p.y - t.height / 2});
         }
         // "x" before the window: the decade the hand's digits count in.
         const graphics::Font times("EurostileLT-Demi", 10);
         const Size x = graphics::measureText("x", times);
         c.setFillColor(Color::fromHex("ffc940"));
         graphics::drawText(c, "x", times, Point{w.x - 14 - x.width, w.y - x.height / 2});
         const graphics::Font caption("EurostileLT", 10);
         const Size t = graphics::measureText("ALTITUDE", caption);
         c.setFillColor(kInk.withAlpha(0.55));
         graphics::drawText(c, "ALTITUDE", caption, Point{centre.x - t.width / 2, centre.y - 48});
     }});

artwork::Registration sHand({"altimeter_hand", {14, 220}, [](Context& c, Size s) {
                                 const double mid = s.width / 2, pivot = s.height / 2;
                                 c.beginPath();
                                 c.moveTo({mid, 12});
                                 c.lineTo({mid + 3, 34});
                                 c.lineTo({mid + 2.6, pivot + 22});
                                 c.lineTo({mid - 2.6, pivot + 22});
                                 c.lineTo({mid - 3, 34});
                                 c.closePath();
                                 c.setFillColor(Color::fromHex("f2f4f7"));
                                 c.fillPath();
                                 c.setFillColor(Color::fromHex("ff5a4a"));
                                 c.beginPath();
                                 c.moveTo({mid, 12});
                                 c.lineTo({mid + 3, 34});
                                 c.lineTo({mid - 3, 34});
                                 c.closePath();
                                 c.fillPath();
                             }});

// The rim: a black knurled bezel, as on an instrument panel, with a flat dark cap over the pivot.
artwork::Registration
    sRim({"altimeter_rim", {280, 280}, [](Context& c, Size s) {
              const Point centre{s.width / 2, s.height / 2};
              const double outer = s.width / 2 - 1, inner = 130;
              c.setStrokeColor(Color::fromHex("1b1d21"));
              c.setLineWidth(outer - inner);
              c.strokeEllipseInRect(Rect(centre.x - (outer + inner) / 2, centre.y - (outer + inner) / 2,
                                         outer + inner, outer + inner));
              c.setStrokeColor(Color::white(0.16));
              c.setLineWidth(1.2);
              for (int i = 0; i < 120; ++i)
                  c.strokeLine(clockwiseFromUp(centre, inner + 2, i * 3.0),
                               clockwiseFromUp(centre, outer - 2, i * 3.0));
              c.setStrokeColor(Color::white(0.3));
              c.setLineWidth(1);
              c.strokeEllipseInRect(Rect(centre.x - inner, centre.y - inner, 2 * inner, 2 * inner));
              c.setFillColor(Color::fromHex("22252a"));
              c.fillEllipseInRect(Rect(centre.x - 8, centre.y - 8, 16, 16));
              c.setFillColor(Color::fromHex("ff5a4a"));
              c.fillEllipseInRect(Rect(centre.x - 2.5, centre.y - 2.5, 5, 5));
          }});

} // namespace
