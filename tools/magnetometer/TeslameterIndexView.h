#pragma once
// The strip of grid values at the right edge of the magnetometer's graph, in the unit chosen.

#include "platform/ui/View.h"

class TeslameterIndexView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void setGridHeight(int gridHeight) { mGridHeight = gridHeight; }

    // The strip's width: that of "88888" in the labels' font.
    static double stripWidth();

private:
    int mGridHeight = 0;
};
