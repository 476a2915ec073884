#include "platform/graphics/Context.h"
#include "platform/graphics/detail/TurnedImage.h"

#include "tests/support/Pixels.h"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

using namespace graphics;
using namespace testsupport;

TEST(Context, BitmapHasPixelsForItsScaleAndStartsClear) {
    Context context = Context::bitmap({10, 5}, 2);
    ASSERT_TRUE(context.isValid());
    const Image image = context.makeImage();
    EXPECT_EQ(image.pixelWidth(), 20);
    EXPECT_EQ(image.pixelHeight(), 10);
    EXPECT_EQ(image.scale(), 2);
    EXPECT_EQ(image.size(), (Size{10, 5}));
    EXPECT_EQ(image.pixel(7, 7), 0u);
    // Fractional sizes round up to whole pixels; 0.5 point at scale 2 stays one pixel.
    EXPECT_EQ(Context::bitmap({2.5, 0.5}, 2).makeImage().pixelWidth(), 5);
    EXPECT_EQ(Context::bitmap({2.5, 0.5}, 2).makeImage().pixelHeight(), 1);
    EXPECT_EQ(Context::bitmap({1.2, 1}, 1).makeImage().pixelWidth(), 2);
}

TEST(Context, EmptyOrBrokenBitmapIsInvalidAndIgnoresDrawing) {
    for (Size size : {Size{0, 10}, Size{10, -1}, Size{1e9, 1e9}}) {
        Context context = Context::bitmap(size, 2);
        EXPECT_FALSE(context.isValid());
        context.fillRect({0, 0, 5, 5});
        context.drawImage(solidImage(2, 2, kRed), Point{0, 0});
        context.restoreState();
        EXPECT_FALSE(context.makeImage());
    }
}

TEST(Context, FillsInPointsAtTheScale) {
    Context context = Context::bitmap({4, 4}, 2);
    context.setFillColor(Color(1, 0, 0));
    context.fillRect({1, 1, 1, 1});
    const Image image = context.makeImage();
    EXPECT_EQ(image.pixel(2, 2), kRed);
    EXPECT_EQ(image.pixel(3, 3), kRed);
    EXPECT_EQ(image.pixel(1, 1), 0u);
    EXPECT_EQ(image.pixel(4, 4), 0u);
}

TEST(Context, SaveAndRestoreBringBackColoursAlphaBlendAndTransform) {
    Context context = Context::bitmap({4, 1});
    context.setFillColor(Color(0, 0, 1));
    context.saveState();
    context.setFillColor(Color(1, 0, 0));
    context.setAlpha(0.5);
    context.setBlendMode(BlendMode::Multiply);
    context.translate(2, 0);
    EXPECT_EQ(context.transform(), AffineTransform::translation(2, 0));
    context.restoreState();
    EXPECT_EQ(context.fillColor(), Color(0, 0, 1));
    EXPECT_EQ(context.alpha(), 1);
    EXPECT_EQ(context.blendMode(), BlendMode::Normal);
    EXPECT_TRUE(context.transform().isIdentity());
    context.fillRect({0, 0, 1, 1});
    EXPECT_EQ(context.makeImage().pixel(0, 0), kBlue);
}

TEST(Context, TransformsApplyInOrder) {
    Context context = Context::bitmap({4, 4});
    context.translate(2, 2);
    context.rotate(std::numbers::pi / 2); // x now points down
    context.setFillColor(Color(0, 1, 0));
    context.fillRect({0, 0, 2, 1}); // covers x 1..2, y 2..4 on the bitmap
    const Image image = context.makeImage();
    EXPECT_EQ(image.pixel(1, 2), kGreen);
    EXPECT_EQ(image.pixel(1, 3), kGreen);
    EXPECT_EQ(image.pixel(2, 2), 0u);
}

TEST(Context, GlobalAlphaAppliesToFillsImagesAndPatterns) {
    Context context = Context::bitmap({3, 1});
    context.setAlpha(0.5);
    context.setFillColor(Color(1, 1, 1));
    context.fillRect({0, 0, 1, 1});
    context.drawImage(solidImage(1, 1, kWhite), Point{1, 0});
    context.setFillColor(Color::pattern(solidImage(1, 1, kWhite)));
    context.fillRect({2, 0, 1, 1});
    const Image image = context.makeImage();
    for (int x = 0; x < 3; ++x)
        EXPECT_TRUE(near(image.pixel(x, 0), 0x80808080)) << x << " " << hex(image.pixel(x, 0));
}

