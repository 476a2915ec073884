#pragma once
// The metronome's flash: a white glow over the whole screen, brightest in the middle, that takes no
// touches. How bright it shows is only its alpha, which the screen animates on the beats.

#include <cstdint>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

class MetronomeFlashView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    // Each frame of a fade paints the kept glow once, at the alpha.
    bool drawsOnceAtGlobalAlpha() const override { return true; }

private:
    // The glow, drawn once for the size and scale it is shown at: each frame of a fade shows the same
    // picture at another alpha, and a gradient over the whole screen costs far more than a copy.
    graphics::Image mGlow;
    // The glow is white throughout (each channel of a pixel its alpha): its alpha alone, a byte a
    // pixel, is what each frame reads. Empty where the picture is not white throughout.
    std::vector<std::uint8_t> mCoverage;
    graphics::Size mGlowSize;
    double mGlowScale = 0;
};
