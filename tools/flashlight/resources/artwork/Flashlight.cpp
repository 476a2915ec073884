// Artwork of the flashlight's screen, a torch seen from above: the ribbed head that carries the strobe
// strip, the body plate, the arrow at the strip's middle, the brightness knob on its scale with the SOS
// key, the slide switch with its status LED, and the Morse panel's plates and transmit key. Two-state
// pictures stack the normal look over the pressed one.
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

// Tick angles are given in degrees and converted with this; the knob's knurl and the grip cap's
// corner arc also use it in radians.
constexpr double kPi = std::numbers::pi;

// The head: one rib of the bezel, repeated along the strip.
artwork::Registration sHead({"flashlight_head", {8, 56}, [](Context& c, Size s) {
                                 // The gradient runs from the top edge to the bottom, so the rib
                                 // is shaded across its 56-point height and looks the same in
                                 // every column.
                                 c.drawLinearGradient({{0, Color::fromHex("d9dde2")}, {0.5, Color::fromHex("b4bac2")},
                                                       {1, Color::fromHex("8d949d")}},
                                                      {0, 0}, {0, s.height});
                                 // A dark one-point column at x 0 followed by a light one at x 1
                                 // gives each 8-wide tile a seam, so repeating the tile along the
                                 // strip draws one rib every 8 points.
                                 c.setFillColor(Color::black(0.10));
                                 c.fillRect({0, 0, 1, s.height});
                                 c.setFillColor(Color::white(0.35));
                                 c.fillRect({1, 0, 1, s.height});
                                 c.setFillColor(Color::black(0.35));
                                 // The bottom 1.5 points are darkened over the full width and
                                 // drawn last, so they cover both the gradient and the seam
                                 // columns.
                                 c.fillRect({0, s.height - 1.5, s.width, 1.5});
                             }});

// The body: dark anodised metal with a soft sheen across it.
artwork::Registration sBody({"flashlight_body", {60, 60},
                             [](Context& c, Size s) {
                                 // The gradient runs left to right with equal stops at both ends
                                 // and the third stop at 0.5, so the sheen peaks in the middle and
                                 // falls off evenly to both sides.
                                 c.drawLinearGradient({{0, Color::fromHex("2a2d32")}, {0.5, Color::fromHex("3b3f46")},
                                                       {1, Color::fromHex("2a2d32")}},
                                                      {0, 0}, {s.width, 0});
                                 // One light row at y 0 above one dark row at y 1 gives the top
                                 // edge a bevel.
                                 c.setFillColor(Color::white(0.12));
                                 c.fillRect({0, 0, s.width, 1});
                                 c.setFillColor(Color::black(0.5));
                                 c.fillRect({0, 1, s.width, 1});
                             },
                             artwork::NinePatch{{4, 20, 4, 20}, {4, 20, 4, 20}}});

artwork::Registration sArrow({"flashlight_arrow", {20, 12}, [](Context& c, Size s) {
                                  // A triangle with its apex at the top centre and its base one
                                  // point above the bottom, inset 2 from each side: for 20 by 12
                                  // the corners are (10, 1), (18, 11) and (2, 11).
                                  c.beginPath();
                                  c.moveTo({s.width / 2, 1});
                                  c.lineTo({s.width - 2, s.height - 1});
                                  c.lineTo({2, s.height - 1});
                                  c.closePath();
                                  c.setFillColor(Color::fromHex("f5a04a"));
                                  c.fillPath();
                              }});

