// Artwork of the spirit level and the surface level: a brushed-metal band across the screen with a
// recessed ditch, rows of holes, pipes leading into a ring, and in the middle a round window holding
// the skin (a honeycomb or a galaxy) behind the bubble; the spirit level lays a glass vial across it.
// The lock, unlock and calibrate buttons of both screens are drawn here too, two states stacked.
#include "resources/artwork/ArtworkKit.h"
#include "resources/generator/Artwork.h"

#include <cmath>

using artwork::bounds;
using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// Copies the stops into the context's gradient list and draws them from the top of r to its
// bottom. The clip sits between saving and restoring the state, so it ends here.
void verticalGradient(Context& c, Rect r, std::initializer_list<std::pair<double, Color>> stops) {
    c.saveState();
    c.clipToRect(r);
    std::vector<std::pair<double, Color>> v(stops);
    std::vector<graphics::GradientStop> g;
    for (auto& [at, colour] : v)
        g.push_back({at, colour});
    c.drawLinearGradient(g, {0, r.y()}, {0, r.maxY()});
    c.restoreState();
}

// The band: brushed steel, lit from above, dark at both edges.
artwork::Registration sBase({"bubble_level_base", {16, 150}, [](Context& c, Size s) {
                                 // The tile is 16 by 150, and the stops put thin dark bands at the
                                 // very top and bottom.
                                 verticalGradient(c, bounds(s),
                                                  {{0, Color::fromHex("2b3036")},
                                                   {0.04, Color::fromHex("8d959e")},
                                                   {0.3, Color::fromHex("6b737c")},
                                                   {0.7, Color::fromHex("4f565e")},
                                                   {0.96, Color::fromHex("3a4047")},
                                                   {1, Color::fromHex("15181b")}});
                                 // A faint white over the left half gives the brushed streak that
                                 // repeats as the tile is laid side by side.
                                 c.setFillColor(Color::white(0.05));
                                 c.fillRect(Rect(0, 0, s.width / 2, s.height));
                             }});

// A short tile that is darkest at the top, with a light last line as the ditch's lower lip.
artwork::Registration sDitch({"tile_ditch_2", {16, 118}, [](Context& c, Size s) {
                                  verticalGradient(c, bounds(s),
                                                   {{0, Color::fromHex("0d0f11")},
                                                    {0.06, Color::fromHex("23282d")},
                                                    {0.94, Color::fromHex("30363c")},
                                                    {1, Color::fromHex("9aa2ab")}});
                              }});

// Two rounded outlines: a dark 2-point line inset 2 sideways and 10 vertically with radius 18,
// then a light 1-point line just inside it.
artwork::Registration sRim({"bubble_level_base_rim", {300, 150}, [](Context& c, Size s) {
                                c.setStrokeColor(Color::black(0.45));
                                c.setLineWidth(2);
                                c.beginPath();
                                c.addRoundedRect(Rect(2, 10, s.width - 4, s.height - 20), 18);
                                c.strokePath();
                                c.setStrokeColor(Color::white(0.18));
                                c.setLineWidth(1);
                                c.beginPath();
                                // The half-point origin centres the 1-point line on a pixel row,
                                // so it draws sharp instead of spreading over two rows.
                                c.addRoundedRect(Rect(3.5, 11.5, s.width - 7, s.height - 23), 17);
                                c.strokePath();
                            }});

// The light ellipse sits 0.6 lower than the dark one, so only a thin light edge shows below the
// dark hole.
artwork::Registration sHole({"tile_hole_level", {12, 6}, [](Context& c, Size s) {
                                 c.setFillColor(Color::white(0.2));
                                 c.fillEllipseInRect(Rect(3, 1.6, 6, 4));
                                 c.setFillColor(Color::fromHex("0a0c0e"));
                                 c.fillEllipseInRect(Rect(3, 1, 6, 3.6));
                                 (void)s;
                             }});

