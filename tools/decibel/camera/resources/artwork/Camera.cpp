// Artwork of the camera mode: the title, the header and footer icons (white line drawings on the
// bars), the round capture button (normal over pressed), the faint gauge with its needle, and the
// settings panel's icon strip. The gauge's marks follow the needle's own turn for a level, so the
// needle points at the level it shows.
#include "resources/generator/Artwork.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"
#include "tools/decibel/camera/CameraReadouts.h"

#include <cmath>
#include <string>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// Near-white ink for every bar icon; pen() sets it as both the stroke and the fill colour.
const Color kInk = Color::white(0.95);
// The red of the capture disc, the needle and the gauge's marks from 90 dB up.
const Color kAccent = Color::rgb255(228, 98, 92);

// Each call is its own path, so separate strokes never join. Callers set the colour and width
// beforehand.
void line(Context& c, Point a, Point b) {
    c.beginPath();
    c.moveTo(a);
    c.lineTo(b);
    c.strokePath();
}

// Sets round caps and joins and the default 1.8 width; single icons change the width afterwards
// where they need thinner lines.
void pen(Context& c, double width = 1.8) {
    c.setStrokeColor(kInk);
    c.setFillColor(kInk);
    c.setLineWidth(width);
    c.setLineCap(graphics::LineCap::Round);
    c.setLineJoin(graphics::LineJoin::Round);
}

// Every icon is 22 by 22 and is drawn after pen(). The static vector keeps each Registration
// object alive after this call returns.
void registerIcon(const char* stem, void (*draw)(Context&, Size)) {
    static std::vector<artwork::Registration> registrations;
    registrations.emplace_back(artwork::Artwork{stem, {22, 22}, [draw](Context& c, Size s) {
                                                    pen(c);
                                                    draw(c, s);
                                                }});
}

// A camera body with its lens: the capture button's icon and, smaller, the switch's.
void drawCameraBody(Context& c, Rect r) {
    c.beginPath();
    c.addRoundedRect(r, 2.5);
    c.strokePath();
    // The viewfinder bump is a filled bar two fifths of the body wide, centred, sitting 2.5 points
    // above the top edge. For example, Rect(2, 6, 18, 13) gives x 7.4 to 14.6 and y 3.5 to 6.
    c.fillRect(Rect(r.midX() - r.width() / 5, r.y() - 2.5, r.width() * 2 / 5, 2.5));
    // The lens is 55% of the body height and centred, so it is 7.15 points across for the 13-point
    // body.
    const double lens = r.height() * 0.55;
    c.strokeEllipseInRect(Rect(r.midX() - lens / 2, r.midY() - lens / 2, lens, lens));
}

// A lightning bolt, with a letter beside it for the automatic mode and a stroke through it when off.
void drawBolt(Context& c) {
    // Six points in the 22-point box, closed and filled, run from the top tip at (11, 2) to the
    // bottom tip at (8, 20).
    c.beginPath();
    c.moveTo({11, 2});
    c.lineTo({5, 12});
    c.lineTo({10, 12});
    c.lineTo({8, 20});
    c.lineTo({15, 9});
    c.lineTo({10, 9});
    c.closePath();
    c.fillPath();
}

