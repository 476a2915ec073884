// Backgrounds of the tool screens (the settings pages' backdrop is with their artwork).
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

} // namespace
