#pragma once
// The metronome's flash: a white glow over the whole screen, brightest in the middle, that takes no
// touches. How bright it shows is only its alpha, which the screen animates on the beats.

#include "platform/ui/View.h"

class MetronomeFlashView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
};