// A single static instance, sIcons, registers all the bar icons during static initialisation.
struct Icons {
    Icons() {
        registerIcon("sonoshot_icon_back", [](Context& c, Size) {
            line(c, {14, 4}, {7, 11});
            line(c, {7, 11}, {14, 18});
        });
        registerIcon("sonoshot_icon_menu", [](Context& c, Size) {
            for (double y : {6.0, 11.0, 16.0})
                line(c, {4, y}, {18, y});
        });
        registerIcon("sonoshot_icon_camera", [](Context& c, Size) { drawCameraBody(c, Rect(2, 6, 18, 13)); });
        registerIcon("sonoshot_icon_share", [](Context& c, Size) {
            c.beginPath();
            c.moveTo({7, 9});
            c.lineTo({4, 9});
            c.lineTo({4, 20});
            c.lineTo({18, 20});
            c.lineTo({18, 9});
            c.lineTo({15, 9});
            c.strokePath();
            line(c, {11, 2}, {11, 14});
            line(c, {7, 6}, {11, 2});
            line(c, {15, 6}, {11, 2});
        });
        registerIcon("sonoshot_icon_gallery", [](Context& c, Size) {
            c.strokeRect(Rect(3, 4, 16, 14));
            c.beginPath();
            c.moveTo({3, 16});
            c.lineTo({8, 10});
            c.lineTo({12, 14});
            c.lineTo({15, 11});
            c.lineTo({19, 15});
            c.strokePath();
            c.fillEllipseInRect(Rect(13, 6, 3, 3));
        });
        registerIcon("sonoshot_icon_camera_flash_auto", [](Context& c, Size) {
            drawBolt(c);
            // The "A" starts at (15, 12), level with the bolt's right point at x 15.
            graphics::drawText(c, "A", graphics::Font::boldSystemFont(8), Point{15, 12});
        });
        registerIcon("sonoshot_icon_camera_flash_on", [](Context& c, Size) { drawBolt(c); });
        registerIcon("sonoshot_icon_camera_flash_off", [](Context& c, Size) {
            drawBolt(c);
            // A corner-to-corner diagonal crosses the bolt for the off state.
            line(c, {3, 3}, {19, 19});
        });
        registerIcon("sonoshot_icon_camera_switch", [](Context& c, Size) {
            drawCameraBody(c, Rect(2, 6, 18, 13));
            c.setLineWidth(1.2);
            c.beginPath();
            // A radius-6.5 arc from -0.9π to -0.1π about (11, 12.5), the body's centre, drawn with
            // the thinner 1.2 width.
            c.addArc({11, 12.5}, 6.5, -M_PI * 0.9, -M_PI * 0.1, true);
            c.strokePath();
        });
        registerIcon("sonoshot_icon_close", [](Context& c, Size) {
            line(c, {5, 5}, {17, 17});
            line(c, {17, 5}, {5, 17});
        });
        registerIcon("sonoshot_icon_filter", [](Context& c, Size) {
            // Three overlapping circles, drawn with the thinner 1.4 width.
            c.setLineWidth(1.4);
            c.strokeEllipseInRect(Rect(3, 3, 10, 10));
            c.strokeEllipseInRect(Rect(9, 3, 10, 10));
            c.strokeEllipseInRect(Rect(6, 9, 10, 10));
        });
    }
} sIcons;

// The text is centred in its 120 by 20 box using its measured size; the font is requested by name.
artwork::Registration sTitle({"sonoshot_title_text", {120, 20}, [](Context& c, Size s) {
                                  const graphics::Font font("OstrichSans-Black", 18);
                                  const Size t = graphics::measureText("SONOSHOT", font);
                                  c.setFillColor(Color::white());
                                  graphics::drawText(c, "SONOSHOT", font,
                                                     Point{(s.width - t.width) / 2, (s.height - t.height) / 2});
                              }});

// The capture button: a white ring round a red disc; pressed, the disc darkens.
void drawCapture(Context& c, Rect r, bool pressed) {
    // The ring's diameter leaves 3 points on each side, and the dark halo reaches 2 points further
    // out. For example, a 72 by 72 half gives d 66, a 70-point halo and a 56-point red disc.
    const double d = std::min(r.width(), r.height()) - 6;
    const Rect ring(r.midX() - d / 2, r.midY() - d / 2, d, d);
    c.setFillColor(Color::black(0.25));
    c.fillEllipseInRect(ring.insetBy(-2, -2));
    c.setFillColor(Color::white());
    c.fillEllipseInRect(ring);
    c.setFillColor(pressed ? Color::rgb255(160, 62, 58) : kAccent);
    c.fillEllipseInRect(ring.insetBy(5, 5));
}
// One 72 by 144 image holds both states: the normal state in the top half and the pressed state
// below, each a 72-point square.
artwork::Registration sCapture({"sonoshot_button_capture", {72, 144}, [](Context& c, Size s) {
                                    drawCapture(c, Rect(0, 0, s.width, s.height / 2), false);
                                    drawCapture(c, Rect(0, s.height / 2, s.width, s.height / 2), true);
                                }});

