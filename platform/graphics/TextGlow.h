#pragma once
// A soft light around text, as lit display segments have: the glyphs' coverage is taken as an alpha
// mask, blurred, and laid down in a colour where the text goes. The text itself is drawn separately, on top.

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Text.h"

#include <string_view>

namespace graphics {

class Context;

struct TextGlow {
    Color color;
    // How far the light spreads, in points (about twice the spread of a Gaussian blur).
    double radius = 0;
    // The strength of the light at the glyphs.
    double opacity = 1;
};

// Draws the glow of the text that drawText(context, text, font, rect, mode, alignment) draws. The
// glow reaches up to twice its radius beyond the glyphs, outside the rectangle too.
void drawTextGlow(Context& context, std::string_view text, const Font& font, const Rect& rect,
                  LineBreakMode mode, TextAlignment alignment, const TextGlow& glow);

// While one is held, the glows drawn keep no blurred mask of a text they draw afresh for the drawings
// after it: a read-out's value that seldom comes back takes no memory of its own.
class GlowMasksUnkept {
public:
    GlowMasksUnkept();
    ~GlowMasksUnkept();
    GlowMasksUnkept(const GlowMasksUnkept&) = delete;
    GlowMasksUnkept& operator=(const GlowMasksUnkept&) = delete;

private:
    bool mKeptBefore;
};

// Blurs the alpha values of a pixel grid in place: three box passes each way, close to a Gaussian
// with the given deviation in pixels. Rows are `stride` bytes apart.
void blurAlphaPixels(unsigned char* pixels, int width, int height, int stride, double sigma);

} // namespace graphics
