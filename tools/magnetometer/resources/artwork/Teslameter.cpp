// Artwork of the magnetometer's screen: the pointer over the tape meter and the start/stop key beside
// the X, Y and Z read-outs (the frame, screens and grid tile are the kit's). Two-state keys stack the
// normal picture over the pressed one.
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
    const Point centre{r.midX(), r.midY()};
    const double radius = std::min(r.width(), r.height()) / 2 - 2;
    const Rect disc(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
    c.setFillColor(Color::black(0.5));
    c.fillEllipseInRect(disc.offsetBy(0, 1.5));
    c.saveState();
    c.beginPath();
    c.addEllipseInRect(disc);
    c.clip();
    c.drawLinearGradient({{0, Color::fromHex(pressed ? "454a52" : "8d949e")},
                          {1, Color::fromHex(pressed ? "25282d" : "383c43")}},
                         {0, disc.y()}, {0, disc.maxY()});
    c.restoreState();
    c.setStrokeColor(Color::black(0.7));
    c.setLineWidth(1);
    c.strokeEllipseInRect(disc.insetBy(0.5, 0.5));
    const double g = radius * 0.38;
    c.setFillColor(running ? Color::fromHex(pressed ? "c23a2e" : "ff5a4a")
                           : Color::fromHex(pressed ? "2f9c5c" : "4ef08f"));
    c.beginPath();
    if (running) {
        c.addRoundedRect(Rect(centre.x - g * 0.85, centre.y - g * 0.85, g * 1.7, g * 1.7), 2);
    } else {
        c.moveTo({centre.x - g * 0.7, centre.y - g});
        c.lineTo({centre.x + g * 1.05, centre.y});
        c.lineTo({centre.x - g * 0.7, centre.y + g});
        c.closePath();
    }
    c.fillPath();
}

void drawTwoStates(Context& c, Size s, bool running) {
    const double h = s.height / 2;
    drawKey(c, Rect(0, 0, s.width, h), false, running);
    drawKey(c, Rect(0, h, s.width, h), true, running);
}

artwork::Registration
    sStart({"teslameter_button_start", {52, 104}, [](Context& c, Size s) { drawTwoStates(c, s, false); }});
artwork::Registration
    sStop({"teslameter_button_stop", {52, 104}, [](Context& c, Size s) { drawTwoStates(c, s, true); }});

} // namespace
