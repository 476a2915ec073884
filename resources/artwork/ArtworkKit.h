#pragma once
// Drawing helpers that the kit's artwork and the tools' artwork share.

#include <algorithm>
#include <functional>
#include <numbers>

#include "platform/graphics/Context.h"

namespace artwork {

inline constexpr double kPi = std::numbers::pi;

// The whole picture.
inline graphics::Rect bounds(graphics::Size s) {
    return {0, 0, s.width, s.height};
}

// A two-state picture: the normal look in the top half, the pressed one in the bottom half.
inline void drawTwoStates(graphics::Context& c, graphics::Size s,
                          const std::function<void(graphics::Context&, graphics::Rect, bool pressed)>& draw) {
    const double h = s.height / 2;
    draw(c, graphics::Rect(0, 0, s.width, h), false);
    draw(c, graphics::Rect(0, h, s.width, h), true);
}

// A round key 2 points in from the rect's shorter side, shaded from top to bottom in a dark outline,
// on a drop shadow 1.5 points below where asked. Returns the key's disc.
inline graphics::Rect drawRoundKey(graphics::Context& c, graphics::Rect r, graphics::Color top,
                                   graphics::Color bottom, bool shadow) {
    const graphics::Point centre{r.midX(), r.midY()};
    const double radius = std::min(r.width(), r.height()) / 2 - 2;
    const graphics::Rect disc(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
    if (shadow) {
        c.setFillColor(graphics::Color::black(0.5));
        c.fillEllipseInRect(disc.offsetBy(0, 1.5));
    }
    c.saveState();
    c.beginPath();
    c.addEllipseInRect(disc);
    c.clip();
    c.drawLinearGradient({{0, top}, {1, bottom}}, {0, disc.y()}, {0, disc.maxY()});
    c.restoreState();
    c.setStrokeColor(graphics::Color::black(0.7));
    c.setLineWidth(1);
    c.strokeEllipseInRect(disc.insetBy(0.5, 0.5));
    return disc;
}

// The glyph of a start/stop key: a red square while running (the key stops), else a green triangle;
// g is the glyph's half height.
inline void drawStartStopGlyph(graphics::Context& c, graphics::Point centre, double g, bool pressed,
                               bool running) {
    using graphics::Color;
    c.setFillColor(running ? Color::fromHex(pressed ? "c23a2e" : "ff5a4a")
                           : Color::fromHex(pressed ? "2f9c5c" : "4ef08f"));
    c.beginPath();
    if (running) {
        c.addRoundedRect(graphics::Rect(centre.x - g * 0.85, centre.y - g * 0.85, g * 1.7, g * 1.7), 2);
    } else {
        c.moveTo({centre.x - g * 0.7, centre.y - g});
        c.lineTo({centre.x + g * 1.05, centre.y});
        c.lineTo({centre.x - g * 0.7, centre.y + g});
        c.closePath();
    }
    c.fillPath();
}

} // namespace artwork
