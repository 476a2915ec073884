/*
 * Reads hex colour text into straight components, and converts colours to and from premultiplied
 * 0xAARRGGBB pixels, rounding each component to one of 256 steps.
 */
#include "platform/graphics/Color.h"

#include <algorithm>
#include <cmath>

namespace graphics {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Clamped before scaling, so 1.2 gives 255, and 0.5 gives 127.5, which lround takes to 128.
uint8_t toByte(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

} // namespace

std::optional<Color> Color::fromHexString(std::string_view text) {
    if (text.starts_with('#'))
        text.remove_prefix(1);
    else if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    const size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8)
        return std::nullopt;
    int digits[8] = {};
    for (size_t i = 0; i < n; ++i) {
        digits[i] = hexDigit(text[i]);
        if (digits[i] < 0)
            return std::nullopt;
    }
    int channels[4] = {255, 255, 255, 255};
    // Alpha stays 255 when the text has three or six digits; a short-form digit times 17 repeats
    // it, so 'c' (12) gives 204.
    const bool shortForm = n <= 4;
    const size_t count = shortForm ? n : n / 2;
    for (size_t i = 0; i < count; ++i)
        channels[i] = shortForm ? digits[i] * 17 : digits[2 * i] * 16 + digits[2 * i + 1];
    return Color(channels[0] / 255.0, channels[1] / 255.0, channels[2] / 255.0, channels[3] / 255.0);
}

Color Color::pattern(const Image& image) {
    Color c(0, 0, 0, 1);
    c.mPattern = image;
    return c;
}

uint32_t Color::premultipliedARGB() const {
    const double a = std::clamp(alpha, 0.0, 1.0);
    return uint32_t(toByte(a)) << 24 | uint32_t(toByte(red * a)) << 16 | uint32_t(toByte(green * a)) << 8 |
           uint32_t(toByte(blue * a));
}

Color Color::fromPremultipliedARGB(uint32_t pixel) {
    const double a = (pixel >> 24) / 255.0;
    // A zero alpha leaves no colour to recover and would divide by zero.
    if (a == 0)
        return clear();
    // Capped at 1, since a channel above alpha would otherwise divide past full.
    auto channel = [&](int shift) { return std::min(1.0, ((pixel >> shift) & 0xff) / 255.0 / a); };
    return {channel(16), channel(8), channel(0), a};
}

} // namespace graphics
