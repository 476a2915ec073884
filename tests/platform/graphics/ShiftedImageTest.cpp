#include "platform/graphics/detail/ShiftedImage.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using graphics::PixelRect;
using graphics::detail::TargetPixels;

// Premultiplied pixels of every kind: clear, opaque, translucent, with a clear border as a bubble has.
cairo_surface_t* speckled(int w, int h, std::uint32_t seed) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    std::mt19937 random(seed);
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool border = w > 2 && h > 2 && (x == 0 || y == 0 || x == w - 1 || y == h - 1);
            const unsigned kind = random() % 4;
            const unsigned a = border || kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
            const auto channel = [&] { return a ? random() % (a + 1) : 0; };
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] =
                a << 24 | channel() << 16 | channel() << 8 | channel();
        }
    cairo_surface_mark_dirty(s);
    return s;
}

struct Linear {
    double xx, yx, xy, yy;
};

// The image placed by the matrix from device to image pixels (its linear part, its centre over the
// target's point (cx, cy)), composited into a copy of the target through the rectangles, by either
// sampler. Returns whether the shifted image's one took it.
bool composite(bool shifted, cairo_surface_t* image, const Linear& l, double cx, double cy,
               std::vector<std::uint32_t>& pixels, int w, int h, const std::vector<PixelRect>& rects,
               double offsetX = 0, double offsetY = 0) {
    const double iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
    cairo_matrix_t toImage;
    cairo_matrix_init(&toImage, l.xx, l.yx, l.xy, l.yy, iw / 2 - (l.xx * cx + l.xy * cy),
                      ih / 2 - (l.yx * cx + l.yy * cy));
    const TargetPixels target{
        reinterpret_cast<unsigned char*>(pixels.data()), w, h, w * 4, false, offsetX, offsetY};
    if (!shifted) {
        graphics::detail::compositeTurnedImage(image, CAIRO_FILTER_GOOD, toImage, target, rects.data(),
                                               int(rects.size()));
        return true;
    }
    return graphics::detail::compositeShiftedImage(image, CAIRO_FILTER_GOOD, toImage, target, rects.data(),
                                                   int(rects.size()));
}

std::vector<std::uint32_t> backdrop(int w, int h) {
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
    std::mt19937 random(11);
    for (auto& p : pixels) {
        const unsigned a = random() % 3 == 0 ? 255 : random() % 256;
        p = a << 24 | (random() % (a + 1)) << 16 | (random() % (a + 1)) << 8 | (random() % (a + 1));
    }
    return pixels;
}

// Moved by fractions of a pixel, turned by quarters or mirrored, whole or cut into rectangles, partly
// off the target: every pixel is the turned image sampler's, to the bit.
TEST(ShiftedImageTest, LeavesTheTurnedImageSamplersPixels) {
    // A quarter turn's cosine is a hair off zero, as a screen held sideways turns its views.
    const double c = std::cos(M_PI / 2);
    const Linear linears[] = {{1, 0, 0, 1},  {-1, 0, 0, 1},  {1, 0, 0, -1},  {-1, 0, 0, -1},
                              {0, 1, -1, 0}, {0, -1, 1, 0},  {0, 1, 1, 0},   {0, -1, -1, 0},
                              {c, 1, -1, c}, {-c, -1, 1, c}, {1, 0, 0, 0.8}, {0, 1, -0.5, 0}};
    struct Place {
        double cx, cy;
    };
    const Place places[] = {{20, 15},     {20.5, 15.5},  {20.3, 14.71},           {19.999, 15.0078125},
                            {-2.45, 7.5}, {38.62, 28.9}, {11.0 + 1 / 256.0, 3.33}};
    const int w = 40, h = 30;
    const std::vector<std::vector<PixelRect>> cuts = {
        {{0, 0, w, h}},
        {{0, 0, 17, h}, {17, 0, w - 17, 12}, {17, 12, w - 17, h - 12}},
        {{5, 3, 9, 4}, {-10, -10, 8, 100}, {30, 20, 50, 50}},
    };
    struct Picture {
        int w, h;
    };
    for (const Picture picture : {Picture{13, 9}, Picture{24, 24}, Picture{1, 1}, Picture{2, 7}})
        for (const Linear& l : linears)
            for (const Place& p : places)
                for (std::size_t c = 0; c < cuts.size(); ++c) {
                    SCOPED_TRACE(testing::Message()
                                 << picture.w << "x" << picture.h << " matrix " << l.xx << " " << l.yx << " "
                                 << l.xy << " " << l.yy << " at " << p.cx << ", " << p.cy << " cut " << c);
                    cairo_surface_t* image =
                        speckled(picture.w, picture.h, std::uint32_t(picture.w * 31 + c));
                    auto expected = backdrop(w, h), actual = expected;
                    composite(false, image, l, p.cx, p.cy, expected, w, h, cuts[c], c == 2 ? 3 : 0,
                              c == 2 ? -2 : 0);
                    ASSERT_TRUE(composite(true, image, l, p.cx, p.cy, actual, w, h, cuts[c], c == 2 ? 3 : 0,
                                          c == 2 ? -2 : 0));
                    for (int i = 0; i < w * h; ++i)
                        ASSERT_EQ(actual[std::size_t(i)], expected[std::size_t(i)])
                            << "pixel " << i % w << ", " << i / w;
                    cairo_surface_destroy(image);
                }
}