// The knob's seat: a recess with the brightness scale from dim (left) to bright (right) over the top.
artwork::Registration sKnobSeat({"flashlight_knob_bkg", {176, 176}, [](Context& c, Size s) {
                                     // R is half the width less 2, which is 86 for 176, leaving
                                     // room for the 1.5-wide outline drawn on the circle of radius
                                     // R.
                                     const Point o{s.width / 2, s.height / 2};
                                     const double R = s.width / 2 - 2;
                                     // Both circles of the gradient are centred at o, so the
                                     // shading changes only with distance from the centre.
                                     c.drawRadialGradient({{0, Color::fromHex("15171a")}, {0.8, Color::fromHex("1f2226")},
                                                           {1, Color::fromHex("2f333a")}},
                                                          o, 0, o, R);
                                     c.setStrokeColor(Color::black(0.7));
                                     c.setLineWidth(1.5);
                                     c.strokeEllipseInRect({o.x - R, o.y - R, 2 * R, 2 * R});
                                     // The scale: ticks from -60° to 60°, longer and brighter towards the bright end.
                                     for (int i = 0; i <= 12; ++i) {
                                         // Angles are measured from straight up: x adds the radius
                                         // times sin and y subtracts the radius times cos, so -60°
                                         // is up-left and 60° up-right. i runs 0 to 12, giving 13
                                         // ticks 10° apart.
                                         const double a = (-60 + 10 * i) * kPi / 180;
                                         // Lengths grow from 4 at i 0 to 11.2 at i 12, and alpha
                                         // from 0.35 to 0.95, so ticks at the dim end are short
                                         // and faint.
                                         const double len = 4 + i * 0.6;
                                         c.setStrokeColor(Color(1, 0.85, 0.5, 0.35 + i * 0.05));
                                         // Ticks 0, 6 and 12, the two ends and the top, are drawn
                                         // at width 2.
                                         c.setLineWidth(i % 6 == 0 ? 2 : 1.2);
                                         // Each tick starts 3 inside R and runs inward by len: at
                                         // i 6, a is 0, so the tick goes from (88, 5) to (88,
                                         // 12.6).
                                         c.strokeLine({o.x + (R - 3) * std::sin(a), o.y - (R - 3) * std::cos(a)},
                                                      {o.x + (R - 3 - len) * std::sin(a), o.y - (R - 3 - len) * std::cos(a)});
                                     }
                                 }});

// The knob: knurled edge, a grip bar and a mark that shows the brightness.
artwork::Registration sKnob({"flashlight_knob", {150, 150}, [](Context& c, Size s) {
                                 const Point o{s.width / 2, s.height / 2};
                                 // R is 73 for 150, again 2 inside the edge to leave room for the
                                 // outline.
                                 const double R = s.width / 2 - 2;
                                 // The gradient's start circle sits 20 left of and 25 above the
                                 // centre, while the end circle is centred, so the lightest stop
                                 // shows up and to the left.
                                 c.drawRadialGradient({{0, Color::fromHex("6b7179")}, {0.85, Color::fromHex("444950")},
                                                       {1, Color::fromHex("2b2e33")}},
                                                      {o.x - 20, o.y - 25}, 0, o, R);
                                 // Ninety strokes 4° apart, alternating dark (even i) and light
                                 // (odd i), fill an 8-point band inside the rim to form the knurl.
                                 for (int i = 0; i < 90; ++i) {
                                     const double a = i * 2 * kPi / 90;
                                     c.setStrokeColor(i % 2 ? Color::white(0.12) : Color::black(0.3));
                                     c.setLineWidth(1);
                                     c.strokeLine({o.x + (R - 8) * std::sin(a), o.y - (R - 8) * std::cos(a)},
                                                  {o.x + R * std::sin(a), o.y - R * std::cos(a)});
                                 }
                                 c.setStrokeColor(Color::black(0.7));
                                 c.setLineWidth(1.5);
                                 c.strokeEllipseInRect({o.x - R, o.y - R, 2 * R, 2 * R});
                                 c.setFillColor(Color::fromHex("f5a04a"));
                                 // The 4 by 16 mark stands on the vertical centre line, starting
                                 // 10 inside the rim: for 150 it covers y 12 to 28, so at zero
                                 // rotation it points straight up.
                                 c.fillRect({o.x - 2, o.y - R + 10, 4, 16});
                             }});

