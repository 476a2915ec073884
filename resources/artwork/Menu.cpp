// Artwork of the tool menu, the About page and the notice of the application's end: the wheel's
// face, rim, gear, pivot and OK button, the sprite of the fourteen tool icons, the iris blades and the
// frame round the wheel's window, the flashlight button, the menu's backdrop, the maker's logo and
// the buttons of the About page and the notice. Sizes are in phone points; the wheel is drawn about
// the centre of its pieces, which all share it.
#include "resources/artwork/ArtworkKit.h"
#include "resources/generator/Artwork.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;
using artwork::bounds;

using artwork::kPi;

namespace {

// The wheel's geometry, in points from its centre.
constexpr double kFrameSide = 310; // the frame round the window, and the wheel control's size
constexpr double kWindowRadius = 140;
constexpr double kRimInner = 124;
constexpr double kFaceRadius = 126;
constexpr double kGearRadius = 55;
constexpr double kPivotRadius = 40;
constexpr double kIconCell = 44;
constexpr double kBladeSide = 150; // blades turn about a corner this far from the centre
// The console that hides the slot opposite the top, below a chord this far under the centre.
constexpr double kConsoleChord = 77;

const Color kLed = Color::rgb255(109, 160, 226);
const Color kLedBright = Color::fromHex("d8ecff");

Point mid(Size s) {
    return {s.width / 2, s.height / 2};
}

Rect circle(Point c, double r) {
    return {c.x - r, c.y - r, 2 * r, 2 * r};
}

// Brushed metal lit from above, within the current clip.
void metal(Context& c, const Rect& r, double light = 1) {
    c.drawLinearGradient(
        {{0, Color::gray(0.62 * light)}, {0.5, Color::gray(0.38 * light)}, {1, Color::gray(0.22 * light)}},
        {r.minX(), r.minY()}, {r.minX(), r.maxY()});
}

void ring(Context& c, Point centre, double outer, double inner) {
    c.beginPath();
    c.addEllipseInRect(circle(centre, outer));
    c.addEllipseInRect(circle(centre, inner));
}

void strokeCircle(Context& c, Point centre, double r, const Color& colour, double width) {
    c.setLineWidth(width);
    c.setStrokeColor(colour);
    c.strokeEllipseInRect(circle(centre, r));
}

// --- the wheel -----------------------------------------------------------------------------------------

void drawFace(Context& c, Size s) {
    const Point o = mid(s);
    c.saveState();
    c.beginPath();
    c.addEllipseInRect(circle(o, kFaceRadius));
    c.clip();
    c.drawRadialGradient(
        {{0, Color::fromHex("2d3238")}, {0.7, Color::fromHex("1b1e22")}, {1, Color::fromHex("0d0f11")}}, o, 0,
        o, kFaceRadius);
    c.restoreState();
    // The track the icons ride on, and fine grooves at its edges.
    strokeCircle(c, o, kFaceRadius - kIconCell - 2, Color::white(0.10), 1);
    strokeCircle(c, o, kFaceRadius - 2, Color::black(0.8), 2);
    strokeCircle(c, o, kFaceRadius - 3.5, Color::white(0.12), 1);
    // Notches between the slots.
    c.setLineWidth(2);
    c.setStrokeColor(Color::white(0.16));
    for (int k = 0; k < 6; ++k) {
        const double a = kPi / 6 + k * kPi / 3;
        const Point dir{std::sin(a), -std::cos(a)};
        c.strokeLine({o.x + dir.x * (kFaceRadius - 30), o.y + dir.y * (kFaceRadius - 30)},
                     {o.x + dir.x * (kFaceRadius - 8), o.y + dir.y * (kFaceRadius - 8)});
    }
}

void drawRim(Context& c, Size s) {
    const Point o = mid(s);
    const double outer = s.width / 2;
    c.saveState();
    ring(c, o, outer, kRimInner);
    c.clip(graphics::FillRule::EvenOdd);
    metal(c, bounds(s), 1.1);
    c.restoreState();
    // Knurling: short ticks all round.
    c.setLineWidth(1);
    for (int i = 0; i < 120; ++i) {
        const double a = i * 2 * kPi / 120;
        const Point dir{std::sin(a), -std::cos(a)};
        c.setStrokeColor(i % 2 ? Color::black(0.35) : Color::white(0.18));
        c.strokeLine({o.x + dir.x * (outer - 9), o.y + dir.y * (outer - 9)},
                     {o.x + dir.x * (outer - 2), o.y + dir.y * (outer - 2)});
    }
    strokeCircle(c, o, outer - 0.5, Color::black(0.9), 1);
    strokeCircle(c, o, outer - 1.5, Color::white(0.3), 1);
}

void drawGear(Context& c, Size s) {
    const Point o = mid(s);
    const int teeth = 24;
    const double outer = s.width / 2 - 1, root = outer - 6;
    c.beginPath();
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = i * 2 * kPi / (teeth * 4);
        const double r = (i % 4 == 1 || i % 4 == 2) ? outer : root;
        const Point p{o.x + r * std::sin(a), o.y - r * std::cos(a)};
        i == 0 ? c.moveTo(p) : c.lineTo(p);
    }
    c.closePath();
    c.saveState();
    c.clip();
    metal(c, bounds(s), 0.9);
    c.restoreState();
    strokeCircle(c, o, root - 3, Color::black(0.5), 2);
}

