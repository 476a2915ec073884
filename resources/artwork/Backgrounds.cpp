// Backgrounds of the tool screens and of the settings pages.
#include "resources/generator/Artwork.h"

using graphics::Color;
using graphics::Context;
using graphics::Size;

namespace {

// The default backdrop of a tool screen: drawn once at the top left at its own size, so it covers the
// tallest phone screen; a dark slate lit from the top.
artwork::Registration sBackground({"background", {414, 736}, [](Context& c, Size s) {
                                       c.drawLinearGradient(
                                           {{0, Color::fromHex("3a3e44")}, {1, Color::fromHex("15171a")}},
                                           {0, 0}, {0, s.height}, graphics::GradientExtend::Both);
                                   }});

// The repeating backdrop behind the settings pages: light grey with fine vertical pinstripes.
artwork::Registration sSettingsBackground({"settings_background", {8, 8}, [](Context& c, Size s) {
                                               c.setFillColor(Color::fromHex("d9dce1"));
                                               c.fillRect({0, 0, s.width, s.height});
                                               c.setFillColor(Color::fromHex("cfd2d8"));
                                               c.fillRect({0, 0, 3, s.height});
                                           }});

} // namespace
