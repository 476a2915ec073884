// Artwork of the seismometer's screen: the alarm buttons of the header, the start/stop and axis
// buttons, the laser lamp and its beam, and the picture of the device with its three axes (the squared
// paper under the trace is the stopwatch list's "tile_caro"). Two-state buttons stack the normal
// picture over the pressed one (the axis buttons: on over off).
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

const Color kTrace = Color(84 / 255.0, 143 / 255.0, 239 / 255.0, 1);
const Color kBeam = Color::fromHex("ff3b30");

// Splits the canvas into an upper and a lower half and draws each with the flag false, then true.
// A 36x72 image gives two 36x36 states at y 0 and y 36. The flag means pressed for the bell and
// start keys and off for the axis keys.
void twoStates(Context& c, Size s, const std::function<void(Context&, Rect, bool)>& draw) {
    const double h = s.height / 2;
    draw(c, Rect(0, 0, s.width, h), false);
    draw(c, Rect(0, h, s.width, h), true);
}

// The alarm bell of the header, lit when the alarm watches.
void drawBell(Context& c, Rect r, bool pressed, bool on) {
    const Point m{r.midX(), r.midY()};
    // When lit, the pressed state takes the second colour; when unlit, white drops from 0.85 to
    // 0.5, so a pressed key looks dimmer either way.
    const Color ink = on ? Color::fromHex(pressed ? "c9962a" : "ffc940") : Color::white(pressed ? 0.5 : 0.85);
    c.setFillColor(ink);
    c.setStrokeColor(ink);
    c.beginPath();
    // Bell outline: from the lower left up two curves meeting at the top point, then down.
    // closePath draws the flat lip. In a 36x36 half the centre is (18, 18) and the bell spans x 10
    // to 26 and y 8 to 24.
    c.moveTo({m.x - 8, m.y + 6});
    c.curveTo({m.x - 7, m.y - 1}, {m.x - 8, m.y - 10}, {m.x, m.y - 10});
    c.curveTo({m.x + 8, m.y - 10}, {m.x + 7, m.y - 1}, {m.x + 8, m.y + 6});
    c.closePath();
    // Lit, the bell is solid; unlit, it is only an outline 1.8 wide.
    if (on) {
        c.fillPath();
    } else {
        c.setLineWidth(1.8);
        c.strokePath();
    }
    // The clapper below the lip and the knob on top are filled in both states.
    c.fillEllipseInRect(Rect(m.x - 2.5, m.y + 6.5, 5, 4));
    c.fillEllipseInRect(Rect(m.x - 1.5, m.y - 13, 3, 3));
    if (on) {
        c.setLineWidth(1.5);
        c.beginPath();
        // Two arcs of radius 13, each spanning 0.25π; the second mirrors the first about the
        // vertical through the centre.
        c.addArc(m, 13, -M_PI * 0.95, -M_PI * 0.7, false);
        c.strokePath();
        c.beginPath();
        c.addArc(m, 13, -M_PI * 0.3, -M_PI * 0.05, false);
        c.strokePath();
    }
}

artwork::Registration sAlarmOn({"button_alarm_on", {36, 72}, [](Context& c, Size s) {
                                    twoStates(c, s,
                                              [](Context& cc, Rect r, bool p) { drawBell(cc, r, p, true); });
                                }});
artwork::Registration sAlarmOff({"button_alarm_off", {36, 72}, [](Context& c, Size s) {
                                     twoStates(c, s, [](Context& cc, Rect r, bool p) {
                                         drawBell(cc, r, p, false);
                                     });
                                 }});

