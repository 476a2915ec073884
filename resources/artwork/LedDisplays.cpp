// Artwork of the LED read-outs: the recessed bezels the screens sit in, the dotted pixel grid behind
// their contents, the digit strips drawn from the LED font, and the timers' editing arrows.
#include "resources/artwork/ArtworkKit.h"
#include "resources/generator/Artwork.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

using graphics::AffineTransform;
using graphics::Color;
using graphics::Context;
using graphics::Font;
using graphics::Point;
using graphics::Rect;
using graphics::Size;
using artwork::bounds;

namespace {

// The lit segments: a pale cyan that reads well on the dark glass; unlit segments are the same, faint.
const Color kLit = Color::fromHex("bdf2ff");
const Color kGlow = Color::fromHex("4fc8ff");
constexpr double kUnlitAlpha = 0.09;
// The digits lean like those of a real display, by 6 degrees.
const double kLean = std::tan(6 * std::numbers::pi / 180);

// --- bezels ------------------------------------------------------------------------------------------

// A metal rim around a hole whose middle stays transparent: the screen's contents show through it and
// the dots (from half the content inset on) run under the rim's inner lip. Shading stays within the
// corner rows and columns so the stretched sides are uniform.
void drawBezel(Context& c, Size s, double rim, double lip, double radius) {
    const Rect r = bounds(s);
    c.saveState();
    c.beginPath();
    c.addRoundedRect(r, radius);
    c.addRoundedRect(r.insetBy(rim + lip, rim + lip), std::max(1.0, radius - rim - lip));
    c.clip(graphics::FillRule::EvenOdd);
    // The rim: brushed metal, lit from above.
    c.drawLinearGradient(
        {{0, Color::fromHex("6a7078")}, {0.5, Color::fromHex("3d4248")}, {1, Color::fromHex("2a2e33")}},
        {0, 0}, {0, radius}, graphics::GradientExtend::Both);
    c.restoreState();
    c.saveState();
    // The lip: the hole's wall, dark, in shadow at the top and catching a little light at the bottom.
    c.beginPath();
    c.addRoundedRect(r.insetBy(rim, rim), radius - rim);
    c.addRoundedRect(r.insetBy(rim + lip, rim + lip), std::max(1.0, radius - rim - lip));
    c.setFillColor(Color::fromHex("0c0e10"));
    c.fillPath(graphics::FillRule::EvenOdd);
    c.restoreState();
    c.setLineWidth(1);
    c.beginPath();
    c.addRoundedRect(r.insetBy(0.5, 0.5), radius - 0.5);
    c.setStrokeColor(Color::black(0.85));
    c.strokePath();
    c.saveState();
    c.clipToRect({0, 0, s.width, radius});
    c.beginPath();
    c.addRoundedRect(r.insetBy(1.5, 1.5), radius - 1.5);
    c.setStrokeColor(Color::white(0.3));
    c.strokePath();
    c.restoreState();
    c.saveState();
    c.clipToRect({0, s.height - radius, s.width, radius});
    c.beginPath();
    c.addRoundedRect(r.insetBy(rim + lip + 0.5, rim + lip + 0.5), std::max(1.0, radius - rim - lip - 0.5));
    c.setStrokeColor(Color::white(0.12));
    c.strokePath();
    c.restoreState();
}

// The large screens; tall enough that a screen of the bezel's own height holds the meter's three
// read-outs with their captions.
artwork::Registration sLedScreenHole({"led_screen_hole_ninepatch",
                                      {40, 80},
                                      [](Context& c, Size s) { drawBezel(c, s, 3, 3, 9); },
                                      artwork::NinePatch{{12, 12, 12, 12}, {10, 10, 10, 10}}});

// The small screens for single values.
artwork::Registration sLedScreenHoleSmall({"led_screen_hole_small_ninepatch",
                                           {24, 24},
                                           [](Context& c, Size s) { drawBezel(c, s, 2, 2, 6); },
                                           artwork::NinePatch{{8, 8, 8, 8}, {6, 6, 6, 6}}});

// The pixel grid of an LED panel: dark glass with one faint round pixel per tile.
artwork::Registration sTileDot({"tile_dot", {3, 3}, [](Context& c, Size s) {
                                    c.setFillColor(Color::fromHex("070a0b"));
                                    c.fillRect(bounds(s));
                                    c.setFillColor(Color::fromHex("1c2a30"));
                                    c.fillEllipseInRect({0.6, 0.6, 1.8, 1.8});
                                }});

// --- digit strips -----------------------------------------------------------------------------------

// The box the font's "8" inks at a size, found by drawing it: the LED face fills its cell differently
// from what its metrics say.
Rect inkOfEight(const Font& font) {
    const Size box = graphics::measureText("8", font);
    Context probe = Context::bitmap({box.width + 4, box.height + 4}, 1);
    probe.setFillColor(Color::black());
    graphics::drawText(probe, "8", font, Point{2, 2});
    const graphics::Image image = probe.makeImage();
    int minX = image.pixelWidth(), minY = image.pixelHeight(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if ((image.pixel(x, y) >> 24) > 8) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    if (maxX < 0)
        return {};
    return {double(minX - 2), double(minY - 2), double(maxX - minX + 1), double(maxY - minY + 1)};
}

// Draws the text leaning to the right about the cell's bottom, with a soft glow when lit.
void drawSegments(Context& c, const Rect& cell, const std::function<void(Context&, Color)>& ink, bool lit) {
    c.saveState();
    c.clipToRect(cell);
    c.concat(AffineTransform{1, 0, -kLean, 1, kLean * cell.maxY(), 0});
    if (lit) {
        // A glow: the segments repeated around their place, faint and wide.
        const double spread = cell.height() / 40;
        for (int i = 0; i < 8; ++i) {
            const double a = i * std::numbers::pi / 4;
            c.saveState();
            c.translate(spread * std::cos(a), spread * std::sin(a));
            ink(c, kGlow.withAlpha(0.12));
            c.restoreState();
        }
        ink(c, kLit);
    } else {
        ink(c, kLit.withAlpha(kUnlitAlpha));
    }
    c.restoreState();
}

// A strip of equal cells: the lit digits 0 to 9, the unlit 8, then the separators in the order given
// (a colon or a dot, lit or faint).
struct Separator {
    bool colon;
    bool lit;
};

void drawStrip(Context& c, Size s, int cells, const std::vector<Separator>& separators) {
    const double w = s.width / cells, h = s.height;
    // The face is sized so that an 8 fills the cell's height less a small margin; the cell is wider than
    // the digit, and the read-outs overlap neighbouring cells by the layout's overlap sizes.
    const double margin = std::max(1.5, h * 0.06);
    Font font("MyLed-Digital", 100);
    const Rect reference = inkOfEight(font);
    if (reference.height() <= 0)
        return;
    const double size = 100 * (h - 2 * margin) / reference.height();
    font = font.withSize(size);
    const Rect ink = inkOfEight(font);
    auto glyph = [&](int index, const std::string& text, bool lit) {
        const Rect cell{index * w, 0, w, h};
        // The ink's own box, centred in the cell once the lean has moved its top to the right.
        const double lean = kLean * ink.height() / 2;
        const Point at{cell.midX() - ink.width() / 2 - ink.x() - lean, cell.maxY() - margin - ink.maxY()};
        drawSegments(
            c, cell,
            [&](Context& cc, Color color) {
                cc.setFillColor(color);
                graphics::drawText(cc, text, font, at);
            },
            lit);
    };
    for (int d = 0; d <= 9; ++d) {
        glyph(d, "8", false);
        glyph(d, std::to_string(d), true);
    }
    glyph(10, "8", false);
    // Separators: square pixels as wide as a segment, where a colon's dots and a decimal point sit.
    const double dot = std::max(1.0, ink.width() * 0.16);
    for (size_t k = 0; k < separators.size(); ++k) {
        const Rect cell{(11 + double(k)) * w, 0, w, h};
        const double bottom = cell.maxY() - margin, top = bottom - ink.height();
        std::vector<double> rows;
        if (separators[k].colon)
            rows = {top + ink.height() * 0.28, top + ink.height() * 0.72};
        else
            rows = {bottom - dot / 2};
        drawSegments(
            c, cell,
            [&](Context& cc, Color color) {
                cc.setFillColor(color);
                for (double y : rows)
                    cc.fillRect({cell.midX() - dot / 2, y - dot / 2, dot, dot});
            },
            separators[k].lit);
    }
}

artwork::Registration
    sStopwatchDigits({"stopwatch_digits", {15 * 36, 44}, [](Context& c, Size s) {
                          drawStrip(c, s, 15, {{true, true}, {true, false}, {false, true}, {false, false}});
                      }});

artwork::Registration sTimerDigits({"timer_digits", {13 * 27, 30}, [](Context& c, Size s) {
                                        drawStrip(c, s, 13, {{true, true}, {false, true}});
                                    }});

// --- timer arrows --------------------------------------------------------------------------------

void drawArrow(Context& c, Size s, bool lit) {
    c.beginPath();
    c.moveTo({s.width / 2, 0.5});
    c.lineTo({s.width - 0.5, s.height - 0.5});
    c.lineTo({0.5, s.height - 0.5});
    c.closePath();
    c.setFillColor(lit ? kLit : kLit.withAlpha(kUnlitAlpha * 1.5));
    c.fillPath();
}

artwork::Registration
    sTimerArrow({"timer_arrow", {14, 8}, [](Context& c, Size s) { drawArrow(c, s, true); }});
artwork::Registration
    sTimerArrowBacklit({"timer_arrow_backlit", {14, 8}, [](Context& c, Size s) { drawArrow(c, s, false); }});

} // namespace