TEST(Context, BlendModesMultiplyAndDestinationIn) {
    Context context = Context::bitmap({2, 1});
    context.setFillColor(Color(1, 1, 0));
    context.fillRect({0, 0, 2, 1});
    context.setBlendMode(BlendMode::Multiply);
    context.setFillColor(Color(0, 1, 1));
    context.fillRect({0, 0, 1, 1});
    context.setBlendMode(BlendMode::DestinationIn);
    context.drawImage(imageFromPixels({{kBlack, 0x80000000}}), Point{0, 0});
    const Image image = context.makeImage();
    EXPECT_EQ(image.pixel(0, 0), kGreen);
    EXPECT_TRUE(near(image.pixel(1, 0), 0x80808000)) << hex(image.pixel(1, 0));
}

TEST(Context, LuminosityOverWhiteGivesGrey) {
    Context context = Context::bitmap({1, 1});
    context.setFillColor(Color::white());
    context.fillRect({0, 0, 1, 1});
    context.setBlendMode(BlendMode::Luminosity);
    context.drawImage(solidImage(1, 1, kBlue), Point{0, 0});
    const uint32_t p = context.makeImage().pixel(0, 0);
    EXPECT_EQ(p >> 16 & 0xff, p & 0xff);
    EXPECT_EQ(p >> 8 & 0xff, p & 0xff);
    EXPECT_LT(p & 0xff, 0x40u); // blue is dark
}

TEST(Context, DrawsImagesStretchedAndTiled) {
    const Image twoByOne = imageFromPixels({{kRed, kBlue}});
    Context context = Context::bitmap({5, 2});
    context.drawImage(twoByOne, Rect{0, 0, 4, 1});
    context.drawTiledImage(twoByOne, Rect{0, 1, 5, 1});
    const Image image = context.makeImage();
    // Stretched: interpolated between the ends, nothing beyond the rectangle.
    EXPECT_EQ(image.pixel(0, 0), kRed);
    EXPECT_EQ(image.pixel(3, 0), kBlue);
    EXPECT_EQ(image.pixel(4, 0), kClear);
    // Tiled: whole copies from the rectangle's origin, the last one cut.
    EXPECT_EQ(pixelsOf(image)[1], (std::vector<uint32_t>{kRed, kBlue, kRed, kBlue, kRed}));
    // A scale-2 image drawn at a point covers its size in points.
    Context points = Context::bitmap({2, 2});
    points.drawImage(solidImage(2, 2, kGreen, 2), Point{1, 1});
    EXPECT_EQ(pixelsOf(points.makeImage()),
              (std::vector<std::vector<uint32_t>>{{kClear, kClear}, {kClear, kGreen}}));
}

// A tile shifted by part of a pixel is filtered: drawn tiled or as a pattern fill, at either scale and
// over a background it blends with, it leaves the pixels that Cairo leaves filtering the whole
// rectangle itself, the first time at a shift and again from the period kept for it.
TEST(Context, TilesShiftedByPartOfAPixelLeaveWhatFilteringTheWholeRectangleLeaves) {
    const uint32_t kHalfWhite = 0x80808080;
    const std::vector<std::vector<uint32_t>> rows = {{kRed, kBlue, kGreen, kHalfWhite, kRed},
                                                     {kGreen, kHalfWhite, kRed, kBlue, kBlue},
                                                     {kBlue, kRed, kClear, kGreen, kRed}};
    // At eight pixels a point the rectangle holds more pixels than are filtered from the tile at once:
    // its period is filtered first.
    for (double scale : {1.0, 2.0, 8.0}) {
        const Image tile = imageFromPixels(rows, scale);
        // The second shift is the first moved on by whole pixels: the same period, repeated from
        // another place.
        for (Point shift :
             {Point{0.25, 0.75}, Point{2.25, 1.75}, Point{1.25, 0}, Point{-2.6, 3.45}, Point{0, -0.125}}) {
            const Rect area{shift.x + 1, shift.y + 2, 13.5, 9};
            const Color background(0.2, 0.4, 0.6, 1);
            auto expected = [&](bool fill) {
                Context context = Context::bitmap({20, 20}, scale);
                context.setFillColor(background);
                context.fillRect({0, 0, 20, 20});
                cairo_t* cr = context.cairo();
                cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile.surface());
                cairo_matrix_t m;
                cairo_matrix_init_scale(&m, scale, scale);
                cairo_matrix_translate(&m, -area.x(), -area.y());
                cairo_pattern_set_matrix(pattern, &m);
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
                cairo_rectangle(cr, area.x(), area.y(), area.width(), area.height());
                cairo_set_source(cr, pattern);
                if (fill) {
                    cairo_fill(cr);
                } else {
                    cairo_clip(cr);
                    cairo_paint(cr);
                }
                cairo_pattern_destroy(pattern);
                return pixelsOf(context.makeImage());
            };
            // The tile keeps the period it was last filtered to: the second drawing at a shift takes it.
            for (int drawing = 0; drawing < 2; ++drawing) {
                Context tiled = Context::bitmap({20, 20}, scale);
                tiled.setFillColor(background);
                tiled.fillRect({0, 0, 20, 20});
                tiled.drawTiledImage(tile, area);
                EXPECT_EQ(pixelsOf(tiled.makeImage()), expected(false))
                    << scale << " " << shift.x << "," << shift.y << " drawing " << drawing;

                Context filled = Context::bitmap({20, 20}, scale);
                filled.setFillColor(background);
                filled.fillRect({0, 0, 20, 20});
                filled.translate(area.x(), area.y());
                filled.setFillColor(Color::pattern(tile));
                filled.fillRect({0, 0, area.width(), area.height()});
                EXPECT_EQ(pixelsOf(filled.makeImage()), expected(true))
                    << scale << " " << shift.x << "," << shift.y << " drawing " << drawing;
            }
        }
    }
}

