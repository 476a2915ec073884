// Artwork of the metronome's screen: the tempo wheel with its pointer, the round strip buttons (lock,
// setlist load and save), the tap pad, the start/stop key, the subdivision key, the beat lamps and the
// volume slider's parts. Two-state pictures stack the normal look over the pressed one. The wheel shows
// its pointer straight up at rotation 0.
#include "resources/generator/Artwork.h"

#include <cmath>
#include <numbers>

#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// Used for the knurling angles of the wheel.
constexpr double kPi = std::numbers::pi;

// Ink shared by the setlist keys and the speakers, dimmer when pressed.
const Color kIcon = Color::white(0.85);
const Color kIconPressed = Color::white(0.5);

// A metal key with rounded corners, lit from above, sunk when pressed.
void drawKey(Context& c, Rect r, double radius, bool pressed, Color top, Color bottom) {
    // The clip keeps the gradient inside the rounded key; restoring the state drops the clip
    // before the outlines, so they are not cut by it.
    c.saveState();
    c.beginPath();
    c.addRoundedRect(r.insetBy(1, 1), radius);
    c.clip();
    // Pressing swaps the gradient's ends, so a pressed key is lit from below and looks sunk.
    c.drawLinearGradient({{0, pressed ? bottom : top}, {1, pressed ? top : bottom}}, {r.midX(), r.minY()},
                         {r.midX(), r.maxY()});
    c.restoreState();
    c.beginPath();
    // The inner highlight, inset 1.5 with the radius 0.5 smaller so it runs parallel to the edge;
    // dimmer when pressed.
    c.addRoundedRect(r.insetBy(1.5, 1.5), radius - 0.5);
    c.setLineWidth(1);
    c.setStrokeColor(Color::white(pressed ? 0.08 : 0.22));
    c.strokePath();
    c.beginPath();
    // The dark outer edge, inset 0.5 with the radius 0.5 larger.
    c.addRoundedRect(r.insetBy(0.5, 0.5), radius + 0.5);
    c.setStrokeColor(Color::black(0.75));
    c.strokePath();
}

// The setlist keys: a list of lines with an arrow out of it (load) or into it (save).
void drawSetlist(Context& c, Rect r, bool pressed, bool save) {
    const Color ink = pressed ? kIconPressed : kIcon;
    c.setStrokeColor(ink);
    c.setFillColor(ink);
    c.setLineWidth(2);
    c.setLineCap(graphics::LineCap::Round);
    for (int i = 0; i < 3; ++i)
        c.strokeLine({r.midX() - 10, r.midY() - 6 + 6.0 * i}, {r.midX() + 1, r.midY() - 6 + 6.0 * i});
    // The arrow's shaft, 7 right of the centre, from 8 above to 7 below.
    const double x = r.midX() + 7;
    c.strokeLine({x, r.midY() - 8}, {x, r.midY() + 7});
    c.beginPath();
    // Save puts a downward arrowhead at the shaft's foot (base at +2, tip at +9); load puts an
    // upward one at its top (base at -3, tip at -10).
    if (save) {
        c.moveTo({x - 4.5, r.midY() + 2});
        c.lineTo({x + 4.5, r.midY() + 2});
        c.lineTo({x, r.midY() + 9});
    } else {
        c.moveTo({x - 4.5, r.midY() - 3});
        c.lineTo({x + 4.5, r.midY() - 3});
        c.lineTo({x, r.midY() - 10});
    }
    c.closePath();
    c.fillPath();
}

void drawRing(Context& c, Rect r, bool pressed) {
    // A 30×30 ring centred in each 36×36 half, leaving 3 on each side.
    const Rect ring(r.midX() - 15, r.midY() - 15, 30, 30);
    c.setStrokeColor(Color::white(pressed ? 0.3 : 0.45));
    c.setLineWidth(1.2);
    c.strokeEllipseInRect(ring);
}