void drawPivot(Context& c, Size s) {
    const Point o = mid(s);
    c.saveState();
    c.beginPath();
    c.addEllipseInRect(circle(o, kPivotRadius));
    c.clip();
    c.drawRadialGradient({{0, Color::fromHex("50565e")}, {1, Color::fromHex("15171a")}}, {o.x, o.y - 12}, 4,
                         o, kPivotRadius);
    c.restoreState();
    strokeCircle(c, o, kPivotRadius - 0.5, Color::black(0.9), 1);
    strokeCircle(c, o, kPivotRadius - 2, Color::white(0.15), 1);
}

// One state of the round OK button in a square of side s, at the given top.
void drawOkState(Context& c, double top, double side, bool pressed) {
    const Point o{side / 2, top + side / 2};
    const double r = side / 2 - 3;
    c.saveState();
    c.beginPath();
    c.addEllipseInRect(circle(o, r));
    c.clip();
    if (pressed)
        c.drawLinearGradient({{0, Color::fromHex("1a2a3c")}, {1, Color::fromHex("2f4f73")}}, {0, top},
                             {0, top + side});
    else
        c.drawLinearGradient({{0, Color::fromHex("4a77a8")}, {1, Color::fromHex("1d3557")}}, {0, top},
                             {0, top + side});
    c.restoreState();
    strokeCircle(c, o, r, Color::black(0.8), 1.5);
    strokeCircle(c, o, r - 1.5, Color::white(pressed ? 0.1 : 0.35), 1);
    const graphics::Font font(graphics::Font::kBoldSystemName, side * 0.32);
    const Size t = graphics::measureText("OK", font);
    c.setFillColor(pressed ? kLed : kLedBright);
    graphics::drawText(c, "OK", font, Point{o.x - t.width / 2, o.y - t.height / 2});
}

// --- icons -------------------------------------------------------------------------------------------