// Artwork of another scale than the drawing's, tiled into a rectangle whose sides fall between pixels
// (a glow stretched along a lamp's beam placed at part of a pixel): drawn tiled, it leaves the pixels the
// same tile leaves as a pattern filling that rectangle, over a background it blends with and faded.
TEST(Context, TilesOfAnotherScaleInARectangleOffWholePixelsLeaveWhatAPatternFillLeaves) {
    const uint32_t kHalfWhite = 0x80808080;
    const std::vector<std::vector<uint32_t>> rows = {{kRed, kBlue, kGreen, kHalfWhite, kRed},
                                                     {kGreen, kHalfWhite, kRed, kBlue, kBlue},
                                                     {kBlue, kRed, kClear, kGreen, kRed}};
    // Twice or half the drawing's scale, and scales whose steps are not whole in fixed point.
    for (auto [drawingScale, tileScale] : {std::pair{1.0, 2.0}, {2.0, 1.0}, {1.0, 4.0}, {3.0, 2.0}, {1.0, 3.0}}) {
        const double scale = drawingScale;
        const Image tile = imageFromPixels(rows, tileScale);
        for (Point shift :
             {Point{0.25, 0.75}, Point{0.5, 0}, Point{0, 0.3}, Point{-2.6, 3.45}, Point{0.1, 0.9}}) {
            for (double alpha : {1.0, 0.6}) {
                const Rect area{shift.x + 1, shift.y + 2, 13.5, 9.25};
                auto drawn = [&](bool fill) {
                    Context context = Context::bitmap({20, 20}, scale);
                    context.setFillColor(Color(0.2, 0.4, 0.6, 1));
                    context.fillRect({0, 0, 20, 20});
                    context.setAlpha(alpha);
                    if (fill) {
                        context.translate(area.x(), area.y());
                        context.setFillColor(Color::pattern(tile));
                        context.fillRect({0, 0, area.width(), area.height()});
                    } else {
                        context.drawTiledImage(tile, area);
                    }
                    return pixelsOf(context.makeImage());
                };
                EXPECT_EQ(drawn(false), drawn(true))
                    << scale << "/" << tileScale << " " << shift.x << "," << shift.y << " alpha " << alpha;
            }
        }
    }
}