// The dish's window: a disc with a dark bevel.
void windowDisc(Context& c, Size s, const std::function<void(Context&, Rect)>& fill) {
    // The picture is inset 1 point and clipped to an ellipse. The skin's fill and then the
    // darkening radial shade are drawn inside it, and restoring the state removes the clip.
    const Rect r = bounds(s).insetBy(1, 1);
    c.saveState();
    c.beginPath();
    c.addEllipseInRect(r);
    c.clip();
    fill(c, r);
    // Shade toward the rim, as inside a bowl.
    c.drawRadialGradient({{0, Color::black(0)}, {0.75, Color::black(0.1)}, {1, Color::black(0.55)}},
                         {r.midX(), r.midY()}, 0, {r.midX(), r.midY()}, r.width() / 2);
    c.restoreState();
}

artwork::Registration sHexagon(
    {"bubble_level_background_hexagon", {136, 136}, [](Context& c, Size s) {
         windowDisc(c, s, [](Context& c, Rect r) {
             c.drawRadialGradient({{0, Color::fromHex("d9f27a")}, {1, Color::fromHex("7fae2a")}},
                                  {r.midX(), r.midY()}, 0, {r.midX(), r.midY()}, r.width() / 2);
             c.setStrokeColor(Color::fromHex("4d6e12").withAlpha(0.55));
             c.setLineWidth(1);
             // Hexagons of side 9 are 9 × √3 ≈ 15.6 high. Columns repeat every 27 (3 × side), and
             // the second row shifts by 13.5 and by half a height, so the hexagons tile as a
             // honeycomb.
             const double a = 9, h = a * std::sqrt(3.0);
             // The loops start one cell before the window and end past it, so the grid reaches the
             // clipped rim on every side.
             for (double y = -h; y < r.maxY() + h; y += h)
                 for (double x = -2 * a; x < r.maxX() + 3 * a; x += 3 * a)
                     for (int row = 0; row < 2; ++row) {
                         const double cx = x + row * 1.5 * a, cy = y + row * h / 2;
                         c.beginPath();
                         // Seven points, with k = 6 landing back on k = 0, close the outline
                         // before it is stroked.
                         for (int k = 0; k <= 6; ++k) {
                             const Point p{cx + a * std::cos(k * M_PI / 3), cy + a * std::sin(k * M_PI / 3)};
                             k == 0 ? c.moveTo(p) : c.lineTo(p);
                         }
                         c.strokePath();
                     }
         });
     }});

artwork::Registration sGalaxy({"bubble_level_background_galaxy", {136, 136}, [](Context& c, Size s) {
                                   windowDisc(c, s, [](Context& c, Rect r) {
                                       // The glow's centre sits 10 left and 8 down from the
                                       // middle.
                                       c.drawRadialGradient({{0, Color::fromHex("3a2d78")},
                                                             {0.5, Color::fromHex("1a1848")},
                                                             {1, Color::fromHex("06071a")}},
                                                            {r.midX() - 10, r.midY() + 8}, 0,
                                                            {r.midX(), r.midY()}, r.width() / 2);
                                       // A fixed scatter of stars: the same picture at every build.
                                       unsigned seed = 7;
                                       // A linear congruential step run from seed 7 gives the same
                                       // 70 positions on every run; unsigned arithmetic wraps
                                       // without error.
                                       for (int i = 0; i < 70; ++i) {
                                           seed = seed * 1103515245u + 12345u;
                                           // (seed >> 8) % 1000 / 1000 gives a fraction from 0 to
                                           // 0.999 of the window's width; the next step gives the
                                           // height fraction.
                                           const double x = r.x() + (seed >> 8) % 1000 / 1000.0 * r.width();
                                           seed = seed * 1103515245u + 12345u;
                                           const double y = r.y() + (seed >> 8) % 1000 / 1000.0 * r.height();
                                           // Stars 0, 9, … 63 (8 of them) are larger, and the 24
                                           // stars whose index divides by 3 are brighter.
                                           const double size = i % 9 == 0 ? 1.6 : 0.8;
                                           c.setFillColor(Color::white(i % 3 == 0 ? 0.95 : 0.6));
                                           c.fillEllipseInRect(Rect(x, y, size, size));
                                       }
                                   });
                               }});

