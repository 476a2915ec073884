// Artwork of the plumb bob: a dark plastered wall, a wooden floor strip, a pin board on the wall, a
// floor lamp whose cone of light throws a target with a red spot on the wall, a brass bob on a cord,
// and the dock on the floor with its ellipse and red dot. The buttons are the dark variants of the
// tools' round buttons, two states stacked.
#include "resources/artwork/ArtworkKit.h"
#include "resources/generator/Artwork.h"

#include <cmath>
#include <functional>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;
using artwork::bounds;

namespace {

// A 32-point square tile: a flat fill, then 40 specks.
artwork::Registration sWall({"tile_wall_dark", {32, 32}, [](Context& c, Size s) {
                                 c.setFillColor(Color::fromHex("25282c"));
                                 c.fillRect(bounds(s));
                                 // A faint, fixed plaster grain.
                                 unsigned seed = 11;
                                 for (int i = 0; i < 40; ++i) {
                                     seed = seed * 1103515245u + 12345u;
                                     // The modulo 32 keeps each speck's corner inside the tile. x
                                     // is taken from bits above the eighth and y from bits above
                                     // the sixteenth, so they differ.
                                     const double x = (seed >> 8) % 32, y = (seed >> 16) % 32;
                                     // Odd steps draw faint light specks, even steps darker ones.
                                     c.setFillColor(i % 2 ? Color::white(0.035) : Color::black(0.12));
                                     c.fillRect(Rect(x, y, 1.5, 1.5));
                                 }
                             }});

// Drawn 48 by 82 and registered with nine-patch insets, so the layout can stretch it across the
// screen's width.
artwork::Registration sFloor({"plumb_bob_floor",
                              {48, 82},
                              [](Context& c, Size s) {
                                  // Top to bottom, with a lighter band just below the top at 0.08
                                  // of the height.
                                  c.drawLinearGradient({{0, Color::fromHex("6b4a2e")},
                                                        {0.08, Color::fromHex("8a6240")},
                                                        {1, Color::fromHex("4a301c")}},
                                                       {0, 0}, {0, s.height});
                                  c.setStrokeColor(Color::black(0.25));
                                  c.setLineWidth(1);
                                  // Seams every 20 points: at 20, 40, 60 and 80 on an 82-point
                                  // picture.
                                  for (double y = 20; y < s.height; y += 20)
                                      c.strokeLine({0, y}, {s.width, y});
                                  c.setFillColor(Color::black(0.45));
                                  // A dark 2-point edge along the top, where the floor meets the
                                  // wall.
                                  c.fillRect(Rect(0, 0, s.width, 2));
                              },
                              artwork::NinePatch{{4, 20, 4, 20}, {0, 0, 0, 0}}});

artwork::Registration sBoard({"plumb_bob_board", {250, 250}, [](Context& c, Size s) {
                                  // Inset by 2 to leave room for the shadow and the rim.
                                  const Rect r = bounds(s).insetBy(2, 2);
                                  c.setFillColor(Color::black(0.35));
                                  c.beginPath();
                                  // The shadow, 2 right and 3 down, is drawn first, so the panel
                                  // covers all of it except one edge.
                                  c.addRoundedRect(r.offsetBy(2, 3), 6);
                                  c.fillPath();
                                  // The clip is saved and restored so it bounds only the gradient,
                                  // not the strokes after it.
                                  c.saveState();
                                  c.beginPath();
                                  c.addRoundedRect(r, 6);
                                  c.clip();
                                  c.drawLinearGradient(
                                      {{0, Color::fromHex("3c4148")}, {1, Color::fromHex("2c3036")}},
                                      {0, r.y()}, {0, r.maxY()});
                                  c.restoreState();
                                  c.setStrokeColor(Color::fromHex("5b626b"));
                                  c.setLineWidth(3);
                                  c.beginPath();
                                  // Inset by half the 3-point width, so the rim lies wholly inside
                                  // the panel.
                                  c.addRoundedRect(r.insetBy(1.5, 1.5), 5);
                                  c.strokePath();
                                  // A fine grid, as on a surveyor's board.
                                  c.setStrokeColor(Color::white(0.06));
                                  c.setLineWidth(1);
                                  // r runs from 2 to 248, so lines fall at 27, 52 … 227, nine each
                                  // way. Each stops 6 short of the rim.
                                  for (double x = r.x() + 25; x < r.maxX(); x += 25)
                                      c.strokeLine({x, r.y() + 6}, {x, r.maxY() - 6});
                                  for (double y = r.y() + 25; y < r.maxY(); y += 25)
                                      c.strokeLine({r.x() + 6, y}, {r.maxX() - 6, y});
                              }});

artwork::Registration sLamp({"plumb_bob_lamp", {34, 34}, [](Context& c, Size s) {
                                 c.setFillColor(Color::fromHex("1b1d20"));
                                 // The lamp's base: a flat ellipse near the bottom.
                                 c.fillEllipseInRect(Rect(3, s.height - 10, s.width - 6, 8));
                                 c.beginPath();
                                 // The arm: a four-sided strip from the base up to the top right.
                                 c.moveTo({8, s.height - 8});
                                 c.lineTo({s.width - 4, 6});
                                 c.lineTo({s.width - 12, 2});
                                 c.lineTo({4, s.height - 10});
                                 c.closePath();
                                 c.setFillColor(Color::fromHex("c9a54a"));
                                 c.fillPath();
                                 c.setFillColor(Color::fromHex("fff4c2"));
                                 // The head: a small disc at the arm's upper end.
                                 c.fillEllipseInRect(Rect(s.width - 11, 1, 8, 8));
                             }});

// The cone of light from the lamp's head, up and to the right.
artwork::Registration sLight({"plumb_bob_lamp_light", {110, 130}, [](Context& c, Size s) {
                                  c.saveState();
                                  c.beginPath();
                                  // Clips to a triangle opening from the lamp-side corner.
                                  c.moveTo({30, s.height - 30});
                                  c.lineTo({s.width - 70, 20});
                                  c.lineTo({s.width, 60});
                                  c.closePath();
                                  c.clip();
                                  // Centred on that corner with a radius of the full height, the
                                  // glow fades outward over the whole cone.
                                  c.drawRadialGradient({{0, Color::fromHex("fff2b0").withAlpha(0.45)},
                                                        {1, Color::fromHex("fff2b0").withAlpha(0.02)}},
                                                       {30, s.height - 30}, 0, {30, s.height - 30}, s.height);
                                  c.restoreState();
                              }});

artwork::Registration sWallIndicator({"plumb_bob_wall_indicator", {84, 84}, [](Context& c, Size s) {
                                          const Rect r = bounds(s).insetBy(2, 2);
                                          // A glow that fades from the centre out to the rim.
                                          c.drawRadialGradient(
                                              {{0, Color::fromHex("fff6cf").withAlpha(0.55)},
                                               {1, Color::fromHex("fff6cf").withAlpha(0.12)}},
                                              {r.midX(), r.midY()}, 0, {r.midX(), r.midY()}, r.width() / 2);
                                          c.setStrokeColor(Color::fromHex("3a3322").withAlpha(0.8));
                                          c.setLineWidth(1.2);
                                          c.strokeEllipseInRect(r);
                                          // Inset by a quarter on each side: an inner ring half
                                          // the outer one's size.
                                          c.strokeEllipseInRect(r.insetBy(r.width() / 4, r.height() / 4));
                                          // Cross hairs through the centre mark the spot's rest.
                                          c.strokeLine({r.midX(), r.y()}, {r.midX(), r.maxY()});
                                          c.strokeLine({r.x(), r.midY()}, {r.maxX(), r.midY()});
                                      }});

void redDot(Context& c, Size s) {
    // Inset by 1 so the rim stroke is not cut off.
    const Rect r = bounds(s).insetBy(1, 1);
    // The highlight's centre is shifted up and left by a sixth of the width, which gives the dot a
    // lit side.
    c.drawRadialGradient(
        {{0, Color::fromHex("ffb3a8")}, {0.4, Color::fromHex("ff3b2a")}, {1, Color::fromHex("b0140a")}},
        {r.midX() - r.width() / 6, r.midY() - r.height() / 6}, 0, {r.midX(), r.midY()}, r.width() / 2);
    c.setStrokeColor(Color::black(0.4));
    c.setLineWidth(0.8);
    c.strokeEllipseInRect(r);
}

// The same drawing serves both dots, at 14 and 12 points.
artwork::Registration sWallDot({"plumb_bob_wall_red_dot", {14, 14}, redDot});
artwork::Registration sDockDot({"plumb_bob_dock_red_dot", {12, 12}, redDot});

artwork::Registration sDock({"plumb_bob_dock", {170, 54}, [](Context& c, Size s) {
                                 const Rect r = bounds(s).insetBy(2, 2);
                                 c.setFillColor(Color::black(0.4));
                                 // Shadow 3 points below the ellipse.
                                 c.fillEllipseInRect(r.offsetBy(0, 3));
                                 c.saveState();
                                 // Clipped to the ellipse, the gradient shades the dock top to
                                 // bottom.
                                 c.beginPath();
                                 c.addEllipseInRect(r);
                                 c.clip();
                                 c.drawLinearGradient(
                                     {{0, Color::fromHex("9aa2ab")}, {1, Color::fromHex("3d434a")}},
                                     {0, r.y()}, {0, r.maxY()});
                                 c.restoreState();
                             }});

artwork::Registration sDockIndicator({"plumb_bob_dock_indicator", {120, 34}, [](Context& c, Size s) {
                                          const Rect r = bounds(s).insetBy(1.5, 1.5);
                                          c.setFillColor(Color::fromHex("1d2024"));
                                          c.fillEllipseInRect(r);
                                          c.setStrokeColor(Color::fromHex("ff5a4a").withAlpha(0.6));
                                          c.setLineWidth(1);
                                          // A ring half the indicator's size, with a level line
                                          // that stops 6 short of each end.
                                          c.strokeEllipseInRect(r.insetBy(r.width() / 4, r.height() / 4));
                                          c.strokeLine({r.x() + 6, r.midY()}, {r.maxX() - 6, r.midY()});
                                          c.setStrokeColor(Color::white(0.3));
                                          // The rim is stroked last so it lies over the fill.
                                          c.strokeEllipseInRect(r);
                                      }});

artwork::Registration sBob({"plumb_bob_bob", {34, 60}, [](Context& c, Size s) {
                                const double w = s.width;
                                c.beginPath();
                                // Outline: a 10-point flat top, shoulders at y 22 reaching within
                                // 1 of each side, and a point at the bottom centre.
                                c.moveTo({w / 2 - 5, 0});
                                c.lineTo({w / 2 + 5, 0});
                                c.lineTo({w - 1, 22});
                                c.lineTo({w / 2, s.height});
                                c.lineTo({1, 22});
                                c.closePath();
                                c.saveState();
                                c.clip();
                                // The gradient runs across the width, so the sides shade
                                // differently from the middle.
                                c.drawLinearGradient({{0, Color::fromHex("6b4e12")},
                                                      {0.35, Color::fromHex("f3d27a")},
                                                      {0.6, Color::fromHex("c59a36")},
                                                      {1, Color::fromHex("5a3f0c")}},
                                                     {0, 0}, {w, 0});
                                c.restoreState();
                                c.setStrokeColor(Color::black(0.35));
                                c.setLineWidth(0.8);
                                // A line across the shoulders.
                                c.strokeLine({1, 22}, {w - 1, 22});
                            }});

artwork::Registration sString({"plumb_bob_string", {2, 8}, [](Context& c, Size s) {
                                   c.setFillColor(Color::fromHex("d8d2c4"));
                                   // A 1-point cord centred in a 2-point image; the layout
                                   // stretches it to the bob's length.
                                   c.fillRect(Rect(0.5, 0, 1, s.height));
                               }});

// The dark buttons: a smoked disc with a light glyph.
void darkButton(Context& c, Rect r, bool pressed, const std::function<void(Context&, Point, double)>& glyph) {
    const Point o{r.midX(), r.midY()};
    // 2 points inside the half-width: 16 for a 36-point button.
    const double radius = r.width() / 2 - 2;
    c.setFillColor(Color::fromHex(pressed ? "0e1012" : "1d2024"));
    c.fillEllipseInRect(Rect(o.x - radius, o.y - radius, 2 * radius, 2 * radius));
    c.setStrokeColor(Color::white(pressed ? 0.15 : 0.3));
    c.setLineWidth(1);
    // Inset by half a point so the 1-point rim stays on the disc.
    c.strokeEllipseInRect(Rect(o.x - radius + 0.5, o.y - radius + 0.5, 2 * radius - 1, 2 * radius - 1));
    // The glyph is drawn last, over the disc, given its centre and radius.
    glyph(c, o, radius);
}

artwork::Artwork darkPair(const char* stem, std::function<void(Context&, Point, double)> glyph) {
    // The drawing function is kept in the returned artwork and runs after darkPair returns, so
    // glyph is captured by copy.
    return {stem, {36, 72}, [glyph](Context& c, Size s) {
                // The top half is the normal state and the bottom half the pressed one.
                darkButton(c, Rect(0, 0, s.width, s.height / 2), false, glyph);
                darkButton(c, Rect(0, s.height / 2, s.width, s.height / 2), true, glyph);
            }};
}

void shackle(Context& c, Point o, double r, double lift, double shift) {
    c.setStrokeColor(Color::fromHex("b8d4ff"));
    c.setFillColor(Color::fromHex("b8d4ff"));
    c.setLineWidth(2);
    c.beginPath();
    // The lock's body: 0.84 r wide, from 0.12 r above the centre to 0.5 r below it.
    c.addRoundedRect(Rect(o.x - r * 0.42, o.y - r * 0.12, r * 0.84, r * 0.62), 2);
    c.fillPath();
    c.beginPath();
    // The shackle arc, radius 0.28 r, stands on the body's top edge, raised by lift and moved
    // sideways by shift.
    c.addArc({o.x + shift, o.y - r * 0.12 - lift}, r * 0.28, M_PI, 2 * M_PI, false);
    c.strokePath();
}

artwork::Registration sLock(darkPair("button_lock_dark",
                                     [](Context& c, Point o, double r) { shackle(c, o, r, 0, 0); }));
artwork::Registration sUnlock(darkPair("button_unlock_dark", [](Context& c, Point o, double r) {
    // Open: with r = 16, the shackle rises 4.8 and moves 4.8 to the right.
    shackle(c, o, r, r * 0.3, r * 0.3);
}));
artwork::Registration sCalibrate(darkPair("button_calibration_dark", [](Context& c, Point o, double r) {
    // A plumb line over a level mark.
    c.setStrokeColor(Color::fromHex("b8d4ff"));
    c.setLineWidth(1.8);
    // The line runs from 0.6 r above the centre to 0.1 r below it.
    c.strokeLine({o.x, o.y - r * 0.6}, {o.x, o.y + r * 0.1});
    // The level mark lies 0.5 r below the centre.
    c.strokeLine({o.x - r * 0.6, o.y + r * 0.5}, {o.x + r * 0.6, o.y + r * 0.5});
    c.setFillColor(Color::fromHex("b8d4ff"));
    c.beginPath();
    // A bob pointing down, its tip at 0.38 r, just above the level mark.
    c.moveTo({o.x - r * 0.16, o.y + r * 0.05});
    c.lineTo({o.x + r * 0.16, o.y + r * 0.05});
    c.lineTo({o.x, o.y + r * 0.38});
    c.closePath();
    c.fillPath();
}));

} // namespace