// An image drawn upright at its own size on whole pixels (a lamp's light, a dial's face) is laid over
// the target one pixel for one: it leaves what cairo painting it through its rectangle leaves, through
// clips of several rectangles and inside a group, in points at two pixels each, and where it is not
// so placed (between pixels, stretched, faded, blended otherwise) it leaves the same pixels too.
TEST(Context, ImagesAtTheirOwnSizeOnWholePixelsLeaveWhatCairoLeaves) {
    const uint32_t kHalfWhite = 0x80808080, kQuarterRed = 0x40400000;
    const std::vector<std::vector<uint32_t>> rows = {{kRed, kBlue, kGreen, kHalfWhite, kClear, kRed},
                                                     {kGreen, kHalfWhite, kQuarterRed, kBlue, kBlue, kClear},
                                                     {kClear, kRed, kClear, kGreen, kQuarterRed, kHalfWhite},
                                                     {kBlue, kQuarterRed, kRed, kHalfWhite, kGreen, kBlue}};
    struct Case {
        const char* what;
        double scale;
        Rect rect;
        bool clipped = false, inGroup = false;
        double alpha = 1;
        BlendMode blend = BlendMode::Normal;
    };
    const Case cases[] = {
        {"on whole pixels", 1, {3, 2, 6, 4}},
        {"through a clip of several rectangles", 1, {3, 2, 6, 4}, true},
        {"in a group", 1, {5, 4, 6, 4}, true, true},
        {"at twice the pixels", 2, {2.5, 1, 3, 2}, true},
        {"partly off the target", 1, {-2, 17, 6, 4}},
        {"between pixels", 1, {3.25, 2.5, 6, 4}},
        {"between pixels through a clip", 1, {3.6, 2.25, 6, 4}, true},
        {"between pixels in a group", 1, {5.5, 4.125, 6, 4}, true, true},
        {"between pixels at twice the pixels", 2, {2.3, 1.1, 3, 2}, true},
        {"between pixels and partly off the target", 1, {-2.5, 16.75, 6, 4}},
        {"between pixels and stretched", 1, {3.25, 2.5, 12, 8}},
        {"between pixels and faded", 1, {3.75, 2.5, 6, 4}, true, false, 0.6},
        {"between pixels and multiplied", 1, {3.25, 2.875, 6, 4}, false, false, 1, BlendMode::Multiply},
        {"stretched", 1, {3, 2, 7, 4}},
        {"faded", 1, {3, 2, 6, 4}, true, false, 0.6},
        {"multiplied", 1, {3, 2, 6, 4}, false, false, 1, BlendMode::Multiply},
    };
    for (const Case& c : cases) {
        const Image image = imageFromPixels(rows, c.scale);
        auto draw = [&](bool ours) {
            Context context = Context::bitmap({20, 20}, c.scale);
            context.setFillColor(Color(0.2, 0.4, 0.6, 0.7));
            context.fillRect({0, 0, 20, 20});
            cairo_t* cr = context.cairo();
            if (c.clipped) {
                for (const Rect& r : {Rect{0, 0, 5, 20}, Rect{7, 3, 4, 2}, Rect{6, 6, 10, 10}})
                    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
                cairo_clip(cr);
            }
            if (c.inGroup)
                cairo_push_group(cr);
            if (ours) {
                context.setAlpha(c.alpha);
                context.setBlendMode(c.blend);
                context.drawImage(image, c.rect);
            } else {
                cairo_save(cr);
                cairo_set_operator(cr, c.blend == BlendMode::Multiply ? CAIRO_OPERATOR_MULTIPLY
                                                                      : CAIRO_OPERATOR_OVER);
                cairo_rectangle(cr, c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height());
                cairo_clip(cr);
                cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.surface());
                cairo_matrix_t m;
                cairo_matrix_init_scale(&m, 6 / c.rect.width(), 4 / c.rect.height());
                cairo_matrix_translate(&m, -c.rect.x(), -c.rect.y());
                cairo_pattern_set_matrix(pattern, &m);
                cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
                cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
                cairo_set_source(cr, pattern);
                cairo_paint_with_alpha(cr, c.alpha);
                cairo_pattern_destroy(pattern);
                cairo_restore(cr);
            }
            if (c.inGroup) {
                cairo_pop_group_to_source(cr);
                cairo_paint(cr);
            }
            return pixelsOf(context.makeImage());
        };
        EXPECT_EQ(draw(true), draw(false)) << c.what;
    }
}

TEST(Context, StrokesWithWidthDashAndCap) {
    Context context = Context::bitmap({10, 3});
    context.setStrokeColor(Color(1, 0, 0));
    context.setLineWidth(1);
    context.setLineDash(0, {2, 2});
    context.setLineCap(LineCap::Butt);
    context.strokeLine({0, 1.5}, {10, 1.5});
    const Image image = context.makeImage();
    EXPECT_EQ(image.pixel(0, 1), kRed);
    EXPECT_EQ(image.pixel(1, 1), kRed);
    EXPECT_EQ(image.pixel(2, 1), 0u);
    EXPECT_EQ(image.pixel(4, 1), kRed);
    EXPECT_EQ(image.pixel(0, 0), 0u);
    // A dash that Cairo would refuse draws a solid line instead of breaking the context.
    context.setLineDash(0, {0, 0});
    context.strokeLine({0, 0.5}, {10, 0.5});
    EXPECT_EQ(context.makeImage().pixel(2, 0), kRed);
}

