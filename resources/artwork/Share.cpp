// Artwork of the camera mode's share sheet: one rounded tile per target, each a flat colour with a
// white glyph, so that the two rows read at a glance on the white sheet.
#include "resources/generator/Artwork.h"

#include <cmath>
#include <functional>
#include <numbers>

using graphics::Color;
using graphics::Context;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

constexpr Size kTile{60, 60};

// The tile and a glyph drawn in white within a 40-point square centred on it.
void drawTile(Context& c, Size s, const char* hex, const std::function<void(Context&, Rect)>& glyph) {
    const Rect tile{1, 1, s.width - 2, s.height - 2};
    c.setFillColor(Color::fromHex(hex));
    c.beginPath();
    c.addRoundedRect(tile, 13);
    c.fillPath();
    // A lighter top half gives the flat tile a little body.
    c.saveState();
    c.beginPath();
    c.addRoundedRect(tile, 13);
    c.clip();
    c.drawLinearGradient({{0, Color::white(0.18)}, {0.5, Color::white(0.0)}}, {0, tile.minY()}, {0, tile.maxY()});
    c.restoreState();
    c.setFillColor(Color::white());
    c.setStrokeColor(Color::white());
    c.setLineJoin(graphics::LineJoin::Round);
    c.setLineCap(graphics::LineCap::Round);
    glyph(c, {(s.width - 40) / 2, (s.height - 40) / 2, 40, 40});
}

artwork::Registration sSave({"sonoshot_button_share_save", kTile, [](Context& c, Size s) {
    drawTile(c, s, "3fae5a", [](Context& c, Rect r) {
        // An arrow down into a tray.
        c.setLineWidth(3.5);
        c.strokeLine({r.midX(), r.minY() + 4}, {r.midX(), r.minY() + 24});
        c.beginPath();
        c.moveTo({r.midX() - 9, r.minY() + 15});
        c.lineTo({r.midX(), r.minY() + 24});
        c.lineTo({r.midX() + 9, r.minY() + 15});
        c.strokePath();
        c.beginPath();
        c.moveTo({r.minX() + 5, r.minY() + 24});
        c.lineTo({r.minX() + 5, r.maxY() - 5});
        c.lineTo({r.maxX() - 5, r.maxY() - 5});
        c.lineTo({r.maxX() - 5, r.minY() + 24});
        c.strokePath();
    });
}});

artwork::Registration sOtherApps({"sonoshot_button_share_other_apps", kTile, [](Context& c, Size s) {
    drawTile(c, s, "3d7bd9", [](Context& c, Rect r) {
        // Four application tiles.
        for (int i = 0; i < 4; ++i) {
            c.beginPath();
            c.addRoundedRect({r.minX() + 4 + (i % 2) * 17, r.minY() + 4 + (i / 2) * 17, 14, 14}, 3.5);
            c.fillPath();
        }
    });
}});

artwork::Registration sInstagram({"sonoshot_button_share_instagram", kTile, [](Context& c, Size s) {
    drawTile(c, s, "b5457e", [](Context& c, Rect r) {
        // A square snapshot: its frame, a hill and the sun.
        c.setLineWidth(3);
        c.beginPath();
        c.addRoundedRect(r.insetBy(4, 4), 3);
        c.strokePath();
        c.beginPath();
        c.moveTo({r.minX() + 8, r.maxY() - 9});
        c.lineTo({r.minX() + 17, r.midY() - 1});
        c.lineTo({r.minX() + 24, r.maxY() - 14});
        c.lineTo({r.minX() + 27, r.maxY() - 17});
        c.lineTo({r.maxX() - 8, r.maxY() - 9});
        c.closePath();
        c.fillPath();
        c.fillEllipseInRect({r.maxX() - 16, r.minY() + 9, 7, 7});
    });
}});

artwork::Registration sFacebook({"sonoshot_button_share_facebook", kTile, [](Context& c, Size s) {
    drawTile(c, s, "41599b", [](Context& c, Rect r) {
        // A person: head and shoulders.
        c.fillEllipseInRect({r.midX() - 7, r.minY() + 5, 14, 14});
        c.beginPath();
        c.addArc({r.midX(), r.maxY() - 4}, 14, std::numbers::pi, 2 * std::numbers::pi, true);
        c.closePath();
        c.fillPath();
    });
}});

artwork::Registration sTwitter({"sonoshot_button_share_twitter", kTile, [](Context& c, Size s) {
    drawTile(c, s, "3aa3e3", [](Context& c, Rect r) {
        // A short post: a rounded bubble with lines of text.
        c.setLineWidth(3);
        c.beginPath();
        c.addRoundedRect({r.minX() + 3, r.minY() + 6, 34, 24}, 6);
        c.strokePath();
        c.beginPath();
        c.moveTo({r.minX() + 10, r.minY() + 30});
        c.lineTo({r.minX() + 8, r.maxY() - 3});
        c.lineTo({r.minX() + 18, r.minY() + 30});
        c.fillPath();
        c.strokeLine({r.minX() + 10, r.minY() + 14}, {r.maxX() - 10, r.minY() + 14});
        c.strokeLine({r.minX() + 10, r.minY() + 22}, {r.maxX() - 16, r.minY() + 22});
    });
}});

artwork::Registration sMail({"sonoshot_button_share_mail", kTile, [](Context& c, Size s) {
    drawTile(c, s, "2f88d1", [](Context& c, Rect r) {
        // An envelope.
        const Rect e{r.minX() + 3, r.minY() + 8, 34, 24};
        c.setLineWidth(3);
        c.beginPath();
        c.addRoundedRect(e, 3);
        c.strokePath();
        c.beginPath();
        c.moveTo({e.minX() + 1, e.minY() + 2});
        c.lineTo({e.midX(), e.midY() + 2});
        c.lineTo({e.maxX() - 1, e.minY() + 2});
        c.strokePath();
    });
}});

artwork::Registration sMessage({"sonoshot_button_share_message", kTile, [](Context& c, Size s) {
    drawTile(c, s, "47c05b", [](Context& c, Rect r) {
        // A speech balloon with its tail to the lower left.
        c.fillEllipseInRect({r.minX() + 2, r.minY() + 5, 36, 27});
        c.beginPath();
        c.moveTo({r.minX() + 9, r.minY() + 26});
        c.lineTo({r.minX() + 4, r.maxY() - 3});
        c.lineTo({r.minX() + 18, r.minY() + 30});
        c.closePath();
        c.fillPath();
    });
}});

artwork::Registration sMore({"sonoshot_button_share_more", kTile, [](Context& c, Size s) {
    drawTile(c, s, "8a8f99", [](Context& c, Rect r) {
        for (int i = 0; i < 3; ++i)
            c.fillEllipseInRect({r.minX() + 4 + i * 12, r.midY() - 4, 8, 8});
    });
}});

} // namespace