// The gauge: an arc of ticks from 0 to 110 dB. The needle turns about the capture button's centre,
// which lies half the button's height (36 points) below the gauge's bottom edge, so the scale is
// drawn about that point.
artwork::Registration sGauge({"sonoshot_gauge", {200, CameraReadouts::kGaugeHeight}, [](Context& c, Size s) {
                                  // The pivot lies below the image, so each tick is placed from it
                                  // with the same needleAngle the needle uses. Angle 0 points
                                  // straight up, because x grows with sin and y shrinks with cos.
                                  const Point pivot{s.width / 2, s.height + CameraReadouts::kGaugePivotBelow};
                                  c.setLineCap(graphics::LineCap::Round);
                                  // There are ticks every 5 dB from 0 to 110, 23 marks in all.
                                  // Majors fall every 10 dB and reach in to radius 88, minors to
                                  // 93, and all run out to kGaugeOuterRadius.
                                  for (int level = 0; level <= 110; level += 5) {
                                      const bool major = level % 10 == 0;
                                      const double a = CameraReadouts::needleAngle(level);
                                      const double outer = CameraReadouts::kGaugeOuterRadius,
                                                   inner = major ? 88 : 93;
                                      c.setStrokeColor(level >= 90 ? kAccent : Color::white());
                                      c.setLineWidth(major ? CameraReadouts::kGaugeMajorMarkWidth : 1.5);
                                      line(c, {pivot.x + inner * std::sin(a), pivot.y - inner * std::cos(a)},
                                           {pivot.x + outer * std::sin(a), pivot.y - outer * std::cos(a)});
                                      // Labels appear only at multiples of 20 (0, 20 … 100),
                                      // centred on radius 77, inside the ticks.
                                      if (major && level % 20 == 0) {
                                          const std::string text = std::to_string(level);
                                          const graphics::Font font("OstrichSans-Medium", 11);
                                          const Size t = graphics::measureText(text, font);
                                          const double r = 77;
                                          c.setFillColor(Color::white());
                                          graphics::drawText(c, text, font,
                                                             Point{pivot.x + r * std::sin(a) - t.width / 2,
                                                                   pivot.y - r * std::cos(a) - t.height / 2});
                                      }
                                  }
                              }});

// A triangle from the top middle to both bottom corners, so the tip points up and the base lies on
// the bottom edge.
artwork::Registration sNeedle({"sonoshot_needle", {6, 96}, [](Context& c, Size s) {
                                   c.setFillColor(kAccent);
                                   c.beginPath();
                                   c.moveTo({s.width / 2, 0});
                                   c.lineTo({s.width, s.height});
                                   c.lineTo({0, s.height});
                                   c.closePath();
                                   c.fillPath();
                               }});

// The panel's icons, square cells of one strip, grey on white: 0 and 2 unused, 1 reset, 3 rate,
// 4 share, 5 version.
artwork::Registration sSettingsIcons({"sonoshot_settings_icons", {144, 24}, [](Context& c, Size) {
    const Color grey = Color::gray(0.35);
    c.setStrokeColor(grey);
    c.setFillColor(grey);
    c.setLineWidth(1.6);
    c.setLineCap(graphics::LineCap::Round);
    // Each cell is 24 points wide, holding a 16-point square inset 4 points from its left and top
    // edges. For example, cell(3) is Rect(76, 4, 16, 16).
    auto cell = [](int i) { return Rect(24 * i + 4, 4, 16, 16); };
    // 1: a circular arrow.
    {
        const Rect r = cell(1);
        c.beginPath();
        // A radius-7 arc about the cell's centre, with a short stroke near its top right as the
        // arrowhead.
        c.addArc({r.midX(), r.midY()}, 7, -M_PI * 0.3, M_PI * 1.4, true);
        c.strokePath();
        line(c, {r.midX() + 4, r.y()}, {r.midX() + 6, r.y() + 4});
    }
    // 3: a star.
    {
        const Rect r = cell(3);
        c.beginPath();
        // Ten points alternate between radius 8 and 3.5, every 36 degrees starting straight up,
        // which gives a five-pointed star.
        for (int k = 0; k < 10; ++k) {
            const double rad = k % 2 == 0 ? 8 : 3.5, a = k * M_PI / 5;
            const Point p{r.midX() + rad * std::sin(a), r.midY() - rad * std::cos(a)};
            if (k == 0)
                c.moveTo(p);
            else
                c.lineTo(p);
        }
        c.closePath();
        c.fillPath();
    }
    // 4: three joined dots.
    {
        const Rect r = cell(4);
        // One dot at the left middle is joined to dots near the top-right and bottom-right
        // corners, each 3 points inside the cell.
        const Point a{r.x() + 3, r.midY()}, b{r.maxX() - 3, r.y() + 3}, d{r.maxX() - 3, r.maxY() - 3};
        line(c, a, b);
        line(c, a, d);
        for (Point p : {a, b, d})
            c.fillEllipseInRect(Rect(p.x - 2.5, p.y - 2.5, 5, 5));
    }
    // 5: a ringed "i".
    {
        const Rect r = cell(5);
        // The ring fills the whole cell; the stem runs 6 points down from y + 7 and the dot sits
        // above it.
        c.strokeEllipseInRect(r);
        c.fillRect(Rect(r.midX() - 1, r.y() + 7, 2, 6));
        c.fillEllipseInRect(Rect(r.midX() - 1.2, r.y() + 3.2, 2.4, 2.4));
    }
}});

} // namespace