TEST(Context, GradientsRunBetweenTheirEnds) {
    Context context = Context::bitmap({10, 1});
    context.drawLinearGradient({{0, Color(1, 0, 0)}, {1, Color(0, 0, 1)}}, {2, 0}, {8, 0});
    const Image image = context.makeImage();
    EXPECT_EQ(image.pixel(0, 0), 0u); // not extended
    EXPECT_EQ(image.pixel(9, 0), 0u);
    EXPECT_GT(image.pixel(2, 0) >> 16 & 0xff, 0xd0u);
    EXPECT_GT(image.pixel(7, 0) & 0xff, 0xd0u);
    Context extended = Context::bitmap({10, 1});
    extended.drawLinearGradient({{0, Color(1, 0, 0)}, {1, Color(0, 0, 1)}}, {2, 0}, {8, 0},
                                GradientExtend::Both);
    EXPECT_EQ(extended.makeImage().pixel(0, 0), kRed);
    EXPECT_EQ(extended.makeImage().pixel(9, 0), kBlue);

    Context radial = Context::bitmap({9, 9});
    radial.drawRadialGradient({{0, Color::white()}, {1, Color::black()}}, {4.5, 4.5}, 0, {4.5, 4.5}, 4);
    const Image r = radial.makeImage();
    EXPECT_GT(r.pixel(4, 4) & 0xff, 0xe0u);
    EXPECT_EQ(r.pixel(0, 0), 0u);
}

// A whole turn is a full circle whichever way it is asked for, and whichever sign its span has; a
// half turn keeps to the side its direction says.
TEST(Context, ArcsOfAWholeTurnFillTheCircleInEitherDirection) {
    constexpr double pi = std::numbers::pi;
    struct Case {
        double a0, a1;
        bool clockwise;
        bool top, bottom; // whether the pixel above and the one below the centre are filled
    } cases[] = {
        {0, 2 * pi, true, true, true},  {0, 2 * pi, false, true, true},   {2 * pi, 0, true, true, true},
        {2 * pi, 0, false, true, true}, {-pi, 3 * pi, false, true, true}, {-pi, 0, true, true, false},
        {-pi, 0, false, false, true},
    };
    for (const Case& c : cases) {
        Context context = Context::bitmap({10, 10});
        context.setFillColor(Color(0, 0, 1));
        context.beginPath();
        context.moveTo({5, 5});
        context.addArc({5, 5}, 4, c.a0, c.a1, c.clockwise);
        context.closePath();
        context.fillPath();
        const Image image = context.makeImage();
        const std::string which = std::to_string(c.a0) + " to " + std::to_string(c.a1) +
                                  (c.clockwise ? " clockwise" : " anticlockwise");
        EXPECT_EQ(image.pixel(5, 2) == kBlue, c.top) << which;
        EXPECT_EQ(image.pixel(5, 7) == kBlue, c.bottom) << which;
        EXPECT_EQ(image.pixel(0, 0), kClear) << which;
    }
}

TEST(Context, ClipsAndClears) {
    Context context = Context::bitmap({4, 1});
    context.setFillColor(Color(0, 0, 1));
    context.saveState();
    context.clipToRect({1, 0, 2, 1});
    context.fillRect({0, 0, 4, 1});
    context.restoreState();
    context.clearRect({2, 0, 1, 1});
    EXPECT_EQ(pixelsOf(context.makeImage()),
              (std::vector<std::vector<uint32_t>>{{kClear, kBlue, kClear, kClear}}));
}

TEST(Context, WrapsACairoContextOwnedElsewhere) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2); // a screen at scale 2
    {
        Context context(cr, 2);
        EXPECT_EQ(context.cairo(), cr);
        EXPECT_TRUE(context.transform().isIdentity());
        EXPECT_FALSE(context.makeImage());
        context.setFillColor(Color(0, 1, 0));
        context.fillRect({1, 1, 1, 1});
    }
    cairo_destroy(cr); // the wrapper kept its own reference and released it
    const Image shown = Image::fromSurface(surface, 2);
    cairo_surface_destroy(surface);
    EXPECT_EQ(shown.pixel(3, 3), kGreen);
    EXPECT_EQ(shown.pixel(1, 1), 0u);
}

