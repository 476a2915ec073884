// The photo effects on a small fixture: a strip of known colours, transparency included.
#include "platform/graphics/PhotoEffect.h"

#include "platform/graphics/Context.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using graphics::PhotoEffect;

struct Rgb {
    int r, g, b, a;
};

Rgb at(const graphics::Image& image, int x) {
    uint32_t p = image.pixel(x, 0);
    return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff), int(p >> 24)};
}

// Black, dark grey, mid grey, white, red, green, blue, and a transparent pixel.
graphics::Image fixture() {
    auto context = graphics::Context::bitmap({8, 1}, 1);
    const graphics::Color colours[] = {graphics::Color::rgb255(0, 0, 0),       graphics::Color::rgb255(64, 64, 64),
                                       graphics::Color::rgb255(128, 128, 128), graphics::Color::rgb255(255, 255, 255),
                                       graphics::Color::rgb255(220, 30, 30),   graphics::Color::rgb255(30, 200, 30),
                                       graphics::Color::rgb255(30, 30, 220)};
    for (int i = 0; i < 7; ++i) {
        context.setFillColor(colours[i]);
        context.fillRect({double(i), 0, 1, 1});
    }
    return context.makeImage();
}

int saturation(const Rgb& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

const PhotoEffect kAll[] = {PhotoEffect::Mono,   PhotoEffect::Tonal,   PhotoEffect::Noir,
                            PhotoEffect::Fade,   PhotoEffect::Chrome,  PhotoEffect::Process,
                            PhotoEffect::Transfer, PhotoEffect::Instant};

TEST(PhotoEffectTest, NoneGivesTheSameImage) {
    auto image = fixture();
    EXPECT_TRUE(graphics::applyPhotoEffect(image, PhotoEffect::None).sameStorage(image));
}

TEST(PhotoEffectTest, EveryEffectKeepsSizeScaleAndTransparencyAndLooksItsOwn) {
    auto image = fixture().withScale(2);
    std::set<std::vector<uint32_t>> looks;
    for (PhotoEffect effect : kAll) {
        auto out = graphics::applyPhotoEffect(image, effect);
        ASSERT_TRUE(out);
        EXPECT_EQ(out.pixelWidth(), 8);
        EXPECT_EQ(out.scale(), 2);
        EXPECT_EQ(out.pixel(7, 0), 0u) << "transparent stays transparent";
        std::vector<uint32_t> pixels;
        for (int x = 0; x < 7; ++x) {
            EXPECT_EQ(at(out, x).a, 255);
            pixels.push_back(out.pixel(x, 0));
        }
        looks.insert(pixels);
        // The same input gives the same output.
        EXPECT_EQ(graphics::applyPhotoEffect(image, effect).pixel(4, 0), out.pixel(4, 0));
    }
    EXPECT_EQ(looks.size(), std::size(kAll));
}

TEST(PhotoEffectTest, TheGreyEffectsHaveNoColourAndDifferInContrast) {
    auto image = fixture();
    auto mono = graphics::applyPhotoEffect(image, PhotoEffect::Mono);
    auto tonal = graphics::applyPhotoEffect(image, PhotoEffect::Tonal);
    auto noir = graphics::applyPhotoEffect(image, PhotoEffect::Noir);
    for (const auto& out : {mono, tonal, noir})
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(saturation(at(out, x)), 0) << "pixel " << x;
    // Mono keeps the greys; Noir pushes the dark grey darker, Tonal lifts black.
    EXPECT_NEAR(at(mono, 1).r, 64, 1);
    EXPECT_LT(at(noir, 1).r, at(mono, 1).r - 20);
    EXPECT_GT(at(tonal, 0).r, 10);
    // Pure red is darker than pure green in grey, as the eye sees them.
    EXPECT_LT(at(mono, 4).r, at(mono, 5).r);
}

TEST(PhotoEffectTest, ColourEffectsChangeSaturationTheWayTheyShould) {
    auto image = fixture();
    const Rgb red = at(image, 4);
    EXPECT_GT(saturation(at(graphics::applyPhotoEffect(image, PhotoEffect::Chrome), 4)), saturation(red) - 5);
    EXPECT_LT(saturation(at(graphics::applyPhotoEffect(image, PhotoEffect::Fade), 4)), saturation(red) - 40);
    // Fade and Instant lift black off the floor.
    EXPECT_GT(at(graphics::applyPhotoEffect(image, PhotoEffect::Fade), 0).r, 20);
    EXPECT_GT(at(graphics::applyPhotoEffect(image, PhotoEffect::Instant), 0).r, 15);
    // Transfer warms white: more red than blue.
    auto white = at(graphics::applyPhotoEffect(image, PhotoEffect::Transfer), 3);
    EXPECT_GT(white.r, white.b + 20);
}

} // namespace