// The SOS key in the middle of the knob.
artwork::Registration sSOS({"flashlight_button_sos", {64, 128}, [](Context& c, Size s) {
                                const graphics::Font font("EurostileLT-Demi", 15);
                                // The 64 by 128 image holds two 64-high frames, the normal one on
                                // top (pressed 0) and the pressed one below; r is each frame inset
                                // by 2, giving (2, 2, 60, 60) and (2, 66, 60, 60).
                                for (int pressed = 0; pressed < 2; ++pressed) {
                                    const Rect r(2, 2 + pressed * s.height / 2, s.width - 4, s.height / 2 - 4);
                                    // The pressed frame uses the darker pair of stops. The start
                                    // circle sits 6 left of and 8 above the disc's centre, and the
                                    // end circle has the disc's radius, 30.
                                    c.drawRadialGradient({{0, pressed ? Color::fromHex("7a2a2a") : Color::fromHex("c04545")},
                                                          {1, pressed ? Color::fromHex("4a1515") : Color::fromHex("7a2020")}},
                                                         {r.midX() - 6, r.midY() - 8}, 0, r.center(), r.width() / 2);
                                    c.setStrokeColor(Color::black(0.7));
                                    c.setLineWidth(1.5);
                                    c.strokeEllipseInRect(r);
                                    // Only the disc keeps the gradient.
                                    c.saveState();
                                    c.beginPath();
                                    c.addRect({0, r.minY() - 2, s.width, s.height / 2});
                                    c.addEllipseInRect(r);
                                    // The path is the frame's band plus the disc. Under the
                                    // even-odd rule the clip is the band minus the disc, so
                                    // clearing the band removes whatever the gradient painted
                                    // outside the disc; restoring state then drops the clip before
                                    // the label is drawn.
                                    c.clip(graphics::FillRule::EvenOdd);
                                    c.clearRect({0, r.minY() - 2, s.width, s.height / 2});
                                    c.restoreState();
                                    // The label is offset by half its measured width and height
                                    // from the disc's centre; the pressed frame's label is dimmer.
                                    const auto t = graphics::measureText("SOS", font);
                                    c.setFillColor(Color::white(pressed ? 0.7 : 0.95));
                                    graphics::drawText(c, "SOS", font, Point{r.midX() - t.width / 2, r.midY() - t.height / 2});
                                }
                            }});

// The slide switch: a slot with "ON" at the top end, and its ribbed slider.
artwork::Registration sTrack({"flashlight_switch_bkg", {60, 132}, [](Context& c, Size s) {
                                  // The slot is the image inset by 2, a rounded rectangle of
                                  // radius 12, filled and then outlined with the same shape.
                                  const Rect r(2, 2, s.width - 4, s.height - 4);
                                  c.beginPath();
                                  c.addRoundedRect(r, 12);
                                  c.setFillColor(Color::fromHex("141619"));
                                  c.fillPath();
                                  // The same rounded rectangle is built again for the outline
                                  // after the fill.
                                  c.beginPath();
                                  c.addRoundedRect(r, 12);
                                  c.setStrokeColor(Color::white(0.15));
                                  c.setLineWidth(1);
                                  c.strokePath();
                              }});
artwork::Registration sSlider({"flashlight_switch_button", {48, 136}, [](Context& c, Size s) {
                                   for (int pressed = 0; pressed < 2; ++pressed) {
                                       // Frames here are 68 high: r is (2, 2, 44, 64) for the
                                       // normal slider and (2, 70, 44, 64) for the pressed one.
                                       const Rect r(2, 2 + pressed * s.height / 2, s.width - 4, s.height / 2 - 4);
                                       c.saveState();
                                       c.beginPath();
                                       c.addRoundedRect(r, 9);
                                       // The clip keeps the gradient inside the rounded frame;
                                       // restoring state before the ribs leaves the ribs
                                       // unclipped.
                                       c.clip();
                                       // Only the top stop differs between the two frames, and it
                                       // is darker when pressed.
                                       c.drawLinearGradient({{0, Color::fromHex(pressed ? "6d737c" : "8f96a0")},
                                                             {1, Color::fromHex("454a51")}},
                                                            {r.minX(), r.minY()}, {r.minX(), r.maxY()});
                                       c.restoreState();
                                       c.setStrokeColor(Color::black(0.35));
                                       c.setLineWidth(1);
                                       for (int i = 0; i < 5; ++i) {
                                           // Five ribs 4 points apart start at 45% of the frame's
                                           // height: for a 64-high frame they run from y 30.8 to
                                           // 46.8 in the normal frame, each inset 8 from the
                                           // sides.
                                           const double y = r.minY() + r.height() * 0.45 + i * 4;
                                           c.strokeLine({r.minX() + 8, y}, {r.maxX() - 8, y});
                                       }
                                   }
                               }});
