// Artwork of the protractor: its hand, a needle pointing up from a pivot disc at its foot. The tip and
// the pivot are caps; the shaft between them stretches to the scale's radius.
#include "resources/generator/Artwork.h"

using graphics::Color;
using graphics::Context;
using graphics::Rect;
using graphics::Size;

namespace {

artwork::Registration sHand({"protractor_hand", {30, 160}, [](Context& c, Size s) {
                                 const double mid = s.width / 2;
                                 // The shaft, a slim bar with a light edge, ending in a point.
                                 c.beginPath();
                                 c.moveTo({mid, 2});
                                 c.lineTo({mid + 4, 22});
                                 c.lineTo({mid + 3, s.height - 20});
                                 c.lineTo({mid - 3, s.height - 20});
                                 c.lineTo({mid - 4, 22});
                                 c.closePath();
                                 c.setFillColor(Color::fromHex("d9dde2"));
                                 c.fillPath();
                                 c.setFillColor(Color::fromHex("ec5c40"));
                                 c.fillRect(Rect(mid - 0.75, 8, 1.5, s.height - 30));
                                 // The pivot: a disc with a screw head.
                                 const Rect disc(mid - 13, s.height - 28, 26, 26);
                                 c.drawRadialGradient(
                                     {{0, Color::fromHex("9aa1aa")}, {1, Color::fromHex("3d4249")}},
                                     {disc.midX() - 4, disc.midY() - 4}, 0, {disc.midX(), disc.midY()}, 13,
                                     graphics::GradientExtend::None);
                                 c.setStrokeColor(Color::black(0.6));
                                 c.setLineWidth(1);
                                 c.strokeEllipseInRect(disc.insetBy(0.5, 0.5));
                                 c.setFillColor(Color::fromHex("2a2d31"));
                                 c.fillEllipseInRect(disc.insetBy(8, 8));
                                 c.setStrokeColor(Color::white(0.5));
                                 c.strokeLine({disc.midX() - 3, disc.midY()}, {disc.midX() + 3, disc.midY()});
                             }});

} // namespace