// Parts of a window painted together clip a drawing to several rectangles (inside the clips of the views
// above); drawn through each alone, a stroke leaves what it leaves when each part is painted on its own,
// at one pixel a point and at three, and nothing outside them. A clip of one rectangle draws once. While
// each draws, the context says which one rectangle the clip is; once done, and through a clip that is
// no rectangles, none.
TEST(Context, DrawingThroughEachClipRectangleLeavesWhatEachPartAloneLeaves) {
    auto trace = [](Context& c) {
        c.setStrokeColor(Color(0.33, 0.56, 0.94));
        c.setLineWidth(2);
        c.setLineJoin(LineJoin::Round);
        c.beginPath();
        c.moveTo({9.3, 0.7});
        c.lineTo({11.6, 5.2});
        c.lineTo({8.1, 9.4});
        c.lineTo({10.2, 14.9});
        c.lineTo({9.7, 23.9});
        c.strokePath();
    };
    // The views above clip it to its bounds.
    const Rect bounds(1, 0, 17, 25);
    const struct {
        const char* clip;
        std::vector<Rect> rects;
    } cases[] = {
        {"one", {Rect(0, 4, 20, 7)}},
        {"two", {Rect(0, 1, 20, 3), Rect(0, 14, 20, 4)}},
        {"three", {Rect(0, 2, 20, 1), Rect(0, 6, 20, 5), Rect(0, 21, 20, 3)}},
    };
    for (const double scale : {1.0, 3.0})
        for (const auto& c : cases) {
            Context alone = Context::bitmap({20, 25}, scale);
            for (const Rect& r : c.rects) {
                alone.saveState();
                alone.clipToRect(bounds);
                alone.clipToRect(r);
                trace(alone);
                alone.restoreState();
            }
            Context together = Context::bitmap({20, 25}, scale);
            together.clipToRect(bounds);
            for (const Rect& r : c.rects)
                together.addRect(r);
            cairo_clip(together.cairo());
            int calls = 0;
            together.drawThroughEachClipRect(Rect(0, 0, 20, 25), [&](const Rect& part) {
                ++calls;
                // Through several, each call gets its rectangle's part of what was asked for.
                if (c.rects.size() > 1) {
                    EXPECT_EQ(part.x(), bounds.x()) << c.clip;
                    EXPECT_EQ(part.width(), bounds.width()) << c.clip;
                }
                const Rect* sole = together.soleClipRect();
                const Rect clip = c.rects[std::size_t(calls - 1)].intersection(bounds);
                ASSERT_NE(sole, nullptr) << c.clip;
                EXPECT_EQ(sole->origin, clip.origin) << c.clip;
                EXPECT_EQ(sole->size, clip.size) << c.clip;
                trace(together);
            });
            EXPECT_EQ(calls, int(c.rects.size())) << c.clip;
            EXPECT_EQ(together.soleClipRect(), nullptr) << c.clip;
            EXPECT_EQ(pixelsOf(together.makeImage()), pixelsOf(alone.makeImage()))
                << c.clip << " at " << scale;
        }
    // A part whose pixels are laid on without the clip narrowed is not drawn; the others are.
    Context laid = Context::bitmap({20, 25}, 1);
    laid.addRect(Rect(0, 1, 20, 3));
    laid.addRect(Rect(0, 14, 20, 4));
    cairo_clip(laid.cairo());
    std::vector<double> drawnAt, laidAt;
    laid.drawThroughEachClipRect(
        Rect(0, 0, 20, 25), [&](const Rect& part) { drawnAt.push_back(part.y()); }, {},
        [&](const Rect& part) {
            const Rect* sole = laid.soleClipRect();
            EXPECT_TRUE(sole && sole->origin == part.origin && sole->size == part.size);
            laidAt.push_back(part.y());
            return part.y() > 10;
        });
    EXPECT_EQ(laidAt, (std::vector<double>{1, 14}));
    EXPECT_EQ(drawnAt, (std::vector<double>{1}));
    Context round = Context::bitmap({20, 25}, 1);
    cairo_arc(round.cairo(), 10, 12, 6, 0, 7);
    cairo_clip(round.cairo());
    int calls = 0;
    round.drawThroughEachClipRect(Rect(0, 0, 20, 25), [&](const Rect&) {
        ++calls;
        EXPECT_EQ(round.soleClipRect(), nullptr);
    });
    EXPECT_EQ(calls, 1);
}

