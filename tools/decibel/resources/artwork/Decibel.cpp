// Artwork of the sound-level meter's screen: the gauge scale and its needle, the start/stop hub, the
// camera-mode button and the captions of the read-outs (the info button is the kit's). The needle
// turns about the bottom centre of the gauge, where the hub sits, so the scale is drawn about that
// point. Two-state buttons stack the normal picture over the pressed one.
#include "resources/artwork/ArtworkKit.h"
#include "resources/generator/Artwork.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"
#include "tools/decibel/DecibelDial.h"

#include <cmath>
#include <string>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

Point onDial(Point pivot, double radius, double angle) {
    return {pivot.x + radius * std::sin(angle), pivot.y - radius * std::cos(angle)};
}

const Color kLit = Color::fromHex("9cf5c8");

void drawBand(Context& c, Point pivot, double radius, double from, double to, const Color& colour,
              double width) {
    c.beginPath();
    c.addArc(pivot, radius, DecibelDial::angleForLevel(from) - M_PI / 2,
             DecibelDial::angleForLevel(to) - M_PI / 2, true);
    c.setStrokeColor(colour);
    c.setLineWidth(width);
    c.strokePath();
}

// The scale: a coloured band (quiet, loud, harmful), ticks every 2 dB with longer ones every 10 dB,
// the numbers 0 to 110 and "dB" under the middle.
artwork::Registration
    sGauge({"decibel_gauge", {290, 180}, [](Context& c, Size s) {
                const Point pivot{s.width / 2, s.height};
                // A faint glow behind the scale, brightest under the numbers.
                c.saveState();
                c.beginPath();
                // The upper half disc about the pivot: from the left, over the top, to the right.
                c.addArc(pivot, 168, -M_PI, 0, true);
                c.closePath();
                c.clip();
                c.drawRadialGradient({{0, Color(0.35, 0.9, 0.7, 0.0)},
                                      {0.7, Color(0.35, 0.9, 0.7, 0.05)},
                                      {1, Color(0.35, 0.9, 0.7, 0.0)}},
                                     pivot, 0, pivot, 168);
                c.restoreState();
                drawBand(c, pivot, 144, 0, 70, Color::fromHex("3ecf7a"), 4);
                drawBand(c, pivot, 144, 70, 90, Color::fromHex("e8c547"), 4);
                drawBand(c, pivot, 144, 90, 110, Color::fromHex("ff5a4a"), 4);
                c.setLineCap(graphics::LineCap::Round);
                for (int level = 0; level <= 110; level += 2) {
                    const bool major = level % 10 == 0;
                    const double a = DecibelDial::angleForLevel(level);
                    c.setStrokeColor(major ? kLit : kLit.withAlpha(0.6));
                    c.setLineWidth(major ? 2.2 : 1.1);
                    c.strokeLine(onDial(pivot, major ? 124 : 130, a), onDial(pivot, 139, a));
                }
                const graphics::Font numbers("EurostileLT-Demi", 12);
                c.setFillColor(Color::white(0.92));
                for (int level = 0; level <= 110; level += 10) {
                    const std::string text = std::to_string(level);
                    const Size t = graphics::measureText(text, numbers);
                    const Point at = onDial(pivot, 158, DecibelDial::angleForLevel(level));
                    graphics::drawText(c, text, numbers, Point{at.x - t.width / 2, at.y - t.height / 2});
                }
                const graphics::Font unit("EurostileLT-Demi", 18);
                const Size u = graphics::measureText("dB", unit);
                c.setFillColor(kLit.withAlpha(0.85));
                graphics::drawText(c, "dB", unit, Point{pivot.x - u.width / 2, 78});
            }});

// The needle: a slim tapered pointer, bright at the tip, its foot at the bottom centre.
artwork::Registration sHand({"decibel_hand", {12, 142}, [](Context& c, Size s) {
                                 const double mid = s.width / 2;
                                 c.beginPath();
                                 c.moveTo({mid, 0});
                                 c.lineTo({mid + 2.2, 18});
                                 c.lineTo({mid + 3.6, s.height});
                                 c.lineTo({mid - 3.6, s.height});
                                 c.lineTo({mid - 2.2, 18});
                                 c.closePath();
                                 c.saveState();
                                 c.clip();
                                 c.drawLinearGradient({{0, Color::fromHex("ff8a5c")},
                                                       {0.5, Color::fromHex("ff4d2e")},
                                                       {1, Color::fromHex("b3261a")}},
                                                      {0, 0}, {0, s.height});
                                 c.restoreState();
                                 c.setStrokeColor(Color::black(0.45));
                                 c.setLineWidth(0.6);
                                 c.strokeLine({mid, 20}, {mid, s.height});
                             }});

