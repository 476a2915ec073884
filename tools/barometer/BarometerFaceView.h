#pragma once
// The barometer's dial for the chosen unit: the face picture, three arcs over the top spanning 240
// degrees, major and minor ticks, the scale's numbers written along the arc, and the unit's name under
// the centre. Redrawn when the unit changes.

#include "platform/ui/View.h"

class BarometerFaceView : public ui::View {
public:
    // Transparent, as large as the face picture.
    void initWithFrame(const graphics::Rect& frame) override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void drawFace(graphics::Context& context) const;
};
