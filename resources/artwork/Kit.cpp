// Artwork of the shared kit: buttons, plates and backgrounds (the LED screens are in LedDisplays.cpp).
// Two-state buttons stack the normal picture over the pressed one.
// Stretchable pieces are tiled, not scaled, along their middle runs: keep those runs uniform (no
// gradient along the direction they repeat in) and put the shading in the caps.
#include "resources/artwork/ArtworkKit.h"
#include "resources/generator/Artwork.h"

#include <functional>

using artwork::bounds;
using graphics::Color;
using graphics::Context;
using graphics::Rect;
using graphics::Size;

namespace {

// A rounded frame whose rim is lit from above (raised) or from below (sunk), filled flat inside. The
// light and the shade stay within the corners' rows so that the sides are the same all the way down.
void drawFramedPlate(Context& c, Size s, double radius, double rim, Color outer, Color fill, bool sunk) {
    const Rect r = bounds(s);
    const Color light = Color::white(0.35), shade = Color::black(0.55);
    c.saveState();
    c.beginPath();
    c.addRoundedRect(r, radius);
    c.setFillColor(outer);
    c.fillPath();
    // The rim: light on one long side, shade on the other, as thin rounded outlines.
    c.setLineWidth(1);
    c.beginPath();
    c.addRoundedRect(r.insetBy(0.5, 0.5), radius - 0.5);
    c.setStrokeColor(Color::black(0.8));
    c.strokePath();
    c.saveState();
    c.clipToRect({0, 0, s.width, radius + 1});
    c.beginPath();
    c.addRoundedRect(r.insetBy(1.5, 1.5), radius - 1.5);
    c.setStrokeColor(sunk ? shade : light);
    c.strokePath();
    c.restoreState();
    c.saveState();
    c.clipToRect({0, s.height - radius - 1, s.width, radius + 1});
    c.beginPath();
    c.addRoundedRect(r.insetBy(1.5, 1.5), radius - 1.5);
    c.setStrokeColor(sunk ? light : shade);
    c.strokePath();
    c.restoreState();
    c.beginPath();
    c.addRoundedRect(r.insetBy(rim, rim), std::max(0.0, radius - rim));
    c.setFillColor(fill);
    c.fillPath();
    c.restoreState();
}

// The general push button: a dark rounded key with a soft top light.
artwork::Registration sButtonGeneral({"button_general", {60, 44}, [](Context& c, Size s) {
                                          const Rect r = bounds(s).insetBy(0.5, 0.5);
                                          c.beginPath();
                                          c.addRoundedRect(r, 8);
                                          c.clip();
                                          c.drawLinearGradient(
                                              {{0, Color::fromHex("5c6168")}, {1, Color::fromHex("2b2e33")}},
                                              {0, 0}, {0, s.height}, graphics::GradientExtend::Both);
                                          c.setStrokeColor(Color::white(0.25));
                                          c.setLineWidth(1);
                                          c.strokeLine({8, 1.5}, {s.width - 8, 1.5});
                                          c.beginPath();
                                          c.addRoundedRect(r, 8);
                                          c.setStrokeColor(Color::fromHex("15171a"));
                                          c.strokePath();
                                      }});

// The background texture behind the tools: dark canvas with a faint woven grain; tiles seamlessly.
artwork::Registration sTileCanvas({"tile_canvas", {16, 16}, [](Context& c, Size s) {
                                       c.setFillColor(Color::fromHex("2a2c2f"));
                                       c.fillRect(bounds(s));
                                       c.setFillColor(Color::white(0.05));
                                       for (int i = 0; i < 4; ++i) {
                                           c.fillRect({4.0 * i, 4.0 * i, 4, 1});
                                           c.fillRect({4.0 * i + 2, 4.0 * ((i + 2) % 4) + 2, 1, 3});
                                       }
                                       c.setFillColor(Color::black(0.12));
                                       c.fillRect({0, 8, 16, 0.5});
                                   }});

// The raised metal plate under a tool's controls.
artwork::Registration sTileBase({"tile_base",
                                 {60, 60},
                                 [](Context& c, Size s) {
                                     drawFramedPlate(c, s, 10, 3, Color::fromHex("3c4046"),
                                                     Color::fromHex("50555c"), false);
                                 },
                                 artwork::NinePatch{{16, 16, 16, 16}, {12, 12, 12, 12}}});

// A key of the numeric keypad: smoked glass over the keypad's dark panel, lit along its top edge. The
// light and the rounding stay inside the caps; the middle, which is repeated, is flat.
artwork::Registration sButtonKeyboard({"button_keyboard_ninepatch",
                                       {64, 46},
                                       [](Context& c, Size s) {
                                           const Rect r = bounds(s).insetBy(0.5, 0.5);
                                           c.beginPath();
                                           c.addRoundedRect(r, 8);
                                           c.setFillColor(Color::white(0.13));
                                           c.fillPath();
                                           c.saveState();
                                           c.clipToRect({0, 0, s.width, 10});
                                           c.beginPath();
                                           c.addRoundedRect(r.insetBy(1, 1), 7);
                                           c.setLineWidth(1);
                                           c.setStrokeColor(Color::white(0.35));
                                           c.strokePath();
                                           c.restoreState();
                                           c.beginPath();
                                           c.addRoundedRect(r, 8);
                                           c.setLineWidth(1);
                                           c.setStrokeColor(Color::black(0.7));
                                           c.strokePath();
                                       },
                                       artwork::NinePatch{{12, 12, 12, 12}, {6, 8, 6, 8}}});

// The info button of the tool screens: a ringed "i".
void drawInfo(Context& c, Rect r, bool pressed) {
    const Rect ring = Rect(r.midX() - 12, r.midY() - 12, 24, 24);
    c.setStrokeColor(Color::white(pressed ? 0.5 : 0.85));
    c.setLineWidth(1.8);
    c.strokeEllipseInRect(ring);
    c.setFillColor(Color::white(pressed ? 0.5 : 0.85));
    c.fillEllipseInRect(Rect(r.midX() - 1.6, ring.y() + 5, 3.2, 3.2));
    c.fillRect(Rect(r.midX() - 1.4, ring.y() + 10, 2.8, 9));
}
artwork::Registration
    sInfo({"button_info", {36, 72}, [](Context& c, Size s) { artwork::drawTwoStates(c, s, drawInfo); }});

// The round strip buttons of the tools (lock, unlock, swap): a ring like the info button's around a
// glyph, the pressed state dimmed.
void drawRingButton(Context& c, Rect r, bool pressed, const std::function<void(Context&, Rect)>& glyph) {
    const Rect ring = Rect(r.midX() - 12, r.midY() - 12, 24, 24);
    const Color ink = Color::white(pressed ? 0.5 : 0.85);
    c.saveState();
    c.setStrokeColor(ink);
    c.setFillColor(ink);
    c.setLineWidth(1.8);
    c.strokeEllipseInRect(ring);
    c.setLineWidth(1.6);
    glyph(c, ring);
    c.restoreState();
}

void registerRingButton(const char* stem, std::function<void(Context&, Rect)> glyph) {
    artwork::Registration(
        artwork::Artwork{stem, {36, 72}, [glyph](Context& c, Size s) {
                             drawRingButton(c, Rect(0, 0, s.width, s.height / 2), false, glyph);
                             drawRingButton(c, Rect(0, s.height / 2, s.width, s.height / 2), true, glyph);
                         }});
}

// A padlock, shut or open: its shackle an arch over the body, lifted and turned aside when open.
void drawPadlock(Context& c, Rect ring, bool open) {
    const double cx = ring.midX(), cy = ring.midY();
    c.beginPath();
    c.addRoundedRect(open ? Rect(cx - 0.5, cy - 9, 7, 10) : Rect(cx - 3.5, cy - 7.5, 7, 10), 3.5);
    c.strokePath();
    c.fillRect(Rect(cx - 5.5, cy - 1.5, 11, 8));
}

const bool sRingButtons = [] {
    registerRingButton("button_lock", [](Context& c, Rect r) { drawPadlock(c, r, false); });
    registerRingButton("button_unlock", [](Context& c, Rect r) { drawPadlock(c, r, true); });
    // Two arrows passing each other: one unit for the other.
    registerRingButton("button_swap", [](Context& c, Rect r) {
        const double cx = r.midX(), cy = r.midY();
        c.strokeLine({cx - 6, cy - 3}, {cx + 5, cy - 3});
        c.strokeLine({cx + 5, cy - 3}, {cx + 2, cy - 6});
        c.strokeLine({cx + 6, cy + 3}, {cx - 5, cy + 3});
        c.strokeLine({cx - 5, cy + 3}, {cx - 2, cy + 6});
    });
    return true;
}();

} // namespace