// The hub under the needle's foot that starts and stops the meter: a round metal cap with a glyph.
void drawHub(Context& c, Rect r, bool pressed, bool running) {
    const Point centre{r.midX(), r.midY()};
    const double radius = r.width() / 2 - 1;
    c.saveState();
    c.setFillColor(Color::black(0.5));
    c.fillEllipseInRect(Rect(centre.x - radius, centre.y - radius + 1.5, 2 * radius, 2 * radius));
    c.beginPath();
    c.addArc(centre, radius, 0, 2 * M_PI, false);
    c.clip();
    c.drawLinearGradient({{0, Color::fromHex(pressed ? "4a4f57" : "8b929c")},
                          {1, Color::fromHex(pressed ? "2a2d32" : "3b3f46")}},
                         {0, r.y()}, {0, r.maxY()});
    c.restoreState();
    c.beginPath();
    c.addArc(centre, radius - 5, 0, 2 * M_PI, false);
    c.saveState();
    c.clip();
    c.drawLinearGradient({{0, Color::fromHex(pressed ? "2b2e33" : "3a3e45")},
                          {1, Color::fromHex(pressed ? "3b4047" : "5b616a")}},
                         {0, r.y()}, {0, r.maxY()});
    c.restoreState();
    c.setStrokeColor(Color::black(0.7));
    c.setLineWidth(1);
    c.strokeEllipseInRect(
        Rect(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius).insetBy(0.5, 0.5));
    artwork::drawStartStopGlyph(c, centre, radius * 0.36, pressed, running);
}

void drawTwoStates(Context& c, Size s, void (*draw)(Context&, Rect, bool, bool), bool flag) {
    artwork::drawTwoStates(c, s,
                           [draw, flag](Context& c, Rect r, bool pressed) { draw(c, r, pressed, flag); });
}

artwork::Registration sStart({"decibel_button_start", {64, 128}, [](Context& c, Size s) {
                                  drawTwoStates(c, s, drawHub, false);
                              }});
artwork::Registration
    sStop({"decibel_button_stop", {64, 128}, [](Context& c, Size s) { drawTwoStates(c, s, drawHub, true); }});

// The camera-mode button: a small camera body with its lens.
void drawCamera(Context& c, Rect r, bool pressed, bool) {
    const Color ink = Color::white(pressed ? 0.5 : 0.85);
    c.setStrokeColor(ink);
    c.setFillColor(ink);
    c.setLineWidth(1.8);
    const Rect body(r.midX() - 13, r.midY() - 8, 26, 18);
    c.beginPath();
    c.addRoundedRect(body, 3);
    c.strokePath();
    c.fillRect(Rect(r.midX() - 5, body.y() - 3, 10, 3));
    c.strokeEllipseInRect(Rect(r.midX() - 5.5, body.midY() - 5.5, 11, 11));
}
artwork::Registration
    sSono({"button_sonoshot", {36, 72}, [](Context& c, Size s) { drawTwoStates(c, s, drawCamera, false); }});

// Captions over the peak and maximum read-outs, in the read-outs' lit colour.
void drawCaption(Context& c, Size s, const char* text) {
    const graphics::Font font("EurostileLT-Demi", 11);
    const Size t = graphics::measureText(text, font);
    c.setFillColor(kLit);
    graphics::drawText(c, text, font, Point{(s.width - t.width) / 2, (s.height - t.height) / 2});
}
artwork::Registration
    sPeak({"decibel_peak", {44, 14}, [](Context& c, Size s) { drawCaption(c, s, "PEAK"); }});
artwork::Registration sMax({"decibel_max", {44, 14}, [](Context& c, Size s) { drawCaption(c, s, "MAX"); }});

} // namespace
