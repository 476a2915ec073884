// Artwork of the magnetometer's screen: the pointer over the tape meter and the start/stop key beside
// the X, Y and Z read-outs (the frame, screens and grid tile are the kit's). Two-state keys stack the
// normal picture over the pressed one.
#include "resources/artwork/ArtworkKit.h"
#include "resources/generator/Artwork.h"

#include <cmath>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// The pointer: a red needle hanging from a small cap, its tip at the bottom centre, where the value
// under it is read.
artwork::Registration
    sHand({"teslameter_hand", {22, 70}, [](Context& c, Size s) {
               const double mid = s.width / 2;
               c.setFillColor(Color::black(0.35));
               c.beginPath();
               c.moveTo({mid - 2.5, 9});
               c.lineTo({mid + 3.5, 9});
               c.lineTo({mid + 1, s.height});
               c.closePath();
               c.fillPath();
               c.saveState();
               c.beginPath();
               c.moveTo({mid - 3, 8});
               c.lineTo({mid + 3, 8});
               c.lineTo({mid + 0.6, s.height - 1});
               c.lineTo({mid - 0.6, s.height - 1});
               c.closePath();
               c.clip();
               c.drawLinearGradient({{0, Color::fromHex("ff7b5c")}, {1, Color::fromHex("d2321d")}},
                                    {mid - 3, 0}, {mid + 3, 0});
               c.restoreState();
               const Rect cap(mid - 8, 1, 16, 16);
               c.saveState();
               c.beginPath();
               c.addEllipseInRect(cap);
               c.clip();
               c.drawLinearGradient({{0, Color::fromHex("a3aab4")}, {1, Color::fromHex("3d424a")}},
                                    {0, cap.y()}, {0, cap.maxY()});
               c.restoreState();
               c.setStrokeColor(Color::black(0.6));
               c.setLineWidth(0.8);
               c.strokeEllipseInRect(cap.insetBy(0.4, 0.4));
               c.setFillColor(Color::fromHex("ff5a4a"));
               c.fillEllipseInRect(Rect(mid - 2.5, 6.5, 5, 5));
           }});

// The start/stop key: a round metal key with a green triangle (start) or a red square (stop).
void drawKey(Context& c, Rect r, bool pressed, bool running) {
    const Rect disc = artwork::drawRoundKey(c, r, Color::fromHex(pressed ? "454a52" : "8d949e"),
                                            Color::fromHex(pressed ? "25282d" : "383c43"), true);
    artwork::drawStartStopGlyph(c, {r.midX(), r.midY()}, disc.width() / 2 * 0.38, pressed, running);
}

void drawTwoStates(Context& c, Size s, bool running) {
    artwork::drawTwoStates(c, s,
                           [running](Context& c, Rect r, bool pressed) { drawKey(c, r, pressed, running); });
}

artwork::Registration
    sStart({"teslameter_button_start", {52, 104}, [](Context& c, Size s) { drawTwoStates(c, s, false); }});
artwork::Registration
    sStop({"teslameter_button_stop", {52, 104}, [](Context& c, Size s) { drawTwoStates(c, s, true); }});

} // namespace