// Each icon is drawn in a 44-point cell with strokes of the given colour.
void drawIcon(Context& c, int item, const Rect& cell, const Color& ink) {
    const double x = cell.minX(), y = cell.minY();
    auto P = [&](double px, double py) { return Point{x + px, y + py}; };
    c.saveState();
    c.setStrokeColor(ink);
    c.setFillColor(ink);
    c.setLineWidth(2);
    c.setLineCap(graphics::LineCap::Round);
    c.setLineJoin(graphics::LineJoin::Round);
    switch (item) {
    case 0: // protractor: a half disc with ticks
        c.beginPath();
        c.addArc(P(22, 30), 15, kPi, 2 * kPi, false);
        c.closePath();
        c.strokePath();
        for (int i = 1; i < 6; ++i) {
            const double a = kPi + i * kPi / 6;
            c.strokeLine(P(22 + 15 * std::cos(a), 30 + 15 * std::sin(a)),
                         P(22 + 11 * std::cos(a), 30 + 11 * std::sin(a)));
        }
        c.strokeLine(P(22, 30), P(30, 19));
        break;
    case 1: // ruler
        c.saveState();
        c.translate(x + 22, y + 22);
        c.rotate(-kPi / 4);
        c.strokeRect({-18, -6, 36, 12});
        for (int i = -3; i <= 3; ++i)
            c.strokeLine({i * 5.0, -6}, {i * 5.0, i % 2 ? -2.0 : 0.0});
        c.restoreState();
        break;
    case 2: // spirit level: a bar with a vial and its bubble
        c.beginPath();
        c.addRoundedRect({x + 5, y + 16, 34, 12}, 3);
        c.strokePath();
        c.strokeRect({x + 16, y + 19, 12, 6});
        c.fillEllipseInRect({x + 19.5, y + 20, 5, 4});
        break;
    case 3: // surface level: a round vial with cross-hairs and a bubble
        strokeCircle(c, P(22, 22), 14, ink, 2);
        c.setLineWidth(1);
        c.strokeLine(P(22, 10), P(22, 34));
        c.strokeLine(P(10, 22), P(34, 22));
        strokeCircle(c, P(22, 22), 5, ink, 1);
        c.fillEllipseInRect({x + 24, y + 15, 6, 6});
        break;
    case 4: // plumb bob
        c.strokeLine(P(22, 6), P(22, 17));
        c.beginPath();
        c.moveTo(P(15, 17));
        c.lineTo(P(29, 17));
        c.lineTo(P(22, 38));
        c.closePath();
        c.fillPath();
        break;
    case 5: // seismometer: a trace
        c.beginPath();
        c.moveTo(P(5, 22));
        for (int i = 0; i < 8; ++i)
            c.lineTo(P(9 + i * 4, 22 + (i % 2 ? 1 : -1) * (4 + (i == 3 || i == 4 ? 10 : i * 1.2))));
        c.lineTo(P(39, 22));
        c.strokePath();
        break;
    case 6: // stopwatch
        strokeCircle(c, P(22, 25), 13, ink, 2);
        c.fillRect({x + 19, y + 6, 6, 4});
        c.strokeLine(P(22, 25), P(22, 16));
        c.strokeLine(P(22, 25), P(28, 28));
        break;
    case 7: // timers: an hourglass
        c.beginPath();
        c.moveTo(P(13, 7));
        c.lineTo(P(31, 7));
        c.lineTo(P(22, 22));
        c.lineTo(P(31, 37));
        c.lineTo(P(13, 37));
        c.lineTo(P(22, 22));
        c.closePath();
        c.strokePath();
        c.beginPath();
        c.moveTo(P(16, 35));
        c.lineTo(P(28, 35));
        c.lineTo(P(22, 28));
        c.closePath();
        c.fillPath();
        break;
    case 8: // metronome
        c.beginPath();
        c.moveTo(P(16, 7));
        c.lineTo(P(28, 7));
        c.lineTo(P(34, 37));
        c.lineTo(P(10, 37));
        c.closePath();
        c.strokePath();
        c.strokeLine(P(22, 32), P(30, 12));
        c.fillEllipseInRect({x + 25, y + 17, 5, 5});
        break;
    case 9: // sound-level meter: a speaker and its waves
        c.beginPath();
        c.moveTo(P(7, 18));
        c.lineTo(P(13, 18));
        c.lineTo(P(21, 11));
        c.lineTo(P(21, 33));
        c.lineTo(P(13, 26));
        c.lineTo(P(7, 26));
        c.closePath();
        c.fillPath();
        for (int i = 0; i < 3; ++i) {
            c.beginPath();
            c.addArc(P(21, 22), 6 + i * 5, -kPi / 4, kPi / 4, true);
            c.strokePath();
        }
        break;
    case 10: // teslameter: a horseshoe magnet
        c.setLineWidth(6);
        c.setLineCap(graphics::LineCap::Butt);
        c.beginPath();
        c.addArc(P(22, 20), 11, kPi, 0, true);
        c.lineTo(P(33, 34));
        c.moveTo(P(11, 20));
        c.lineTo(P(11, 34));
        c.strokePath();
        c.setFillColor(Color::black(0.6));
        c.fillRect({x + 8, y + 30, 6, 4});
        c.fillRect({x + 30, y + 30, 6, 4});
        break;
    case 11: // compass: a needle in a ring
        strokeCircle(c, P(22, 22), 15, ink, 2);
        c.beginPath();
        c.moveTo(P(22, 9));
        c.lineTo(P(26, 22));
        c.lineTo(P(22, 35));
        c.lineTo(P(18, 22));
        c.closePath();
        c.strokePath();
        c.beginPath();
        c.moveTo(P(22, 9));
        c.lineTo(P(26, 22));
        c.lineTo(P(18, 22));
        c.closePath();
        c.fillPath();
        break;
    case 12: // altimeter: mountains
        c.beginPath();
        c.moveTo(P(5, 35));
        c.lineTo(P(17, 12));
        c.lineTo(P(24, 24));
        c.lineTo(P(29, 17));
        c.lineTo(P(39, 35));
        c.closePath();
        c.strokePath();
        c.beginPath();
        c.moveTo(P(13, 20));
        c.lineTo(P(17, 12));
        c.lineTo(P(21, 20));
        c.closePath();
        c.fillPath();
        break;
    default: // barometer: a dial with its needle
        strokeCircle(c, P(22, 22), 15, ink, 2);
        c.beginPath();
        c.addArc(P(22, 22), 10, kPi * 0.8, kPi * 2.2, false);
        c.strokePath();
        c.strokeLine(P(22, 22), P(29, 14));
        c.fillEllipseInRect({x + 19.5, y + 19.5, 5, 5});
        break;
    }
    c.restoreState();
}

