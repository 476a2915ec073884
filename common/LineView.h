#pragma once
// A dashed vertical guide line one point in from the left edge.

#include "platform/graphics/Color.h"
#include "platform/ui/View.h"

#include <vector>

class LineView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void setLineColor(const graphics::Color& color);
    const graphics::Color& lineColor() const { return mLineColor; }
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    bool drawsAliasedRects(std::vector<graphics::Rect>& rects, graphics::Color& color) const override;

private:
    graphics::Color mLineColor = graphics::Color(0, 0, 0, 1);
    // The dashes' rectangles, kept for their room.
    std::vector<graphics::Rect> mDashes;
};