// The bubble is clipped to its ellipse for the shading. Its highlight is centred up and to the
// left, at 20% of the width and 25% of the height from the middle, and it fades into the tint.
void glassBubble(Context& c, Rect r, const Color& tint) {
    c.saveState();
    c.beginPath();
    c.addEllipseInRect(r);
    c.clip();
    c.drawRadialGradient({{0, Color::white(0.95)}, {0.35, tint.withAlpha(0.75)}, {1, tint.withAlpha(0.95)}},
                         {r.midX() - r.width() * 0.2, r.midY() - r.height() * 0.25}, 0, {r.midX(), r.midY()},
                         r.width() / 2);
    c.restoreState();
    // The outline is drawn after the clip is removed, inset half a point so the 1-point line stays
    // inside r.
    c.setStrokeColor(Color::black(0.35));
    c.setLineWidth(1);
    c.strokeEllipseInRect(r.insetBy(0.5, 0.5));
}

artwork::Registration sBubble({"bubble", {36, 36}, [](Context& c, Size s) {
                                   // A 34-point circle inside the 36-point image.
                                   glassBubble(c, bounds(s).insetBy(1, 1), Color::fromHex("f4ffd0"));
                               }});

// Seen from the side, the bubble is a lens flattened against the top of the vial.
artwork::Registration sBubbleHalf({"bubble_half", {36, 36}, [](Context& c, Size s) {
                                       // The same shading in an ellipse 34 wide and only 18 high,
                                       // centred vertically.
                                       glassBubble(c, Rect(1, 9, s.width - 2, s.height - 18),
                                                   Color::fromHex("f4ffd0"));
                                   }});

artwork::Registration sSun({"bubble_level_sun", {36, 36}, [](Context& c, Size s) {
                                const Rect r = bounds(s);
                                // The last stop is fully clear, so the sun fades out before the
                                // image's edge and needs no clip.
                                c.drawRadialGradient({{0, Color::fromHex("fffbe0")},
                                                      {0.45, Color::fromHex("ffd23c")},
                                                      {0.75, Color::fromHex("ff8a1e").withAlpha(0.7)},
                                                      {1, Color::fromHex("ff5a00").withAlpha(0)}},
                                                     {r.midX(), r.midY()}, 0, {r.midX(), r.midY()},
                                                     r.width() / 2);
                            }});

// The vial: clear glass with bright edges, open in the middle over the window.
artwork::Registration sTube({"spirit_level_tube", {220, 46}, [](Context& c, Size s) {
                                 // Inset 1 gives 218 by 44; a corner radius of half the height,
                                 // 22, makes both ends round.
                                 const Rect r = Rect(1, 1, s.width - 2, s.height - 2);
                                 c.saveState();
                                 c.beginPath();
                                 c.addRoundedRect(r, r.height() / 2);
                                 c.clip();
                                 // The glass shading is clipped to the capsule; the bright outline
                                 // is stroked after the state is restored.
                                 verticalGradient(c, r,
                                                  {{0, Color::white(0.55)},
                                                   {0.18, Color::white(0.08)},
                                                   {0.8, Color::white(0.02)},
                                                   {1, Color::white(0.3)}});
                                 c.restoreState();
                                 c.setStrokeColor(Color::white(0.65));
                                 c.setLineWidth(1.2);
                                 c.beginPath();
                                 c.addRoundedRect(r, r.height() / 2);
                                 c.strokePath();
                             }});

artwork::Registration sPipe({"tile_pipe", {16, 30}, [](Context& c, Size s) {
                                 // A metal cylinder lit from above, with a dark line at the right
                                 // edge (x = 15.5) where each tile meets the next.
                                 verticalGradient(c, bounds(s),
                                                  {{0, Color::fromHex("1b1e21")},
                                                   {0.25, Color::fromHex("b5bcc4")},
                                                   {0.5, Color::fromHex("8a929b")},
                                                   {1, Color::fromHex("2a2f34")}});
                                 c.setStrokeColor(Color::black(0.35));
                                 c.setLineWidth(1);
                                 c.strokeLine({s.width - 0.5, 0}, {s.width - 0.5, s.height});
                             }});