void drawIconSprite(Context& c, Size) {
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 14; ++i) {
            const Rect cell{i * kIconCell, row * kIconCell, kIconCell, kIconCell};
            if (row == 1) {
                // The chosen item lights up: a soft halo behind bright strokes.
                c.saveState();
                c.clipToRect(cell);
                c.drawRadialGradient({{0, kLed.withAlpha(0.45)}, {1, kLed.withAlpha(0)}}, cell.center(), 0,
                                     cell.center(), kIconCell / 2);
                c.restoreState();
                drawIcon(c, i, cell, kLedBright);
            } else {
                drawIcon(c, i, cell, Color::gray(0.68));
            }
        }
}

// --- the shutter ---------------------------------------------------------------------------------------

// The frame round the wheel's window, with the console that hides the lowest slot.
void drawFrame(Context& c, Size s) {
    const Point o = mid(s);
    c.saveState();
    c.beginPath();
    c.addRect(bounds(s));
    c.addEllipseInRect(circle(o, kWindowRadius));
    c.clip(graphics::FillRule::EvenOdd);
    c.setFillColor(Color::fromHex("202428"));
    c.fillRect(bounds(s));
    c.restoreState();
    // The console: a plate across the lower part of the window, its top edge catching the light.
    const double chordY = o.y + kConsoleChord;
    c.saveState();
    c.beginPath();
    c.addEllipseInRect(circle(o, kWindowRadius + 1));
    c.clip();
    c.clipToRect({0, chordY, s.width, s.height - chordY});
    c.drawLinearGradient({{0, Color::fromHex("3b4148")}, {1, Color::fromHex("1a1d21")}}, {0, chordY},
                         {0, s.height});
    c.restoreState();
    const double half = std::sqrt(kWindowRadius * kWindowRadius - kConsoleChord * kConsoleChord);
    c.setLineWidth(1);
    c.setStrokeColor(Color::white(0.3));
    c.strokeLine({o.x - half, chordY + 0.5}, {o.x + half, chordY + 0.5});
    // Screws in the frame's corners.
    for (const Point p : {Point{12, 12}, Point{s.width - 12, 12}, Point{12, s.height - 12},
                          Point{s.width - 12, s.height - 12}}) {
        c.setFillColor(Color::fromHex("4a5058"));
        c.fillEllipseInRect(circle(p, 4));
        c.setStrokeColor(Color::black(0.6));
        c.strokeLine({p.x - 2.5, p.y}, {p.x + 2.5, p.y});
    }
}

