#pragma once
// The protractor's scale picture: the protractor's body as a half disc on the bottom edge of the
// landscape screen and two half-circle scales about the middle of that edge, the outer one in the
// primary unit and the inner one in the secondary. It is drawn only when the pair of units changes;
// the hand and its line turn over it.

#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace protractor {

// One tick of a scale: its angle, its extra length beyond the base length, and its label if any.
struct ScaleTick {
    double angle = 0;
    double extra = 0;
    std::string label;
};
// The ticks of a unit's scale, outside or inside.
std::vector<ScaleTick> scaleTicks(int unit, bool outside, bool tablet);

struct ScaleGeometry {
    graphics::Size size;    // the landscape screen
    double bodyRadius = 0;  // the protractor's body
    double outerRadius = 0; // where the outer ticks start
    double innerRadius = 0; // the inner scale's line
    double baseTick = 20;   // every tick's base length
};
// The geometry for a screen size from the layout numbers of the device class.
ScaleGeometry scaleGeometry(graphics::Size screen);

// The whole picture at the screen's scale.
graphics::Image createProtractorWithOutsideUnit(int outsideUnit, int insideUnit, graphics::Size screen,
                                                double scale);

} // namespace protractor
