#pragma once
// Colours: straight (not premultiplied) red, green, blue and alpha from 0 to 1, or a pattern that
// repeats an image (a "pattern colour").

#include "platform/graphics/Image.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace graphics {

class Color {
public:
    double red = 0, green = 0, blue = 0, alpha = 0;

    Color() = default;
    Color(double r, double g, double b, double a = 1) : red(r), green(g), blue(b), alpha(a) {}

    static Color white(double a = 1) { return {1, 1, 1, a}; }
    static Color black(double a = 1) { return {0, 0, 0, a}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color gray(double w, double a = 1) { return {w, w, w, a}; }
    // Components from 0 to 255, alpha from 0 to 1.
    static Color rgb255(int r, int g, int b, double a = 1) { return {r / 255.0, g / 255.0, b / 255.0, a}; }

    // "99c0ff", "#99C0FF", "0x99c0ff", the short "#9cf", and with alpha last: "99c0ff80", "#9cf8".
    // Anything else is no colour.
    static std::optional<Color> fromHexString(std::string_view text);
    // The same, with an unreadable text giving clear so that a typing error shows as a missing colour
    // rather than stopping the caller.
    static Color fromHex(std::string_view text) { return fromHexString(text).value_or(clear()); }

    // A colour that paints the image repeated from the origin of the drawing space.
    static Color pattern(const Image& image);
    bool isPattern() const { return static_cast<bool>(mPattern); }
    const Image& patternImage() const { return mPattern; }

    Color withAlpha(double a) const {
        Color c = *this;
        c.alpha = a;
        return c;
    }
    // Premultiplied 0xAARRGGBB, as pixels are stored.
    uint32_t premultipliedARGB() const;
    // From a premultiplied pixel value.
    static Color fromPremultipliedARGB(uint32_t pixel);

    bool operator==(const Color& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha &&
               mPattern.sameStorage(o.mPattern);
    }

private:
    Image mPattern;
};

} // namespace graphics