void drawFakeRim(Context& c, Size s) {
    const Point o = mid(s);
    c.saveState();
    ring(c, o, s.width / 2, kWindowRadius - 4);
    c.clip(graphics::FillRule::EvenOdd);
    c.setFillColor(Color::fromHex("111315"));
    c.fillRect(bounds(s));
    c.restoreState();
    strokeCircle(c, o, kWindowRadius - 3.5, Color::white(0.18), 1);
}

// One blade: a sector round the iris's centre, which lies at (0, side) in the blade's own space.
void drawBlade(Context& c, Size s) {
    const Point apex{0, s.height};
    const double r = kBladeSide + 6;
    auto at = [&](double deg) {
        const double a = deg * kPi / 180;
        return Point{apex.x + r * std::sin(a), apex.y - r * std::cos(a)};
    };
    c.beginPath();
    c.moveTo(apex);
    for (int d = -6; d <= 66; d += 6)
        c.lineTo(at(d));
    c.closePath();
    c.saveState();
    c.clip();
    c.drawLinearGradient({{0, Color::fromHex("3a3f45")}, {1, Color::fromHex("17191c")}}, {0, 0},
                         {s.width, s.height});
    c.restoreState();
    c.setLineWidth(1.5);
    c.setStrokeColor(Color::white(0.22));
    c.strokeLine(apex, at(66));
    // The shadow runs along the blade's own left edge, the one seen over the blade before it; drawn
    // along the wedge's clipped side it left only short spikes that met in the middle as a dark star.
    c.setStrokeColor(Color::black(0.7));
    c.strokeLine({apex.x + 0.75, apex.y}, {apex.x + 0.75, apex.y - r});
}

// --- the menu screen -----------------------------------------------------------------------------------

void drawTile(Context& c, Size s) {
    c.setFillColor(Color::fromHex("15171a"));
    c.fillRect(bounds(s));
    c.setFillColor(Color::fromHex("1d2024"));
    c.fillRect({0, 0, s.width / 2, s.height / 2});
    c.fillRect({s.width / 2, s.height / 2, s.width / 2, s.height / 2});
}

// A pill button state with a torch drawn on it.
void drawFlashlightState(Context& c, double top, Size s, bool pressed) {
    const Rect r{2, top + 2, s.width - 4, s.height / 2 - 4};
    c.saveState();
    c.beginPath();
    c.addRoundedRect(r, r.height() / 2);
    c.clip();
    metal(c, r, pressed ? 0.7 : 1.1);
    c.restoreState();
    c.beginPath();
    c.addRoundedRect(r.insetBy(0.5, 0.5), r.height() / 2);
    c.setLineWidth(1);
    c.setStrokeColor(Color::black(0.8));
    c.strokePath();
    // The torch: a body and a head, with its beam.
    const Point o = r.center();
    c.setFillColor(pressed ? kLed : Color::gray(0.12));
    c.fillRect({o.x - 16, o.y - 4, 16, 8});
    c.beginPath();
    c.moveTo({o.x, o.y - 4});
    c.lineTo({o.x + 7, o.y - 8});
    c.lineTo({o.x + 7, o.y + 8});
    c.lineTo({o.x, o.y + 4});
    c.closePath();
    c.fillPath();
    c.setStrokeColor(pressed ? kLedBright : Color::gray(0.12));
    c.setLineWidth(1.5);
    for (int i = -1; i <= 1; ++i)
        c.strokeLine({o.x + 10, o.y + i * 4}, {o.x + 17, o.y + i * 7});
}

// --- About page and notice --------------------------------------------------------------------------

void drawLogo(Context& c, Size s) {
    // A ruler's edge under the name.
    const graphics::Font font(graphics::Font::kBoldSystemName, s.height * 0.48);
    const Size t = graphics::measureText("METROVA", font);
    const double x = (s.width - t.width) / 2, y = 2;
    c.setFillColor(Color::fromHex("e9eef3"));
    graphics::drawText(c, "METROVA", font, Point{x, y});
    const double base = y + t.height + 4;
    c.setFillColor(kLed);
    c.fillRect({x, base, t.width, 3});
    c.setStrokeColor(kLed);
    c.setLineWidth(1.2);
    for (int i = 0; i <= 20; ++i) {
        const double px = x + t.width * i / 20;
        c.strokeLine({px, base + 3}, {px, base + 3 + (i % 5 == 0 ? 8 : 4)});
    }
}

