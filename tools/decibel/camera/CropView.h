#pragma once
// The crop editor's overlay: darkened bands above and below the square window and a white frame
// around it. It is transparent and lets every touch through to the scroll view below.

#include "platform/ui/View.h"

class CropView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    // Touches pass through to the photo below.
    std::shared_ptr<ui::View> hitTest(graphics::Point) override { return nullptr; }
};