// One image gliding to and fro, turned every way in turn, long enough that what it keeps of each move is
// laid again, for the same fractions turned another way, and let go when it holds too much: every frame,
// whole or cut, is the turned image sampler's, to the bit.
TEST(ShiftedImageTest, AGlidingImageLeavesTheTurnedImageSamplersPixelsInEveryFrame) {
    const double c = std::cos(M_PI / 2);
    const Linear linears[] = {{0, 1, -1, 0}, {c, -1, 1, c},  {0, -1, 1, 0},  {-1, 0, 0, 1},
                              {1, 0, 0, 1},  {1, 0, 0, 0.8}, {0, 1, -0.5, 0}};
    const int w = 60, h = 50;
    const std::vector<std::vector<PixelRect>> cuts = {{{0, 0, w, h}}, {{0, 0, 31, h}, {31, 9, w - 31, 20}}};
    cairo_surface_t* image = speckled(36, 36, 7);
    for (int frame = 0; frame < 1500; ++frame) {
        const Linear& l = linears[std::size_t(frame) % std::size(linears)];
        // Along the tube and back, a few places across.
        const double cx = 30 + 11 * std::sin(frame * 0.05), cy = 25 + 0.37 * (frame / 250);
        const auto& cut = cuts[std::size_t(frame / 7) % cuts.size()];
        SCOPED_TRACE(testing::Message() << "frame " << frame << " at " << cx << ", " << cy);
        auto expected = backdrop(w, h), actual = expected;
        composite(false, image, l, cx, cy, expected, w, h, cut);
        ASSERT_TRUE(composite(true, image, l, cx, cy, actual, w, h, cut));
        for (int i = 0; i < w * h; ++i)
            ASSERT_EQ(actual[std::size_t(i)], expected[std::size_t(i)]) << "pixel " << i % w << ", " << i / w;
    }
    cairo_surface_destroy(image);
}

// Turned by any other angle, drawn larger or smaller along a row, sheared, drawn under 3/4 of its pixels
// (cairo's good filter then weighs more than four), or over an opaque target: declined, the target left
// as it was.
TEST(ShiftedImageTest, DeclinesWhatItCannotSampleAlike) {
    cairo_surface_t* image = speckled(13, 9, 5);
    const int w = 40, h = 30;
    const double c = std::cos(0.3), s = std::sin(0.3);
    for (const Linear& l : {Linear{c, s, -s, c}, Linear{0.5, 0, 0, 0.5}, Linear{2, 0, 0, 2},
                            Linear{1, 0, 1, 1}, Linear{1, 1, 0, 1}, Linear{1, 0, 0, 2}}) {
        auto pixels = backdrop(w, h);
        const auto before = pixels;
        EXPECT_FALSE(composite(true, image, l, 20.3, 15.2, pixels, w, h, {{0, 0, w, h}}));
        EXPECT_EQ(pixels, before);
    }
    auto pixels = backdrop(w, h);
    cairo_matrix_t toImage;
    cairo_matrix_init_translate(&toImage, -10.25, -5.5);
    const TargetPixels opaque{reinterpret_cast<unsigned char*>(pixels.data()), w, h, w * 4, true};
    const PixelRect all{0, 0, w, h};
    EXPECT_FALSE(graphics::detail::compositeShiftedImage(image, CAIRO_FILTER_GOOD, toImage, opaque, &all, 1));
    EXPECT_FALSE(graphics::detail::compositeShiftedImage(image, CAIRO_FILTER_NEAREST, toImage,
                                                         TargetPixels{opaque.data, w, h, w * 4}, &all, 1));
    cairo_surface_destroy(image);
}

} // namespace