void drawRoundedButton(Context& c, const Rect& r, const Color& top, const Color& bottom, double light) {
    c.saveState();
    c.beginPath();
    c.addRoundedRect(r, 8);
    c.clip();
    c.drawLinearGradient({{0, top}, {1, bottom}}, {0, r.minY()}, {0, r.maxY()});
    c.restoreState();
    c.beginPath();
    c.addRoundedRect(r.insetBy(0.5, 0.5), 7.5);
    c.setLineWidth(1);
    c.setStrokeColor(Color::black(0.7));
    c.strokePath();
    c.saveState();
    c.clipToRect({r.minX(), r.minY(), r.width(), 10});
    c.beginPath();
    c.addRoundedRect(r.insetBy(1.5, 1.5), 6.5);
    c.setStrokeColor(Color::white(light));
    c.strokePath();
    c.restoreState();
}

// Two states, one above the other: normal, then pressed.
void drawTwoStateButton(Context& c, Size s, const Color& top, const Color& bottom) {
    const double h = s.height / 2;
    drawRoundedButton(c, {1, 1, s.width - 2, h - 2}, top, bottom, 0.35);
    drawRoundedButton(c, {1, h + 1, s.width - 2, h - 2}, bottom, top, 0.1);
}

artwork::Registration sFace({"menu_wheel_background", {2 * kFaceRadius, 2 * kFaceRadius}, drawFace});
artwork::Registration sRim({"menu_wheel_rim", {2 * kWindowRadius, 2 * kWindowRadius}, drawRim});
artwork::Registration sGear({"menu_wheel_gear", {2 * kGearRadius, 2 * kGearRadius}, drawGear});
artwork::Registration sPivot({"menu_wheel_pivot", {2 * kPivotRadius + 4, 2 * kPivotRadius + 4}, drawPivot});
artwork::Registration sOk({"menu_ok_button", {64, 128}, [](Context& c, Size s) {
                               drawOkState(c, 0, s.width, false);
                               drawOkState(c, s.height / 2, s.width, true);
                           }});
artwork::Registration sIcons({"menu_items", {14 * kIconCell, 2 * kIconCell}, drawIconSprite});
artwork::Registration sFrame({"menu_background", {kFrameSide, kFrameSide}, drawFrame});
artwork::Registration
    sFakeRim({"menu_fake_rim", {2 * kWindowRadius + 4, 2 * kWindowRadius + 4}, drawFakeRim});
artwork::Registration sBlade({"menu_shutter_iris", {kBladeSide, kBladeSide}, drawBlade});
artwork::Registration sTile({"menu_tile_background", {8, 8}, drawTile});
artwork::Registration sFlashlight({"button_flashlight", {120, 80}, [](Context& c, Size s) {
                                       drawFlashlightState(c, 0, s, false);
                                       drawFlashlightState(c, s.height / 2, s, true);
                                   }});
artwork::Registration sLogo({"settings_logo_tovrel", {200, 60}, drawLogo});
artwork::Registration sGeneralButton({"settings_button_general", {40, 44}, [](Context& c, Size s) {
                                          drawRoundedButton(c, {1, 1, s.width - 2, s.height - 2},
                                                            Color::fromHex("5b6470"),
                                                            Color::fromHex("2c3138"), 0.35);
                                      }});
artwork::Registration sGetButton({"ad_button_rs", {80, 88}, [](Context& c, Size s) {
                                      drawTwoStateButton(c, s, Color::fromHex("d0483c"),
                                                         Color::fromHex("7d1a14"));
                                  }});
artwork::Registration sCloseButton({"ad_button_b", {80, 88}, [](Context& c, Size s) {
                                        drawTwoStateButton(c, s, Color::fromHex("4d5661"),
                                                           Color::fromHex("1f242a"));
                                    }});

} // namespace
