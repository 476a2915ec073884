// The icons of the settings root list, in one strip of seventeen equal squares: General, the fifteen
// tools in the order of their tool index, then About. Each is a rounded coloured tile with a white
// sign, so that they read on the dark rows.
#include "resources/artwork/ArtworkKit.h"
#include "resources/generator/Artwork.h"

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

using artwork::kPi;

namespace {

// Side of each icon's square in points: the strip is seventeen of these wide, and each sign is
// drawn in coordinates from 0 to kIcon, centred on kMid (14.5).
constexpr double kIcon = 29;
constexpr double kMid = kIcon / 2;

// The sign colour. drawIcon sets both fill and stroke to it before each sign runs, so a sign that
// switches to its tile colour must set kInk again for any later white parts.
const Color kInk = Color::white(0.97);

// One tile of the strip: top and bottom are hex colours for the tile's vertical gradient. sign
// draws the white mark over the tile and receives a darkened tile colour, which it can use to cut
// details back out of the white.
struct Icon {
    const char* top;
    const char* bottom;
    std::function<void(Context&, Color tile)> sign;
};

// Starts a fresh path, moves to the first point and draws lines to the rest. It neither fills nor
// strokes, and an empty list leaves an empty path.
void addPolyline(Context& c, std::initializer_list<Point> points) {
    c.beginPath();
    bool first = true;
    for (Point p : points) {
        if (first)
            c.moveTo(p);
        else
            c.lineTo(p);
        first = false;
    }
}

// Closes the outline but leaves filling to the caller, who may set a fill colour between the two
// calls, as the compass does.
void polygon(Context& c, std::initializer_list<Point> points) {
    addPolyline(c, points);
    c.closePath();
}

// Strokes at once with whatever width, cap and join the sign has set so far.
void polyline(Context& c, std::initializer_list<Point> points) {
    addPolyline(c, points);
    c.strokePath();
}

// The width stays set for later strokes in the same sign; drawIcon's restoreState undoes it before
// the next icon.
void line(Context& c, Point from, Point to, double width) {
    c.setLineWidth(width);
    c.strokeLine(from, to);
}

// A dial: a ring with ticks, and a needle from the centre at an angle (radians, clockwise from 3
// o'clock).
void dial(Context& c, Point centre, double radius, double from, double to, int ticks, double needle) {
    // Draws ticks + 1 marks spaced evenly from `from` to `to`, both ends included, each running
    // from radius - 4 to radius - 2. The needle reaches radius - 2.5, and the hub is a 4-point
    // disc in the current fill. ticks must not be zero, because it divides. Example: the
    // sound-level meter spans 0.9π with 6 ticks, so the marks are 0.15π apart.
    c.setLineWidth(2);
    c.beginPath();
    c.addArc(centre, radius, from, to, true);
    c.strokePath();
    c.setLineWidth(1.2);
    for (int i = 0; i <= ticks; ++i) {
        const double a = from + (to - from) * i / ticks;
        c.strokeLine({centre.x + std::cos(a) * (radius - 4), centre.y + std::sin(a) * (radius - 4)},
                     {centre.x + std::cos(a) * (radius - 2), centre.y + std::sin(a) * (radius - 2)});
    }
    line(c, centre,
         {centre.x + std::cos(needle) * (radius - 2.5), centre.y + std::sin(needle) * (radius - 2.5)}, 1.8);
    c.fillEllipseInRect({centre.x - 2, centre.y - 2, 4, 4});
}

// Built once, on the first call. The order is the strip order: entry i is drawn at x = 29·i.
const std::vector<Icon>& icons() {
    static const std::vector<Icon> list = {
        // General: a gear.
        {"9aa0a8", "5b6068",
         [](Context& c, Color) {
             // 32 vertices in groups of four: the first two lie at the tooth radius 10.5 and the
             // next two at the root radius 7.8, giving 8 flat-topped teeth. Vertices are 11.25°
             // apart, starting at the top (−π/2).
             const int teeth = 8;
             c.beginPath();
             for (int i = 0; i < teeth * 4; ++i) {
                 const double a = 2 * kPi * i / (teeth * 4) - kPi / 2;
                 const double r = (i % 4 == 0 || i % 4 == 1) ? 10.5 : 7.8;
                 const Point p{kMid + std::cos(a) * r, kMid + std::sin(a) * r};
                 i == 0 ? c.moveTo(p) : c.lineTo(p);
             }
             c.closePath();
             // The hub circle joins the gear's path, so the even-odd fill leaves it as a hole.
             c.addEllipseInRect({kMid - 3.5, kMid - 3.5, 7, 7});
             c.fillPath(graphics::FillRule::EvenOdd);
         }},
        // Protractor: a half ring on its base with a reading arm.
        {"f6a345", "d8690f",
         [](Context& c, Color) {
             const Point o{kMid, 20};
             // The outer half circle and the inner one, traced the opposite way, are each closed.
             // Even-odd filling then leaves only the band between radii 6.5 and 11.
             c.beginPath();
             c.addArc(o, 11, kPi, 2 * kPi, true);
             c.closePath();
             c.addArc(o, 6.5, 2 * kPi, kPi, false);
             c.closePath();
             c.fillPath(graphics::FillRule::EvenOdd);
             c.fillRect({3.5, 20, 22, 2.2});
             line(c, o, {o.x + 9 * std::cos(-kPi / 3.2), o.y + 9 * std::sin(-kPi / 3.2)}, 1.6);
         }},
        // Ruler: a slanted rule with its marks.
        {"f7d54a", "d9a40f",
         [](Context& c, Color tile) {
             // The rule is drawn level about the origin, then turned 45° about the tile's centre.
             c.saveState();
             c.translate(kMid, kMid);
             c.rotate(-kPi / 4);
             c.beginPath();
             c.addRoundedRect({-13, -4.5, 26, 9}, 1.5);
             c.fillPath();
             c.setStrokeColor(tile);
             // Nine marks, 2.5 apart from x = −10 to 10, hang from the top edge. Even-numbered
             // marks reach −0.5 and odd ones −2.5, so long and short marks alternate. They are
             // drawn in the tile colour, so they look cut into the white rule.
             for (int i = 0; i < 9; ++i) {
                 const double x = -10 + 2.5 * i;
                 line(c, {x, -4.5}, {x, i % 2 == 0 ? -0.5 : -2.5}, 1);
             }
             c.restoreState();
         }},
        // Spirit level: a bar with its vial and bubble.
        {"63c95f", "2c973a",
         [](Context& c, Color tile) {
             c.beginPath();
             c.addRoundedRect({3, 10, 23, 9}, 2);
             c.fillPath();
             // The vial is cut out in the tile colour, then the fill returns to kInk for the
             // bubble.
             c.setFillColor(tile);
             c.beginPath();
             c.addRoundedRect({9, 12, 11, 5}, 2.5);
             c.fillPath();
             c.setFillColor(kInk);
             c.fillEllipseInRect({13, 12.8, 4.5, 3.4});
         }},
        // Surface level: cross hairs in a ring, the bubble near the middle.
        {"47c6cf", "158e98",
         [](Context& c, Color) {
             c.setLineWidth(2);
             c.strokeEllipseInRect({kMid - 10, kMid - 10, 20, 20});
             c.setLineWidth(1);
             c.strokeEllipseInRect({kMid - 4.5, kMid - 4.5, 9, 9});
             line(c, {kMid, 5.5}, {kMid, 23.5}, 1);
             line(c, {5.5, kMid}, {23.5, kMid}, 1);
             // The bubble sits just right of and above the centre, off the cross hairs.
             c.fillEllipseInRect({kMid + 0.5, kMid - 5, 5, 5});
         }},
        // Plumb bob: a weight on its line.
        {"ae78e0", "7140ad",
         [](Context& c, Color) {
             line(c, {kMid, 3}, {kMid, 11}, 1.4);
             // The line ends at y 11, inside the weight's top point at y 10, so the two join
             // without a gap.
             polygon(c, {{kMid, 10}, {20, 16}, {kMid, 26.5}, {9, 16}});
             c.fillPath();
         }},
        // Seismometer: a trace with a tremor.
        {"f06767", "bd2a2a",
         [](Context& c, Color) {
             c.setLineWidth(2);
             c.setLineJoin(graphics::LineJoin::Round);
             c.setLineCap(graphics::LineCap::Round);
             polyline(c,
                      {{3, 15}, {7, 15}, {9, 10}, {12, 22}, {15, 5}, {18, 24}, {21, 11}, {23, 15}, {26, 15}});
         }},
        // Stopwatch: a dial with its crown and a hand.
        {"f58a4a", "c8490f",
         [](Context& c, Color) {
             const Point o{kMid, 16.5};
             c.setLineWidth(2.2);
             c.strokeEllipseInRect({o.x - 8.5, o.y - 8.5, 17, 17});
             c.fillRect({12.5, 3.5, 4, 2.5});
             c.fillRect({13.5, 5.5, 2, 3});
             line(c, {21, 8.5}, {22.8, 6.7}, 2);
             line(c, o, {o.x, o.y - 6}, 1.8);
             c.fillEllipseInRect({o.x - 1.8, o.y - 1.8, 3.6, 3.6});
         }},
        // Timers: an hourglass running.
        {"7b88ee", "3f4cbf",
         [](Context& c, Color) {
             c.fillRect({7, 4, 15, 2});
             c.fillRect({7, 23, 15, 2});
             c.setLineWidth(1.6);
             c.setLineJoin(graphics::LineJoin::Round);
             polygon(c, {{9, 6}, {20, 6}, {kMid + 1, kMid}, {20, 23}, {9, 23}, {kMid - 1, kMid}});
             c.strokePath();
             polygon(c, {{10.5, 7.5}, {18.5, 7.5}, {kMid, 12}});
             c.fillPath();
             polygon(c, {{kMid, 18}, {19.5, 22.5}, {9.5, 22.5}});
             c.fillPath();
         }},
        // Metronome: the case with its swinging arm.
        {"c99462", "8a5426",
         [](Context& c, Color tile) {
             // The case is filled white, and the arm, its weight and the base line are drawn in
             // the tile colour so they read as cut into it.
             polygon(c, {{11, 4}, {18, 4}, {23.5, 25}, {5.5, 25}});
             c.fillPath();
             c.setStrokeColor(tile);
             c.setLineCap(graphics::LineCap::Round);
             line(c, {kMid, 21.5}, {19.5, 7.5}, 1.8);
             c.setFillColor(tile);
             c.fillRect({16.5, 11, 4, 3});
             c.fillRect({7.5, 21.5, 14, 1.5});
         }},
        // Sound-level meter: a gauge with its needle.
        {"4f95e6", "2260b3",
         [](Context& c, Color) {
             c.setLineCap(graphics::LineCap::Round);
             // The arc runs from −0.95π to −0.05π, the upper half in y-down coordinates, with the
             // needle at −0.3π, up and to the right.
             dial(c, {kMid, 19}, 11, -kPi * 0.95, -kPi * 0.05, 6, -kPi * 0.3);
             c.fillRect({6, 23, 17, 1.8});
         }},
        // Teslameter: a horseshoe magnet.
        {"e8678f", "b02758",
         [](Context& c, Color) {
             c.setLineWidth(5);
             c.beginPath();
             c.moveTo({8, 5});
             c.lineTo({8, 15});
             // The arc starts at (8, 15), where the left leg ends, and ends at (21, 15), under the
             // right leg. The 5-point stroke therefore runs unbroken from pole to pole.
             c.addArc({kMid, 15}, 6.5, kPi, 0, false);
             c.lineTo({21, 5});
             c.strokePath();
             c.setFillColor(Color::fromHex("5a1026"));
             c.fillRect({5.5, 4.5, 5, 3.5});
             c.fillRect({18.5, 4.5, 5, 3.5});
         }},
        // Compass: a ring and its needle.
        {"5877ab", "263f6b",
         [](Context& c, Color) {
             c.setLineWidth(1.8);
             c.strokeEllipseInRect({kMid - 10.5, kMid - 10.5, 21, 21});
             // Both needle halves share the base from (11.5, kMid) to (17.5, kMid). The colour is
             // set after the path is built, since it is only read at fillPath.
             polygon(c, {{kMid, 5.5}, {17.5, kMid}, {11.5, kMid}});
             c.setFillColor(Color::fromHex("ff8a80"));
             c.fillPath();
             polygon(c, {{kMid, 23.5}, {17.5, kMid}, {11.5, kMid}});
             c.setFillColor(kInk);
             c.fillPath();
         }},
        // Altimeter: mountains, snow on the high one.
        {"86b557", "4a7a23",
         [](Context& c, Color tile) {
             polygon(c, {{2.5, 24}, {11, 8}, {15.5, 16}, {19, 11}, {26.5, 24}});
             c.fillPath();
             // The snow cap is the tile colour at 55% over the white peak, so it reads as a shaded
             // patch on the high mountain.
             c.setFillColor(tile.withAlpha(0.55));
             polygon(c, {{11, 8}, {14.5, 14.5}, {12.5, 13}, {11, 15}, {9, 12.5}, {7.7, 14.2}});
             c.fillPath();
         }},
        // Barometer: a round gauge with a scale all around.
        {"4fb2de", "1b6f9e",
         [](Context& c, Color) {
             c.setLineCap(graphics::LineCap::Round);
             // The scale sweeps 1.5π, from 0.75π to 2.25π, leaving a gap at the bottom. With 8
             // ticks the marks are 0.1875π apart, and the needle stands at 1.65π.
             dial(c, {kMid, kMid}, 11, kPi * 0.75, kPi * 2.25, 8, kPi * 1.65);
         }},
        // Flashlight: a torch and its beam.
        {"f2bd3a", "c98505",
         [](Context& c, Color) {
             polygon(c, {{8.5, 12}, {20.5, 12}, {18, 17}, {11, 17}});
             c.fillPath();
             c.beginPath();
             c.addRoundedRect({11.5, 16.5, 6, 10}, 1.2);
             c.fillPath();
             c.setLineCap(graphics::LineCap::Round);
             line(c, {kMid, 3}, {kMid, 8}, 1.8);
             line(c, {8, 5}, {10.2, 8.6}, 1.8);
             line(c, {21, 5}, {18.8, 8.6}, 1.8);
         }},
        // About: an "i" in a ring.
        {"5d9ef0", "2c69c6",
         [](Context& c, Color) {
             c.setLineWidth(1.8);
             c.strokeEllipseInRect({kMid - 10.5, kMid - 10.5, 21, 21});
             c.fillEllipseInRect({kMid - 1.9, 7, 3.8, 3.8});
             c.beginPath();
             c.addRoundedRect({kMid - 1.7, 12.5, 3.4, 10}, 1);
             c.fillPath();
         }},
    };
    return list;
}

void drawIcon(Context& c, const Icon& icon) {
    // Inset by half a point, so the 1-point outline stays inside the icon's square.
    const Rect tile{0.5, 0.5, kIcon - 1, kIcon - 1};
    const Color top = Color::fromHex(icon.top), bottom = Color::fromHex(icon.bottom);
    // The clip is undone before the outline, so the stroke is not cut in half. The path is rebuilt
    // because clipping has consumed it.
    c.saveState();
    c.beginPath();
    c.addRoundedRect(tile, 6.5);
    c.clip();
    c.drawLinearGradient({{0, top}, {1, bottom}}, {0, 0}, {0, kIcon});
    c.restoreState();
    c.beginPath();
    c.addRoundedRect(tile, 6.5);
    c.setLineWidth(1);
    c.setStrokeColor(Color::black(0.55));
    c.strokePath();
    // Everything the sign sets (colours, width, cap, join, transforms) is wrapped in this save, so
    // none of it reaches the next icon.
    c.saveState();
    c.setFillColor(kInk);
    c.setStrokeColor(kInk);
    // The tile colour handed to the sign is the bottom colour with each channel scaled by 0.85 and
    // full opacity. For example, a channel of 0.5 becomes 0.425.
    icon.sign(c, Color(bottom.red * 0.85, bottom.green * 0.85, bottom.blue * 0.85, 1));
    c.restoreState();
}

artwork::Registration sIconTools({"settings_icon_tools", {17 * kIcon, kIcon}, [](Context& c, Size) {
                                      const auto& list = icons();
                                      // Each translation is undone after its icon, so offsets do
                                      // not add up. The last entry, at i = 16, lands at x = 464
                                      // and ends at 493, the strip's 17·29 width. The list must
                                      // therefore hold exactly seventeen icons to fill the strip.
                                      for (size_t i = 0; i < list.size(); ++i) {
                                          c.saveState();
                                          c.translate(kIcon * double(i), 0);
                                          drawIcon(c, list[i]);
                                          c.restoreState();
                                      }
                                  }});

} // namespace
