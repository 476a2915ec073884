// Artwork of the settings pages: the list row strips and the text field. Each strip is cut in
// thirds by the pages: the top third carries the top corners, the middle one repeats, the bottom
// third carries the bottom corners.
#include "resources/generator/Artwork.h"

using graphics::Color;
using graphics::Context;
using graphics::Rect;
using graphics::Size;

namespace {

void drawRowPanel(Context& c, const Rect& r, Color fill, Color border) {
    c.beginPath();
    c.addRoundedRect(r.insetBy(0.5, 0.5), 9);
    c.setFillColor(fill);
    c.fillPath();
    c.beginPath();
    c.addRoundedRect(r.insetBy(0.5, 0.5), 9);
    c.setLineWidth(1);
    c.setStrokeColor(border);
    c.strokePath();
}

// Two panels stacked: the row as it rests, then as it is touched.
artwork::Registration sListItem({"settings_list_item", {300, 132}, [](Context& c, Size s) {
                                     const double half = s.height / 2;
                                     drawRowPanel(c, {0, 0, s.width, half}, Color::fromHex("fbfbfc"),
                                                  Color::fromHex("c8c8cd"));
                                     drawRowPanel(c, {0, half, s.width, half}, Color::fromHex("d9e4f2"),
                                                  Color::fromHex("a9b8cc"));
                                 }});

// A sunken white field for numbers and names typed on a settings page.
artwork::Registration sEditBox({"settings_editbox", {300, 66}, [](Context& c, Size s) {
                                    const Rect r{0, 0, s.width, s.height};
                                    drawRowPanel(c, r, Color::white(), Color::fromHex("9a9aa0"));
                                    c.setStrokeColor(Color::black(0.12));
                                    c.setLineWidth(2);
                                    c.strokeLine({10, 2.5}, {s.width - 10, 2.5});
                                }});

} // namespace