// Each strip button is 36×72: the normal look in the top half and the pressed one in the bottom,
// each with its ring and then its icon. The draw callable is captured by copy.
template <class Draw> artwork::Artwork stripButton(const char* stem, Draw draw) {
    return {stem, {36, 72}, [draw](Context& c, Size s) {
                for (int pressed = 0; pressed < 2; ++pressed) {
                    const Rect r(0, pressed * s.height / 2, s.width, s.height / 2);
                    drawRing(c, r, pressed);
                    draw(c, r, pressed != 0);
                }
            }};
}

// The load and save keys differ only in the direction of the arrow.
artwork::Registration sLoad(stripButton("button_setlist_load",
                                        [](Context& c, Rect r, bool p) { drawSetlist(c, r, p, false); }));
artwork::Registration sSave(stripButton("button_setlist_save",
                                        [](Context& c, Rect r, bool p) { drawSetlist(c, r, p, true); }));

// The wheel: a dark disc with a knurled grip ring, a polished centre and a bright pointer at the top.
// The band outside the disc is left clear: the dial's tempo names are drawn there, under the wheel.
artwork::Registration sWheel({"metronome_tempo_wheel", {230, 230}, [](Context& c, Size s) {
                                  const Point o{s.width / 2, s.height / 2};
                                  // On the 230-wide picture the centre is at 115 and R = 91, so a
                                  // 24-wide band round the disc stays clear.
                                  const double R = s.width / 2 - 24;
                                  c.drawRadialGradient({{0, Color::fromHex("4a4f57")}, {0.85, Color::fromHex("2a2d33")},
                                                        {1, Color::fromHex("1c1e22")}},
                                                       o, 0, o, R);
                                  c.setStrokeColor(Color::black(0.8));
                                  c.setLineWidth(1.5);
                                  c.strokeEllipseInRect({o.x - R, o.y - R, 2 * R, 2 * R});
                                  // The knurling of the grip ring, where a finger turns the wheel.
                                  c.setLineWidth(1);
                                  // 120 ticks, 3° apart, alternating dark and light from R-14 to
                                  // R-3. x uses sin and y uses -cos, so angle 0 is straight up and
                                  // angles grow clockwise, as on the dial.
                                  for (int i = 0; i < 120; ++i) {
                                      const double a = i * 2 * kPi / 120;
                                      c.setStrokeColor(i % 2 ? Color::white(0.10) : Color::black(0.35));
                                      c.strokeLine({o.x + (R - 14) * std::sin(a), o.y - (R - 14) * std::cos(a)},
                                                   {o.x + (R - 3) * std::sin(a), o.y - (R - 3) * std::cos(a)});
                                  }
                                  // The hub is about a third of the disc; its gradient starts 0.3
                                  // hub up and left of the centre, so the shine falls towards the
                                  // upper left.
                                  const double hub = R * 0.34;
                                  c.drawRadialGradient({{0, Color::fromHex("8d939c")}, {0.7, Color::fromHex("5d636b")},
                                                        {1, Color::fromHex("3a3e44")}},
                                                       {o.x - hub * 0.3, o.y - hub * 0.3}, 0, o, hub);
                                  c.setStrokeColor(Color::black(0.6));
                                  c.strokeEllipseInRect({o.x - hub, o.y - hub, 2 * hub, 2 * hub});
                                  // The pointer: a bright wedge from the rim towards the hub.
                                  c.beginPath();
                                  // The wedge's tip is 2 inside the rim at the top; its wings
                                  // reach 6 to each side at R-26, with a notch at R-22.
                                  c.moveTo({o.x, o.y - R + 2});
                                  c.lineTo({o.x + 6, o.y - R + 26});
                                  c.lineTo({o.x, o.y - R + 22});
                                  c.lineTo({o.x - 6, o.y - R + 26});
                                  c.closePath();
                                  c.setFillColor(Color::fromHex("f5a04a"));
                                  c.fillPath();
                                  c.setStrokeColor(Color::fromHex("f5a04a").withAlpha(0.6));
                                  c.setLineWidth(2);
                                  // A softer line carries the pointer from R-24 down to 4 short of
                                  // the hub.
                                  c.strokeLine({o.x, o.y - R + 24}, {o.x, o.y - hub - 4});
                              }});