// Shared by both LED images, which differ only in on. The lit LED has three stops with a white
// centre, the unlit one two darker stops; both gradients have a radius of half the width, 6 for
// 12.
void drawLed(Context& c, Size s, bool on) {
    const Point o{s.width / 2, s.height / 2};
    if (on)
        c.drawRadialGradient({{0, Color::white()}, {0.4, Color::fromHex("7dff9a")}, {1, Color::fromHex("1f8a3a")}}, o, 0,
                             o, s.width / 2);
    else
        c.drawRadialGradient({{0, Color::fromHex("3c4a40")}, {1, Color::fromHex("1a221c")}}, o, 0, o, s.width / 2);
    c.setStrokeColor(Color::black(0.6));
    c.setLineWidth(1);
    // Insetting by 0.5 puts the 1-wide outline fully inside the image.
    c.strokeEllipseInRect(Rect(0, 0, s.width, s.height).insetBy(0.5, 0.5));
}
artwork::Registration sLedOn({"flashlight_switch_led_on", {12, 12}, [](Context& c, Size s) { drawLed(c, s, true); }});
artwork::Registration sLedOff({"flashlight_switch_led_off", {12, 12}, [](Context& c, Size s) { drawLed(c, s, false); }});

// The Morse panel under the body, its message plate and the transmit key.
artwork::Registration sPanel({"flashlight_morse_background", {40, 40},
                              [](Context& c, Size s) {
                                  // The fill covers the whole image, and the 2-wide outline on a
                                  // rectangle inset by 1 covers exactly the outer 2 points.
                                  c.setFillColor(Color::fromHex("23262b"));
                                  c.fillRect({0, 0, s.width, s.height});
                                  c.setStrokeColor(Color::black(0.6));
                                  c.setLineWidth(2);
                                  c.strokeRect(Rect(0, 0, s.width, s.height).insetBy(1, 1));
                              },
                              artwork::NinePatch{{8, 8, 8, 8}, {8, 8, 8, 8}}});
artwork::Registration sTextPlate({"flashlight_morse_text_screen", {40, 40},
                                  [](Context& c, Size s) {
                                      // Insetting by 1 keeps the rounded plate inside the image,
                                      // with room for the outer half of its 1-wide outline.
                                      const Rect r = Rect(0, 0, s.width, s.height).insetBy(1, 1);
                                      c.beginPath();
                                      c.addRoundedRect(r, 6);
                                      c.setFillColor(Color::fromHex("0d1014"));
                                      c.fillPath();
                                      c.beginPath();
                                      c.addRoundedRect(r, 6);
                                      c.setStrokeColor(Color::white(0.12));
                                      c.setLineWidth(1);
                                      c.strokePath();
                                  },
                                  artwork::NinePatch{{10, 10, 10, 10}, {8, 8, 8, 8}}});
artwork::Registration sTransmit({"flashlight_morse_button_transmit", {140, 88}, [](Context& c, Size s) {
                                     for (int pressed = 0; pressed < 2; ++pressed) {
                                         // There are two 44-high frames; r is each frame inset 2
                                         // sideways and 3 vertically, giving (2, 3, 136, 38) for
                                         // the normal key and (2, 47, 136, 38) for the pressed
                                         // one.
                                         const Rect r = Rect(0, pressed * s.height / 2, s.width, s.height / 2).insetBy(2, 3);
                                         c.saveState();
                                         c.beginPath();
                                         c.addRoundedRect(r, 8);
                                         c.clip();
                                         // The pressed frame swaps the two stops, so the key's
                                         // shading runs the other way from top to bottom.
                                         c.drawLinearGradient({{0, Color::fromHex(pressed ? "2a4d78" : "4f7fbf")},
                                                               {1, Color::fromHex(pressed ? "4f7fbf" : "2a4d78")}},
                                                              {r.midX(), r.minY()}, {r.midX(), r.maxY()});
                                         // State is restored before the outline so the stroke is
                                         // not clipped to the key.
                                         c.restoreState();
                                         c.beginPath();
                                         c.addRoundedRect(r, 8);
                                         c.setStrokeColor(Color::black(0.7));
                                         c.setLineWidth(1);
                                         c.strokePath();
                                     }
                                 }});