// Parts of a window painted together keep their clip's rectangles; drawn through each, a view (shifted
// by whole pixels) gets the parts and the one-rectangle clips that cairo's list of the clip gives, in
// its order, whether the parts overlap (listed in bands) or lie apart, and the same parts laid on and
// drawn: over many random sets of parts, and with the view placed off whole pixels.
TEST(Context, DrawingThroughEachKeptClipRectangleGetsThePartsCairoLists) {
    std::uint32_t seed = 12345;
    auto next = [&](int below) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(below));
    };
    struct Call {
        char what;
        std::array<double, 4> part, sole;
        bool operator==(const Call&) const = default;
    };
    auto callsThrough = [](Context& context, const Rect& rect) {
        std::vector<Call> calls;
        auto record = [&](char what, const Rect& part) {
            const Rect* sole = context.soleClipRect();
            calls.push_back({what,
                             {part.x(), part.y(), part.width(), part.height()},
                             sole ? std::array<double, 4>{sole->x(), sole->y(), sole->width(), sole->height()}
                                  : std::array<double, 4>{-1, -1, -1, -1}});
        };
        context.drawThroughEachClipRect(
            rect, [&](const Rect& part) { record('d', part); },
            [&](const Rect& part) { return int(part.minY()) % 3 != 0; },
            [&](const Rect& part) {
                record('l', part);
                return int(part.minX()) % 2 == 0;
            });
        return calls;
    };
    // Parts apart that cairo lists otherwise: side by side (one rectangle), one on another with the
    // same columns (one), the lower first, two in the same rows given right to left.
    const std::vector<std::vector<PixelRect>> listedOtherwise = {
        {{0, 0, 10, 10}, {10, 0, 10, 10}},
        {{5, 0, 20, 4}, {5, 4, 20, 6}},
        {{5, 30, 20, 4}, {5, 10, 20, 6}},
        {{40, 2, 5, 5}, {10, 2, 5, 5}},
    };
    int listedApart = 0;
    for (int trial = 0; trial < 600; ++trial) {
        std::vector<PixelRect> parts(std::size_t(1 + next(6)));
        for (PixelRect& r : parts)
            r = {next(50), next(50), 1 + next(30), 1 + next(20)};
        const bool apart = trial % 3 == 0;
        if (apart && std::size_t(trial / 3) < listedOtherwise.size()) {
            parts = listedOtherwise[std::size_t(trial / 3)];
        } else if (apart) {
            // One under another, as the strips along the edges of moved paper.
            int y = 0;
            for (PixelRect& r : parts) {
                r.y = y + next(3);
                r.height = 1 + next(12);
                y = r.y + r.height;
            }
        }
        const Point shift =
            trial % 7 == 0 ? Point{-3.5, 2} : Point{double(next(20) - 10), double(next(20) - 10)};
        const Rect rect(double(next(10)) - 12, double(next(10)) - 12, double(20 + next(60)),
                        double(20 + next(60)));
        std::vector<Call> calls[2];
        for (const bool keeping : {false, true}) {
            Context context = Context::bitmap({90, 90});
            for (const PixelRect& r : parts)
                context.addRect(Rect(r.x, r.y, r.width, r.height));
            cairo_clip(context.cairo());
            detail::KeptClipRects kept;
            if (keeping) {
                if (apart)
                    kept.assume(parts.data(), parts.size());
                else
                    kept.assumeUnion(parts.data(), parts.size());
                context.keepClipRects(&kept);
            }
            cairo_translate(context.cairo(), shift.x, shift.y);
            calls[keeping] = callsThrough(context, rect);
            if (keeping && apart && parts.size() > 1)
                ++listedApart;
        }
        ASSERT_EQ(calls[1], calls[0]) << "trial " << trial;
    }
    EXPECT_GT(listedApart, 100);
}

// The pieces of a stretched image drawn together (the clip asked for once) leave what each drawn alone
// leaves: turned through a clip of several rectangles, in a group (whose target lies elsewhere), and
// with a piece among them that is not turned or not drawn here.
TEST(Context, ImagesDrawnTogetherLeaveWhatEachDrawnAloneLeaves) {
    const uint32_t kHalfWhite = 0x80808080;
    const Image pieces[] = {imageFromPixels({{kRed, kBlue, kHalfWhite}, {kGreen, kClear, kRed}}, 1),
                            imageFromPixels({{kHalfWhite, kGreen}, {kBlue, kRed}, {kClear, kHalfWhite}}, 2),
                            imageFromPixels({{kBlue, kRed, kGreen, kClear}}, 1)};
    const Rect rects[] = {{4, 3, 6, 4}, {4, 7, 6, 9}, {3.5, 16, 7, 2.5}};
    const struct {
        const char* what;
        double angle, scale;
        bool inGroup;
        double alpha;
    } cases[] = {
        {"turned", 0.4, 1, false, 1},
        {"turned the other way at twice the pixels, in a group", -1.2, 2, true, 1},
        {"upright", 0, 1, false, 1},
        {"turned and faded", 0.7, 1, false, 0.5},
    };
    for (const auto& c : cases) {
        auto draw = [&](bool together) {
            Context context = Context::bitmap({24, 24}, c.scale);
            context.setFillColor(Color(0.2, 0.4, 0.6, 0.7));
            context.fillRect({0, 0, 24, 24});
            cairo_t* cr = context.cairo();
            for (const Rect& r : {Rect{2, 1, 7, 22}, Rect{11, 2, 4, 3}, Rect{10, 9, 13, 12}})
                cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
            cairo_clip(cr);
            if (c.inGroup)
                cairo_push_group(cr);
            context.translate(12, 12);
            context.rotate(c.angle);
            context.translate(-7, -10);
            context.setAlpha(c.alpha);
            if (together) {
                context.drawImages(pieces, rects, 3);
            } else {
                for (int i = 0; i < 3; ++i)
                    context.drawImage(pieces[i], rects[i]);
            }
            if (c.inGroup) {
                cairo_pop_group_to_source(cr);
                cairo_identity_matrix(cr);
                cairo_paint(cr);
            }
            return pixelsOf(context.makeImage());
        };
        EXPECT_EQ(draw(true), draw(false)) << c.what;
    }
}

