#pragma once
// One page of the strobe strip: eleven labelled slots over the head's picture. Two pages side by side
// make the endless strip (StrobeStrip has the arithmetic).

#include "platform/ui/View.h"
#include "tools/flashlight/StrobeStrip.h"

class StrobeConfigurationPageView : public ui::View {
public:
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
};