void ring(Context& c, Size s) {
    const Rect r = bounds(s).insetBy(4, 4);
    c.setStrokeColor(Color::fromHex("1a1d20"));
    c.setLineWidth(7);
    c.strokeEllipseInRect(r);
    c.setStrokeColor(Color::fromHex("aab2bb"));
    c.setLineWidth(3);
    c.strokeEllipseInRect(r.insetBy(-1, -1));
    c.setStrokeColor(Color::white(0.5));
    c.setLineWidth(1);
    c.strokeEllipseInRect(r.insetBy(-2.5, -2.5));
}

// The spirit level and the surface level share the same ring drawing.
artwork::Registration sSpiritRing({"spirit_level_ring", {148, 148}, ring});
artwork::Registration sSurfaceRing({"surface_level_ring", {148, 148}, ring});

// The spirit level's marks: two lines the bubble sits between when level.
artwork::Registration sSpiritIndicator({"spirit_level_indicator", {46, 52}, [](Context& c, Size s) {
                                            // Vertical lines at x = 3 and x = 43, full height.
                                            c.setStrokeColor(Color::fromHex("ff5a4a").withAlpha(0.9));
                                            c.setLineWidth(2);
                                            c.strokeLine({3, 0}, {3, s.height});
                                            c.strokeLine({s.width - 3, 0}, {s.width - 3, s.height});
                                        }});

// The surface level's target: lit while the bubble is near it.
artwork::Registration sSurfaceIndicator({"surface_level_indicator", {44, 44}, [](Context& c, Size s) {
                                             // A 40-point circle inset 2 from the edge. Each of
                                             // the four ticks runs from 2 outside the circle to 6
                                             // inside it.
                                             const Rect r = bounds(s).insetBy(2, 2);
                                             c.setStrokeColor(Color::fromHex("ff5a4a"));
                                             c.setLineWidth(2);
                                             c.strokeEllipseInRect(r);
                                             c.strokeLine({r.midX(), r.y() - 2}, {r.midX(), r.y() + 6});
                                             c.strokeLine({r.midX(), r.maxY() - 6}, {r.midX(), r.maxY() + 2});
                                             c.strokeLine({r.x() - 2, r.midY()}, {r.x() + 6, r.midY()});
                                             c.strokeLine({r.maxX() - 6, r.midY()}, {r.maxX() + 2, r.midY()});
                                         }});

// Round buttons with a glyph, normal over pressed.
void roundButton(Context& c, Rect r, bool pressed,
                 const std::function<void(Context&, Point, double)>& glyph) {
    // The pressed state uses the other pair of colours. The glyph is centred on r and scaled to
    // the radius of the key's disc that drawRoundKey returns.
    const Rect disc = artwork::drawRoundKey(c, r, Color::fromHex(pressed ? "3c4249" : "6c747d"),
                                            Color::fromHex(pressed ? "1d2125" : "2b3035"), false);
    glyph(c, {r.midX(), r.midY()}, disc.width() / 2);
}

void twoStates(Context& c, Size s, const std::function<void(Context&, Point, double)>& glyph) {
    // Draws the key once in each of the two states that drawTwoStates gives, passing its pressed
    // flag on.
    artwork::drawTwoStates(c, s,
                           [&glyph](Context& c, Rect r, bool pressed) { roundButton(c, r, pressed, glyph); });
}

// A circle of radius r / 2, crossed by four ticks that run from 0.25 r to 0.75 r out from the
// centre, so each tick crosses the circle at its middle.
void crosshair(Context& c, Point o, double r) {
    c.setStrokeColor(Color::white(0.88));
    c.setLineWidth(1.8);
    c.strokeEllipseInRect(Rect(o.x - r * 0.5, o.y - r * 0.5, r, r));
    c.strokeLine({o.x - r * 0.75, o.y}, {o.x - r * 0.25, o.y});
    c.strokeLine({o.x + r * 0.25, o.y}, {o.x + r * 0.75, o.y});
    c.strokeLine({o.x, o.y - r * 0.75}, {o.x, o.y - r * 0.25});
    c.strokeLine({o.x, o.y + r * 0.25}, {o.x, o.y + r * 0.75});
}

// 36 by 72: two 36-point keys, one above the other.
artwork::Registration
    sCalibration({"button_calibration", {36, 72}, [](Context& c, Size s) { twoStates(c, s, crosshair); }});

} // namespace