// A repaint keeps its clip's rectangles for what is drawn through it (turned images, aliased fills). A
// clip to a rectangle that holds the whole clip (a view's bounds about the repainted parts, upright or
// turned by a quarter) keeps them; one that cuts the clip, or a clip to a path, drops them until the
// state saved before it is restored. Drawn either way, the pixels are those drawn with the clip listed
// afresh at every drawing: nothing lands where the narrower clip shuts it out.
TEST(Context, KeptClipRectanglesStayOnlyWhileTheClipIsTheirs) {
    const double quarter = std::numbers::pi / 2;
    const auto aroundOverAPath = [](Context& c) {
        c.addRect({0, 0, 5, 5});
        c.clipToRect({0, 0, 40, 40});
    };
    const struct {
        const char* what;
        std::function<void(Context&)> change;
        bool kept;
    } cases[] = {
        {"nothing", [](Context&) {}, true},
        {"a rectangle around it", [](Context& c) { c.clipToRect({0, 0, 40, 40}); }, true},
        {"a rectangle around it, with a path begun", aroundOverAPath, true},
        {"a rectangle on its edges",
         [](Context& c) {
             c.clipToRect({2, 3, 34, 31});
         },
         true},
        {"a quarter-turned rectangle around it",
         [quarter](Context& c) {
             c.translate(40, 0);
             c.rotate(quarter);
             c.clipToRect({0, 0, 40, 40});
             c.rotate(-quarter);
             c.translate(-40, 0);
         },
         true},
        {"a rectangle cutting it", [](Context& c) { c.clipToRect({10, 0, 12, 40}); }, false},
        {"a turned rectangle",
         [](Context& c) {
             c.rotate(0.3);
             c.clipToRect({-20, -20, 80, 80});
             c.rotate(-0.3);
         },
         false},
        {"a path",
         [](Context& c) {
             c.addEllipseInRect({0, 0, 40, 40});
             c.clip();
         },
         false},
        {"a cut undone",
         [](Context& c) {
             c.saveState();
             c.clipToRect({10, 0, 12, 40});
             c.restoreState();
         },
         true},
    };
    const Image needle = solidImage(6, 30, kRed);
    auto draw = [&](Context& c) {
        c.setFillColor(Color(0, 0, 1));
        c.fillRectsWithoutSmoothing({Rect(0, 0, 40, 6), Rect(0, 20, 40, 3)});
        c.saveState();
        c.translate(20, 20);
        c.rotate(0.7);
        c.drawImage(needle, Rect(-3, -25, 6, 30));
        c.restoreState();
    };
    // The clip as cairo lists it.
    auto clipOf = [](cairo_t* cr) {
        std::vector<std::array<double, 4>> rects;
        cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
        for (int i = 0; list->status == CAIRO_STATUS_SUCCESS && i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            rects.push_back({r.x, r.y, r.width, r.height});
        }
        cairo_rectangle_list_destroy(list);
        return rects;
    };
    for (const auto& c : cases) {
        Image images[2];
        std::vector<std::array<double, 4>> clips[2];
        for (const bool keeping : {false, true}) {
            Context context = Context::bitmap({40, 40});
            // The repainted parts: two rectangles of whole pixels.
            context.addRect({2, 3, 30, 10});
            context.addRect({8, 18, 28, 16});
            cairo_clip(context.cairo());
            detail::KeptClipRects kept;
            if (keeping) {
                context.keepClipRects(&kept);
                // Listed before the change, as a repaint lists them for the first picture it shows.
                ASSERT_NE(kept.of(context.cairo()), nullptr);
            }
            c.change(context);
            if (keeping) {
                EXPECT_EQ(context.keptClipRects() != nullptr, c.kept) << c.what;
            }
            // A clip leaves no path behind, whether cairo was asked to make it or not.
            EXPECT_FALSE(cairo_has_current_point(context.cairo())) << c.what;
            clips[keeping] = clipOf(context.cairo());
            draw(context);
            images[keeping] = context.makeImage();
        }
        EXPECT_EQ(clips[1], clips[0]) << c.what;
        EXPECT_EQ(pixelsOf(images[1]), pixelsOf(images[0])) << c.what;
    }
}