// A round key on the plate: a dark cap with a glyph.
void drawKey(Context& c, Rect r, bool pressed, const Color& rim) {
    const Point centre{r.midX(), r.midY()};
    // The largest circle inside the key, less 2 on each side: a 56x56 half gives radius 26 and a
    // 52x52 disc at (2, 2).
    const double radius = std::min(r.width(), r.height()) / 2 - 2;
    const Rect disc(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
    c.setFillColor(Color::black(0.45));
    // The shadow is the same disc 1.5 lower, drawn first so the cap hides all of it but a sliver
    // at the bottom.
    c.fillEllipseInRect(disc.offsetBy(0, 1.5));
    // Saving and clipping confine the gradient to the disc; restoring lifts the clip, so the rim
    // can be stroked.
    c.saveState();
    c.beginPath();
    c.addEllipseInRect(disc);
    c.clip();
    // Top to bottom; the pressed state uses the darker pair.
    c.drawLinearGradient({{0, Color::fromHex(pressed ? "33373d" : "5d636c")},
                          {1, Color::fromHex(pressed ? "23262a" : "33373d")}},
                         {0, disc.y()}, {0, disc.maxY()});
    c.restoreState();
    c.setStrokeColor(rim);
    c.setLineWidth(1.5);
    // The inset is half the 1.5 line width, so the rim lies wholly inside the disc's edge.
    c.strokeEllipseInRect(disc.insetBy(0.75, 0.75));
}

void drawStartStop(Context& c, Rect r, bool pressed, bool start) {
    drawKey(c, r, pressed, Color::black(0.7));
    const Point m{r.midX(), r.midY()};
    // The glyph scales with the key: 56 gives g 8.96.
    const double g = std::min(r.width(), r.height()) * 0.16;
    c.setFillColor(start ? Color::fromHex(pressed ? "2f9c5c" : "4ef08f")
                         : Color::fromHex(pressed ? "b88a22" : "ffc940"));
    if (start) {
        c.beginPath();
        // A right-pointing triangle from 0.7g left of centre to 1.05g right of it, 2g tall.
        c.moveTo({m.x - g * 0.7, m.y - g});
        c.lineTo({m.x + g * 1.05, m.y});
        c.lineTo({m.x - g * 0.7, m.y + g});
        c.closePath();
        c.fillPath();
    } else {
        // Two bars, each 0.6g wide and 2g tall, with a 0.4g gap centred on the key.
        c.fillRect(Rect(m.x - g * 0.8, m.y - g, g * 0.6, 2 * g));
        c.fillRect(Rect(m.x + g * 0.2, m.y - g, g * 0.6, 2 * g));
    }
}

artwork::Registration sStart({"seismometer_button_start", {56, 112}, [](Context& c, Size s) {
                                  twoStates(c, s, [](Context& cc, Rect r, bool p) {
                                      drawStartStop(cc, r, p, true);
                                  });
                              }});
artwork::Registration sPause({"seismometer_button_pause", {56, 112}, [](Context& c, Size s) {
                                  twoStates(c, s, [](Context& cc, Rect r, bool p) {
                                      drawStartStop(cc, r, p, false);
                                  });
                              }});

// The axis keys: the letter lit in the trace's blue while the axis is on (upper half), dim when off.
void drawAxisKey(Context& c, Rect r, bool off, const char* letter) {
    // Here the flag means off. An off key takes the pressed, darker cap and a black rim, and an on
    // key gets the trace-coloured rim.
    drawKey(c, r, off, off ? Color::black(0.7) : kTrace);
    const graphics::Font font("EurostileLT-Demi", 17);
    // The letter is placed half its measured size back from the centre, so it stays centred
    // whatever the glyph's width.
    const Size t = graphics::measureText(letter, font);
    c.setFillColor(off ? Color::white(0.35) : kTrace);
    graphics::drawText(c, letter, font, Point{r.midX() - t.width / 2, r.midY() - t.height / 2});
}

artwork::Registration sAxisX({"seismometer_button_axis_x", {44, 88}, [](Context& c, Size s) {
                                  twoStates(c, s, [](Context& cc, Rect r, bool off) {
                                      drawAxisKey(cc, r, off, "X");
                                  });
                              }});
artwork::Registration sAxisY({"seismometer_button_axis_y", {44, 88}, [](Context& c, Size s) {
                                  twoStates(c, s, [](Context& cc, Rect r, bool off) {
                                      drawAxisKey(cc, r, off, "Y");
                                  });
                              }});
artwork::Registration sAxisZ({"seismometer_button_axis_z", {44, 88}, [](Context& c, Size s) {
                                  twoStates(c, s, [](Context& cc, Rect r, bool off) {
                                      drawAxisKey(cc, r, off, "Z");
                                  });
                              }});

// The laser head hanging over the paper: a small housing with a lens at its bottom middle.
artwork::Registration sLamp({"seismometer_lamp", {40, 22}, [](Context& c, Size s) {
                                 // The housing leaves 2 on each side and 5 below for the lens. At
                                 // 40x22 it is (2, 0, 36, 17), and the lens is (15, 17, 10, 5).
                                 const Rect body(2, 0, s.width - 4, s.height - 5);
                                 c.saveState();
                                 c.beginPath();
                                 c.addRoundedRect(body, 4);
                                 c.clip();
                                 c.drawLinearGradient(
                                     {{0, Color::fromHex("8b929c")}, {1, Color::fromHex("40454c")}}, {0, 0},
                                     {0, body.maxY()});
                                 c.restoreState();
                                 c.setStrokeColor(Color::black(0.7));
                                 c.setLineWidth(1);
                                 c.beginPath();
                                 // Inset by half the 1-wide line, so the outline stays within the
                                 // clipped body.
                                 c.addRoundedRect(body.insetBy(0.5, 0.5), 4);
                                 c.strokePath();
                                 c.setFillColor(Color::fromHex("2a2d32"));
                                 c.fillRect(Rect(s.width / 2 - 5, body.maxY(), 10, 5));
                                 c.setFillColor(Color::white(0.25));
                                 // A thin 1.5 highlight near the top edge.
                                 c.fillRect(Rect(6, 3, s.width - 12, 1.5));
                             }});

// The beam from the lens down to the paper, ending in a bright dot; stretches in its middle.
artwork::Registration sLight({"seismometer_lamp_light",
                              {12, 40},
                              [](Context& c, Size s) {
                                  const double mid = s.width / 2;
                                  c.setFillColor(kBeam.withAlpha(0.5));
                                  // The line runs from y 20 to 6 above the bottom; at a height of
                                  // 40 that is 20 to 34.
                                  c.fillRect(Rect(mid - 0.75, 20, 1.5, s.height - 26));
                                  c.setFillColor(kBeam.withAlpha(0.35));
                                  // A 10-wide halo ends 1 above the bottom. The 5-wide core shares
                                  // its centre, 6 above the bottom.
                                  c.fillEllipseInRect(Rect(mid - 5, s.height - 11, 10, 10));
                                  c.setFillColor(Color::fromHex("ffd0cc"));
                                  c.fillEllipseInRect(Rect(mid - 2.5, s.height - 8.5, 5, 5));
                              },
                              artwork::NinePatch{{22, 0, 12, 0}, {0, 0, 6, 0}}});

// The device seen from the front, and its three axes drawn over it when on: x across, y up, z out of
// the screen towards the viewer (drawn slanting down to the left).
Point axisOrigin(Size s) {
    // Just below the centre: 48x48 gives (24, 26.4). All three axis pictures share the size and
    // this origin, so when drawn over the device their arrows start at one point.
    return {s.width * 0.5, s.height * 0.55};
}

artwork::Registration sDevice({"seismometer_iphone", {48, 48}, [](Context& c, Size s) {
                                   // Centred both ways with margins of 0.34 across and 0.14 top
                                   // and bottom. At 48x48 the body is about 15.4 wide and 34.6
                                   // tall, starting at (16.3, 6.7).
                                   const Rect body(s.width * 0.34, s.height * 0.14, s.width * 0.32,
                                                   s.height * 0.72);
                                   c.setStrokeColor(Color::white(0.55));
                                   c.setLineWidth(1.2);
                                   c.beginPath();
                                   c.addRoundedRect(body, 3);
                                   c.strokePath();
                                   c.setFillColor(Color::white(0.12));
                                   // The screen is inset 2 at the sides and 5 at the ends.
                                   c.fillRect(body.insetBy(2, 5));
                               }});

void drawAxis(Context& c, Point from, Point to, const char* letter, Point label) {
    c.setStrokeColor(kTrace);
    c.setFillColor(kTrace);
    c.setLineWidth(1.6);
    c.strokeLine(from, to);
    // The shaft's direction; the head's two back corners lie 5 back from the tip at 0.45 rad on
    // either side of it.
    const double a = std::atan2(to.y - from.y, to.x - from.x);
    c.beginPath();
    c.moveTo(to);
    c.lineTo({to.x - 5 * std::cos(a - 0.45), to.y - 5 * std::sin(a - 0.45)});
    c.lineTo({to.x - 5 * std::cos(a + 0.45), to.y - 5 * std::sin(a + 0.45)});
    c.closePath();
    c.fillPath();
    graphics::drawText(c, letter, graphics::Font("EurostileLT-Demi", 8), label);
}

artwork::Registration sAxisPicX({"seismometer_axis_x", {48, 48}, [](Context& c, Size s) {
                                     const Point o = axisOrigin(s);
                                     drawAxis(c, o, {s.width - 4, o.y}, "x", {s.width - 8, o.y + 1});
                                 }});
artwork::Registration sAxisPicY({"seismometer_axis_y", {48, 48}, [](Context& c, Size s) {
                                     const Point o = axisOrigin(s);
                                     drawAxis(c, o, {o.x, 3}, "y", {o.x + 3, 0});
                                 }});
artwork::Registration sAxisPicZ({"seismometer_axis_z", {48, 48}, [](Context& c, Size s) {
                                     const Point o = axisOrigin(s);
                                     // The tip is at the lower left: at 48x48 the arrow runs from
                                     // (24, 26.4) to (6, 43).
                                     drawAxis(c, o, {6, s.height - 5}, "z", {1, s.height - 18});
                                 }});

} // namespace