// The tap pad: a wide key with "TAP".
artwork::Registration sTap({"metronome_button_tap", {96, 96}, [](Context& c, Size s) {
                                const graphics::Font font("EurostileLT-Demi", 17);
                                // 96×96, with two 96×48 halves: normal on top and pressed below.
                                for (int pressed = 0; pressed < 2; ++pressed) {
                                    const Rect r(0, pressed * s.height / 2, s.width, s.height / 2);
                                    drawKey(c, r.insetBy(2, 3), 9, pressed, Color::fromHex("5a606a"),
                                            Color::fromHex("32363d"));
                                    const auto t = graphics::measureText("TAP", font);
                                    c.setFillColor(pressed ? Color::fromHex("f5a04a") : Color::white(0.88));
                                    // The word is placed by its measured size so that it is
                                    // centred in each half; it turns orange when pressed.
                                    graphics::drawText(c, "TAP", font, Point{r.midX() - t.width / 2, r.midY() - t.height / 2});
                                }
                            }});

// The start and stop keys: a triangle or a square on a green or red key.
void drawStartStop(Context& c, Size s, bool stop) {
    for (int pressed = 0; pressed < 2; ++pressed) {
        const Rect r(0, pressed * s.height / 2, s.width, s.height / 2);
        // Green colours for start and red ones for stop, each with a light top and a dark bottom.
        drawKey(c, r.insetBy(2, 3), 9, pressed, stop ? Color::fromHex("c0473f") : Color::fromHex("3f9d5a"),
                stop ? Color::fromHex("7a231e") : Color::fromHex("1f5f33"));
        c.setFillColor(Color::white(pressed ? 0.7 : 0.95));
        if (stop) {
            // A 16×16 square centred on the key.
            c.fillRect({r.midX() - 8, r.midY() - 8, 16, 16});
        } else {
            c.beginPath();
            // A triangle pointing right, 18 wide and 20 high, reaching from 7 left of the centre
            // to 11 right of it.
            c.moveTo({r.midX() - 7, r.midY() - 10});
            c.lineTo({r.midX() + 11, r.midY()});
            c.lineTo({r.midX() - 7, r.midY() + 10});
            c.closePath();
            c.fillPath();
        }
    }
}
artwork::Registration sStart({"metronome_button_start", {96, 96},
                              [](Context& c, Size s) { drawStartStop(c, s, false); }});
artwork::Registration sStop({"metronome_button_stop", {96, 96}, [](Context& c, Size s) { drawStartStop(c, s, true); }});

// The subdivision key; its note is a label over it.
artwork::Registration sSubDiv({"metronome_button_sub_div", {48, 72}, [](Context& c, Size s) {
                                   // Two 48×36 halves, each key inset 2 with corner radius 7.
                                   for (int pressed = 0; pressed < 2; ++pressed)
                                       drawKey(c, Rect(0, pressed * s.height / 2, s.width, s.height / 2).insetBy(2, 2), 7,
                                               pressed, Color::fromHex("4d6f9c"), Color::fromHex("263c5a"));
                               }});

// The beat lamps: a round lens, dark or lit.
void drawLamp(Context& c, Size s, Color colour, bool lit) {
    const Point o{s.width / 2, s.height / 2};
    // On an 18×18 lamp the centre is at 9 and r = 8.
    const double r = s.width / 2 - 1;
    if (lit) {
        // Lit: a white core fading through the colour to clear at r+1, the edge of the picture.
        c.drawRadialGradient({{0, Color::white(1)}, {0.35, colour}, {1, colour.withAlpha(0)}}, o, 0, o, r + 1);
    } else {
        // Dark: a faint lens of radius 0.7r (5.6), ringed in the colour.
        c.drawRadialGradient({{0, colour.withAlpha(0.35)}, {1, colour.withAlpha(0.12)}}, o, 0, o, r * 0.7);
        c.setStrokeColor(colour.withAlpha(0.3));
        c.setLineWidth(1);
        c.strokeEllipseInRect({o.x - r * 0.7, o.y - r * 0.7, r * 1.4, r * 1.4});
    }
}
const Color kLampBlue = Color::fromHex("6da0e2");
const Color kLampOrange = Color::fromHex("f5a04a");
// Blue and orange lamps share drawLamp and differ only in colour and state.
artwork::Registration sBlueDim({"metronome_beat_blue_dimmed", {18, 18},
                                [](Context& c, Size s) { drawLamp(c, s, kLampBlue, false); }});