// The grips along the body's edges, drawn for the left edge (the right one is its mirror): a rubber
// cap with a rounded lower end (the top piece) and one rib of the ribbed strip below it, repeated.
const Color kRubberLight = Color::fromHex("2c3036");
// Both grip pieces use these two colours in the same three stops across the same 16-point width,
// so the cap and the ribs shade alike where they meet.
const Color kRubberDark = Color::fromHex("131518");
artwork::Registration sGripTop({"flashlight_handle_top", {18, 64}, [](Context& c, Size s) {
                                    // The rubber covers the width less 2, x 0 to 16 for 18,
                                    // leaving the last columns free for the seam line.
                                    const Rect r(0, 0, s.width - 2, s.height);
                                    c.saveState();
                                    c.beginPath();
                                    // The outline runs along y 0 to x 10; an arc of radius 6
                                    // centred at (10, 6), from -π/2 to 0, rounds the corner down
                                    // to (16, 6); the edge then goes straight down the inner side
                                    // to the bottom and back to x 0.
                                    c.moveTo({0, 0});
                                    c.lineTo({r.maxX() - 6, 0});
                                    c.addArc({r.maxX() - 6, 6}, 6, -kPi / 2, 0, true);
                                    c.lineTo({r.maxX(), r.maxY()});
                                    c.lineTo({0, r.maxY()});
                                    c.closePath();
                                    c.clip();
                                    c.drawLinearGradient({{0, kRubberDark}, {0.6, kRubberLight}, {1, kRubberDark}},
                                                         {0, 0}, {r.maxX(), 0});
                                    // Three raised studs on the cap.
                                    for (int i = 0; i < 3; ++i) {
                                        // Three 6 by 6 studs are centred on x 8, at y 14, 28 and
                                        // 42.
                                        const Rect stud(r.maxX() / 2 - 3, 14 + i * 14, 6, 6);
                                        c.setFillColor(Color::white(0.10));
                                        // A light copy 0.5 higher and a dark copy 0.8 lower are
                                        // covered by the stud itself, leaving a thin light edge
                                        // above and a dark one below.
                                        c.fillEllipseInRect(stud.offsetBy(0, -0.5));
                                        c.setFillColor(Color::black(0.45));
                                        c.fillEllipseInRect(stud.offsetBy(0, 0.8));
                                        c.setFillColor(kRubberLight);
                                        c.fillEllipseInRect(stud);
                                    }
                                    // The clip ends here so the seam at x 17, which lies outside
                                    // the shape, can still be drawn.
                                    c.restoreState();
                                    // A lit rim on the inner edge, a dark seam where it meets the body.
                                    c.setStrokeColor(Color::white(0.16));
                                    c.setLineWidth(1);
                                    // Both lines start at y 6, where the rounded corner ends. The
                                    // lit one at 15.5 fills column 15, and the dark seam at 17
                                    // sits in the two columns the rubber leaves free.
                                    c.strokeLine({r.maxX() - 0.5, 6}, {r.maxX() - 0.5, r.maxY()});
                                    c.setStrokeColor(Color::black(0.55));
                                    c.strokeLine({r.maxX() + 1, 6}, {r.maxX() + 1, r.maxY()});
                                }});
artwork::Registration sGripRib({"flashlight_handle_bottom", {18, 8}, [](Context& c, Size s) {
                                    // w is 16, the same rubber width as the cap.
                                    const double w = s.width - 2;
                                    c.drawLinearGradient({{0, kRubberDark}, {0.6, kRubberLight}, {1, kRubberDark}},
                                                         {0, 0}, {w, 0});
                                    // The groove between two ribs, lit on its lower lip.
                                    c.setFillColor(Color::black(0.55));
                                    // In an 8-high rib the dark groove covers y 6 to 7.2 and the
                                    // lit lip 7.2 to 8, so stacked ribs show a groove every 8
                                    // points.
                                    c.fillRect({0, s.height - 2, w, 1.2});
                                    c.setFillColor(Color::white(0.09));
                                    c.fillRect({0, s.height - 0.8, w, 0.8});
                                    // The rim and seam use the cap's positions and colours, so the
                                    // lines run on unbroken from the cap into the ribs.
                                    c.setStrokeColor(Color::white(0.16));
                                    c.setLineWidth(1);
                                    c.strokeLine({w - 0.5, 0}, {w - 0.5, s.height});
                                    c.setStrokeColor(Color::black(0.55));
                                    c.strokeLine({w + 1, 0}, {w + 1, s.height});
                                }});

// The shadow a raised part casts on the Morse panel: dark at the edge it falls from, gone after a few
// points. Drawn falling downward; mirrored and turned where it falls another way.
artwork::Registration sMorseShadow({"flashlight_morse_shadow", {8, 10}, [](Context& c, Size s) {
                                        // Alpha falls from 0.6 at the top to 0.22 at 45%, which is
                                        // 4.5 points of the 10, and reaches 0 at the bottom.
                                        c.drawLinearGradient({{0, Color::black(0.6)}, {0.45, Color::black(0.22)},
                                                              {1, Color::black(0)}},
                                                             {0, 0}, {0, s.height});
                                    }});

} // namespace
