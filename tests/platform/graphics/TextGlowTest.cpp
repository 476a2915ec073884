#include "platform/graphics/TextGlow.h"

#include "platform/graphics/Context.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

using namespace graphics;

namespace {

TEST(TextGlowTest, BlurSpreadsAPointEvenlyAndKeepsItsWeight) {
    const int w = 41, h = 41;
    std::vector<unsigned char> pixels(std::size_t(w * h), 0);
    pixels[std::size_t(20 * w + 20)] = 255;
    // A dot of 255 holds too little to survive rounding once spread thin: use a block.
    for (int y = 18; y <= 22; ++y)
        for (int x = 18; x <= 22; ++x)
            pixels[std::size_t(y * w + x)] = 255;
    const long before = std::accumulate(pixels.begin(), pixels.end(), 0L);
    blurAlphaPixels(pixels.data(), w, h, w, 3);
    const long after = std::accumulate(pixels.begin(), pixels.end(), 0L);
    EXPECT_NEAR(double(after), double(before), before * 0.05);
    auto at = [&](int x, int y) { return int(pixels[std::size_t(y * w + x)]); };
    EXPECT_LT(at(20, 20), 255);
    EXPECT_GT(at(20, 20), at(20, 26));
    EXPECT_GT(at(20, 26), 0) << "the light reaches beyond the block";
    EXPECT_EQ(at(20, 14), at(20, 26)) << "evenly up and down";
    EXPECT_EQ(at(14, 20), at(20, 14)) << "and across";
    EXPECT_EQ(at(0, 0), 0);
}

TEST(TextGlowTest, NothingToBlurIsLeftAlone) {
    std::vector<unsigned char> pixels(16, 7);
    blurAlphaPixels(pixels.data(), 4, 4, 4, 0);
    blurAlphaPixels(nullptr, 4, 4, 4, 2);
    EXPECT_EQ(pixels, std::vector<unsigned char>(16, 7));
}

TEST(TextGlowTest, TheGlowLightsAroundTheTextInItsColour) {
    Context c = Context::bitmap({80, 40}, 2);
    const Rect rect{20, 10, 40, 20};
    drawTextGlow(c, "88", Font::boldSystemFont(16), rect, LineBreakMode::Clip, TextAlignment::Left,
                 {Color(0, 0, 1), 4, 1});
    const Image image = c.makeImage();
    // Lit in blue beside the glyphs, outside the text's rectangle too; dark far away.
    const uint32_t beside = image.pixel(int(rect.minX() * 2 + 16), int(rect.midY() * 2));
    EXPECT_GT(beside & 0xff, 0u);
    EXPECT_EQ((beside >> 16) & 0xff, 0u);
    EXPECT_GT(image.pixel(int((rect.minX() - 2) * 2), int(rect.midY() * 2)) >> 24, 0u);
    EXPECT_EQ(image.pixel(1, 1), 0u);
    // Nothing for an empty text or no radius.
    Context d = Context::bitmap({10, 10}, 1);
    drawTextGlow(d, "", Font::systemFont(10), {0, 0, 10, 10}, LineBreakMode::Clip, TextAlignment::Left,
                 {Color(1, 0, 0), 3, 1});
    drawTextGlow(d, "8", Font::systemFont(10), {0, 0, 10, 10}, LineBreakMode::Clip, TextAlignment::Left,
                 {Color(1, 0, 0), 0, 1});
    EXPECT_EQ(d.makeImage().pixel(5, 5), 0u);
}

} // namespace