artwork::Registration sBlueLit({"metronome_beat_blue_glowed", {18, 18},
                                [](Context& c, Size s) { drawLamp(c, s, kLampBlue, true); }});
artwork::Registration sOrangeDim({"metronome_beat_orange_dimmed", {18, 18},
                                  [](Context& c, Size s) { drawLamp(c, s, kLampOrange, false); }});
artwork::Registration sOrangeLit({"metronome_beat_orange_glowed", {18, 18},
                                  [](Context& c, Size s) { drawLamp(c, s, kLampOrange, true); }});

// The volume: a groove, the thumb, and a quiet and a loud speaker.
artwork::Registration sGroove({"metronome_volume_slider", {40, 12},
                               [](Context& c, Size s) {
                                   c.beginPath();
                                   // A groove 6 high, 3 in from the top and bottom of the 12-high
                                   // picture, filled dark and then outlined faintly in light.
                                   c.addRoundedRect({1, 3, s.width - 2, s.height - 6}, 3);
                                   c.setFillColor(Color::black(0.55));
                                   c.fillPath();
                                   c.beginPath();
                                   c.addRoundedRect({1, 3, s.width - 2, s.height - 6}, 3);
                                   c.setStrokeColor(Color::white(0.15));
                                   c.setLineWidth(1);
                                   c.strokePath();
                               },
                               artwork::NinePatch{{5, 8, 5, 8}, {5, 8, 5, 8}}});
artwork::Registration sKnob({"metronome_volume_nob", {24, 24}, [](Context& c, Size s) {
                                 const Point o{s.width / 2, s.height / 2};
                                 // The shine is offset 3 up and left of the centre, so the knob
                                 // looks lit from the upper left.
                                 c.drawRadialGradient({{0, Color::fromHex("d7dce3")}, {1, Color::fromHex("7b828c")}},
                                                      {o.x - 3, o.y - 3}, 0, o, s.width / 2 - 1);
                                 c.setStrokeColor(Color::black(0.6));
                                 c.setLineWidth(1);
                                 c.strokeEllipseInRect(Rect(0, 0, s.width, s.height).insetBy(1, 1));
                             }});
void drawSpeaker(Context& c, Size s, int waves) {
    c.setFillColor(kIcon);
    c.beginPath();
    // The speaker's body and cone, from x 2 to 11 and 14 high at the cone.
    c.moveTo({2, s.height / 2 - 3});
    c.lineTo({6, s.height / 2 - 3});
    c.lineTo({11, s.height / 2 - 7});
    c.lineTo({11, s.height / 2 + 7});
    c.lineTo({6, s.height / 2 + 3});
    c.lineTo({2, s.height / 2 + 3});
    c.closePath();
    c.fillPath();
    c.setStrokeColor(kIcon);
    c.setLineWidth(1.4);
    for (int i = 0; i < waves; ++i) {
        c.beginPath();
        // Each wave is an arc about (9, middle), of radius 5 for the first and 9 for the second.
        c.addArc({9, s.height / 2}, 5.0 + 4 * i, -0.8, 0.8, true);
        c.strokePath();
    }
}
// The quiet speaker has no waves and the loud one has two.
artwork::Registration sMin({"metronome_volume_min", {20, 20}, [](Context& c, Size s) { drawSpeaker(c, s, 0); }});
artwork::Registration sMax({"metronome_volume_max", {24, 20}, [](Context& c, Size s) { drawSpeaker(c, s, 2); }});

} // namespace
