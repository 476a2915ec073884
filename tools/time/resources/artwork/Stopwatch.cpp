// Artwork of the stopwatch's screen: the two recesses at the bottom and the keys that sit in them, the
// pattern behind the list of laps and splits, and the button that switches to the timers.
// Two-state buttons stack the normal picture over the pressed one. A recess has a large well on its
// left and a small one at its top right; the right recess is the same picture turned by 180°, so the
// keys' sizes below match the wells: large keys 92 x 64, small keys 44 x 44 (mode switch square, so
// that it sits in the bottom corner of the turned recess).
#include "resources/artwork/ArtworkKit.h"
#include "resources/generator/Artwork.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"

#include <cmath>
#include <functional>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;
using artwork::bounds;

namespace {

constexpr double kDitchWidth = 140, kDitchHeight = 64;
constexpr double kLargeKeyWidth = 92, kSmallKey = 44;
const Color kCaption = Color::fromHex("d7e4f5");
const Color kCaptionPressed = Color::fromHex("8d99a8");

// The recess: a sunken metal plate with the two wells cut into it, dark and shaded from above.
void drawDitch(Context& c, Size s) {
    const Rect r = bounds(s);
    c.saveState();
    c.beginPath();
    c.addRoundedRect(r.insetBy(0.5, 0.5), 10);
    c.setFillColor(Color::fromHex("2c2f34"));
    c.fillPath();
    c.beginPath();
    c.addRoundedRect(r.insetBy(0.5, 0.5), 10);
    c.setStrokeColor(Color::white(0.16));
    c.setLineWidth(1);
    c.strokePath();
    const Rect wells[] = {Rect(0, 0, kLargeKeyWidth, kDitchHeight),
                          Rect(s.width - kSmallKey, 0, kSmallKey, kSmallKey)};
    for (const Rect& well : wells) {
        const Rect w = well.insetBy(1, 1);
        c.beginPath();
        c.addRoundedRect(w, 9);
        c.setFillColor(Color::fromHex("111315"));
        c.fillPath();
        c.saveState();
        c.beginPath();
        c.addRoundedRect(w, 9);
        c.clip();
        c.drawLinearGradient({{0, Color::black(0.6)}, {0.3, Color::black(0)}}, {0, w.y()}, {0, w.maxY()});
        c.restoreState();
        c.beginPath();
        c.addRoundedRect(w.insetBy(-0.5, -0.5), 9.5);
        c.setStrokeColor(Color::white(0.1));
        c.strokePath();
    }
    c.restoreState();
}

artwork::Registration sDitch({"stopwatch_ditch", {kDitchWidth, kDitchHeight}, drawDitch});

// A key: a raised plate of brushed metal, lit from above, pressed darker and a little lower; the
// glyph and caption are drawn by `face` inside the key's rectangle.
using Face = std::function<void(Context&, Rect, Color ink)>;

void drawKey(Context& c, Rect r, bool pressed, const Face& face) {
    const Rect key = r.insetBy(3, 3).offsetBy(0, pressed ? 1 : 0);
    c.saveState();
    c.setFillColor(Color::black(0.55));
    c.beginPath();
    c.addRoundedRect(key.offsetBy(0, pressed ? 0.5 : 1.5), 7);
    c.fillPath();
    c.beginPath();
    c.addRoundedRect(key, 7);
    c.saveState();
    c.clip();
    c.drawLinearGradient({{0, Color::fromHex(pressed ? "50565e" : "7d848e")},
                          {1, Color::fromHex(pressed ? "2e3237" : "42474e")}},
                         {0, key.y()}, {0, key.maxY()});
    c.restoreState();
    c.setLineWidth(1);
    c.setStrokeColor(Color::white(pressed ? 0.1 : 0.3));
    c.strokeLine({key.x() + 6, key.y() + 1.5}, {key.maxX() - 6, key.y() + 1.5});
    c.beginPath();
    c.addRoundedRect(key.insetBy(0.5, 0.5), 6.5);
    c.setStrokeColor(Color::fromHex("16181b"));
    c.strokePath();
    face(c, key, pressed ? kCaptionPressed : kCaption);
    c.restoreState();
}

void drawTwoStates(Context& c, Size s, const Face& face) {
    const double h = s.height / 2;
    drawKey(c, Rect(0, 0, s.width, h), false, face);
    drawKey(c, Rect(0, h, s.width, h), true, face);
}

// A caption under a glyph box on a large key; the glyph gets the upper part of the key.
Rect glyphBox(Rect key) {
    return Rect(key.midX() - 12, key.y() + 10, 24, 24);
}

void drawCaption(Context& c, Rect key, const char* text, Color ink) {
    const graphics::Font font("EurostileLT-Demi", 11);
    const Size t = graphics::measureText(text, font);
    c.setFillColor(ink);
    graphics::drawText(c, text, font, Point{key.midX() - t.width / 2, key.maxY() - t.height - 5});
}

Face largeKey(const char* caption, std::function<void(Context&, Rect, Color)> glyph) {
    return [caption, glyph](Context& c, Rect key, Color ink) {
        glyph(c, glyphBox(key), ink);
        drawCaption(c, key, caption, ink);
    };
}

void playGlyph(Context& c, Rect g, Color) {
    c.setFillColor(Color::fromHex("4ef08f"));
    c.beginPath();
    c.moveTo({g.x() + 5, g.y() + 2});
    c.lineTo({g.maxX() - 3, g.midY()});
    c.lineTo({g.x() + 5, g.maxY() - 2});
    c.closePath();
    c.fillPath();
}

void pauseGlyph(Context& c, Rect g, Color) {
    c.setFillColor(Color::fromHex("ffb347"));
    c.fillRect(Rect(g.x() + 5, g.y() + 3, 5, g.height() - 6));
    c.fillRect(Rect(g.maxX() - 10, g.y() + 3, 5, g.height() - 6));
}

// The lap: a flag on its pole.
void lapGlyph(Context& c, Rect g, Color ink) {
    c.setStrokeColor(ink);
    c.setLineWidth(2);
    c.strokeLine({g.x() + 6, g.y() + 2}, {g.x() + 6, g.maxY() - 1});
    c.setFillColor(Color::fromHex("6da0e2"));
    c.beginPath();
    c.moveTo({g.x() + 7, g.y() + 2});
    c.lineTo({g.maxX() - 2, g.y() + 7});
    c.lineTo({g.x() + 7, g.y() + 13});
    c.closePath();
    c.fillPath();
}

// The split: a clock face with a mark across it.
void splitGlyph(Context& c, Rect g, Color ink) {
    c.setStrokeColor(ink);
    c.setLineWidth(2);
    c.strokeEllipseInRect(g.insetBy(2, 2));
    c.strokeLine({g.midX(), g.midY()}, {g.midX(), g.y() + 6});
    c.strokeLine({g.midX(), g.midY()}, {g.maxX() - 7, g.midY()});
    c.setStrokeColor(Color::fromHex("6da0e2"));
    c.strokeLine({g.x(), g.maxY() - 2}, {g.maxX(), g.y() + 2});
}

// The reset: an arrow going back round the dial to its start, anticlockwise.
void resetGlyph(Context& c, Rect g, Color) {
    const Color red = Color::fromHex("ff6a5a");
    const Point centre{g.midX(), g.midY() + 1};
    const double radius = 8.5, start = -0.3 * M_PI;
    c.setStrokeColor(red);
    c.setLineWidth(2.5);
    c.beginPath();
    c.addArc(centre, radius, start, start + 1.6 * M_PI, true);
    c.strokePath();
    // The head at the arc's start, pointing the way back (decreasing angle).
    const Point at{centre.x + radius * std::cos(start), centre.y + radius * std::sin(start)};
    const Point along{std::sin(start), -std::cos(start)};
    const Point across{-along.y, along.x};
    c.setFillColor(red);
    c.beginPath();
    c.moveTo({at.x + 5 * along.x, at.y + 5 * along.y});
    c.lineTo({at.x + 4.5 * across.x - 1 * along.x, at.y + 4.5 * across.y - 1 * along.y});
    c.lineTo({at.x - 4.5 * across.x - 1 * along.x, at.y - 4.5 * across.y - 1 * along.y});
    c.closePath();
    c.fillPath();
}

// The e-mail: an envelope.
void mailFace(Context& c, Rect key, Color ink) {
    const Rect e(key.midX() - 11, key.midY() - 7.5, 22, 15);
    c.setStrokeColor(ink);
    c.setLineWidth(1.6);
    c.strokeRect(e);
    c.beginPath();
    c.moveTo({e.x(), e.y()});
    c.lineTo({e.midX(), e.midY() + 1.5});
    c.lineTo({e.maxX(), e.y()});
    c.strokePath();
}

// The mode switch: two arrows passing each other.
void modeFace(Context& c, Rect key, Color ink) {
    c.setStrokeColor(ink);
    c.setFillColor(ink);
    c.setLineWidth(1.8);
    const double x0 = key.midX() - 10, x1 = key.midX() + 10, y0 = key.midY() - 5, y1 = key.midY() + 5;
    c.strokeLine({x0, y0}, {x1 - 4, y0});
    c.strokeLine({x0 + 4, y1}, {x1, y1});
    c.beginPath();
    c.moveTo({x1, y0});
    c.lineTo({x1 - 6, y0 - 4});
    c.lineTo({x1 - 6, y0 + 4});
    c.closePath();
    c.fillPath();
    c.beginPath();
    c.moveTo({x0, y1});
    c.lineTo({x0 + 6, y1 - 4});
    c.lineTo({x0 + 6, y1 + 4});
    c.closePath();
    c.fillPath();
}

constexpr Size kLargeKey{kLargeKeyWidth, 2 * kDitchHeight};
constexpr Size kSmallKeyPicture{kSmallKey, 2 * kSmallKey};

artwork::Registration sStart({"stopwatch_button_start", kLargeKey,
                              [](Context& c, Size s) { drawTwoStates(c, s, largeKey("START", playGlyph)); }});
artwork::Registration sPause({"stopwatch_button_pause", kLargeKey, [](Context& c, Size s) {
                                  drawTwoStates(c, s, largeKey("PAUSE", pauseGlyph));
                              }});
artwork::Registration sLap({"stopwatch_button_lap", kLargeKey,
                            [](Context& c, Size s) { drawTwoStates(c, s, largeKey("LAP", lapGlyph)); }});
artwork::Registration sSplit({"stopwatch_button_split", kLargeKey, [](Context& c, Size s) {
                                  drawTwoStates(c, s, largeKey("SPLIT", splitGlyph));
                              }});
artwork::Registration sReset({"stopwatch_button_reset", kLargeKey, [](Context& c, Size s) {
                                  drawTwoStates(c, s, largeKey("RESET", resetGlyph));
                              }});
artwork::Registration sMail({"stopwatch_button_email", kSmallKeyPicture,
                             [](Context& c, Size s) { drawTwoStates(c, s, mailFace); }});
artwork::Registration sMode({"stopwatch_button_mode_switch", kSmallKeyPicture,
                             [](Context& c, Size s) { drawTwoStates(c, s, modeFace); }});

// The list's background: the dark glass of the LED screens with a faint check of cells, two tiles to
// a row of the list.
artwork::Registration sTileCaro({"tile_caro", {12, 12}, [](Context& c, Size s) {
                                     c.setFillColor(Color::fromHex("0a0e11"));
                                     c.fillRect(bounds(s));
                                     c.setFillColor(Color::fromHex("10171c"));
                                     c.fillRect({0, 0, s.width / 2, s.height / 2});
                                     c.fillRect({s.width / 2, s.height / 2, s.width / 2, s.height / 2});
                                     c.setFillColor(Color::fromHex("16212a"));
                                     c.fillRect({0, s.height - 0.5, s.width, 0.5});
                                 }});

// The button beside the info button that opens the timers: an hourglass, drawn like the info button.
void drawHourglass(Context& c, Rect r, bool pressed) {
    const Color ink = Color::white(pressed ? 0.5 : 0.85);
    const Rect ring(r.midX() - 12, r.midY() - 12, 24, 24);
    c.setStrokeColor(ink);
    c.setLineWidth(1.8);
    c.strokeEllipseInRect(ring);
    c.setLineWidth(1.4);
    c.beginPath();
    c.moveTo({r.midX() - 5, r.midY() - 7});
    c.lineTo({r.midX() + 5, r.midY() - 7});
    c.lineTo({r.midX() - 5, r.midY() + 7});
    c.lineTo({r.midX() + 5, r.midY() + 7});
    c.closePath();
    c.strokePath();
    c.setFillColor(ink);
    c.beginPath();
    c.moveTo({r.midX() - 3, r.midY() + 5.5});
    c.lineTo({r.midX() + 3, r.midY() + 5.5});
    c.lineTo({r.midX(), r.midY() + 1});
    c.closePath();
    c.fillPath();
}
artwork::Registration sSwitchToTimers({"button_switch_to_timers", {36, 72}, [](Context& c, Size s) {
                                           drawHourglass(c, Rect(0, 0, s.width, s.height / 2), false);
                                           drawHourglass(c, Rect(0, s.height / 2, s.width, s.height / 2),
                                                         true);
                                       }});

} // namespace
