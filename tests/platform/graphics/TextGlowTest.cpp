#include "platform/graphics/TextGlow.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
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

// The blur as defined: three rounds of a box mean along each row, then down each column, each value
// beyond the ends counting as zero, the mean rounded to the nearest.
std::vector<unsigned char> boxBlurReference(std::vector<unsigned char> p, int w, int h, int stride, int r) {
    const int window = 2 * r + 1;
    auto pass = [&](int start, int n, int step) {
        std::vector<int> in(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            in[std::size_t(i)] = p[std::size_t(start + i * step)];
        for (int i = 0; i < n; ++i) {
            int sum = 0;
            for (int j = i - r; j <= i + r; ++j)
                sum += j >= 0 && j < n ? in[std::size_t(j)] : 0;
            p[std::size_t(start + i * step)] = static_cast<unsigned char>((sum + window / 2) / window);
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int y = 0; y < h; ++y)
            pass(y * stride, w, 1);
        for (int x = 0; x < w; ++x)
            pass(x, h, stride);
    }
    return p;
}

TEST(TextGlowTest, BlurIsTheThreeRoundBoxMeanExactly) {
    struct Case {
        int width, height, stride;
        double sigma;
    };
    // Wide and tall grids, rows with padding after them, windows longer than a row or a column, and
    // windows narrow and wide, and pictures smaller than the window every way.
    for (const Case c : {Case{61, 37, 64, 5}, Case{37, 61, 40, 2.5}, Case{9, 5, 12, 6}, Case{1, 30, 4, 3},
                         Case{30, 1, 32, 1}, Case{70, 45, 80, 10}, Case{1, 1, 4, 3}, Case{3, 2, 3, 3}}) {
        std::vector<unsigned char> pixels(std::size_t(c.stride * c.height));
        unsigned seed = 12345;
        for (auto& v : pixels) {
            seed = seed * 1103515245u + 12345u;
            v = static_cast<unsigned char>(seed >> 24);
        }
        const int r = std::max(1, int(std::lround((std::sqrt(4 * c.sigma * c.sigma + 1) - 1) / 2)));
        const std::vector<unsigned char> expected = boxBlurReference(pixels, c.width, c.height, c.stride, r);
        blurAlphaPixels(pixels.data(), c.width, c.height, c.stride, c.sigma);
        EXPECT_EQ(pixels, expected) << c.width << " x " << c.height << ", sigma " << c.sigma;
    }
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

// The glow built from nothing: the text drawn into an alpha mask of the whole size at the drawing's
// scale, blurred, and laid down through it in the glow's colour, on a target that `prepare` sets up.
Image freshGlow(const char* text, const Font& font, const Rect& rect, double scale, const TextGlow& glow,
                const std::function<void(Context&)>& prepare) {
    Context target = Context::bitmap({90, 50}, scale);
    prepare(target);
    const AffineTransform t = target.transform();
    const double maskScale = scale * std::hypot(t.a, t.b);
    const double margin = 2 * glow.radius;
    Context mask =
        Context::bitmap({rect.width() + 2 * margin, rect.height() + 2 * margin}, maskScale, PixelFormat::A8);
    mask.setFillColor(Color::white());
    drawText(mask, text, font, {margin, margin, rect.width(), rect.height()}, LineBreakMode::Clip,
             TextAlignment::Left);
    cairo_surface_t* surface = cairo_get_target(mask.cairo());
    cairo_surface_flush(surface);
    blurAlphaPixels(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                    cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
                    glow.radius / 2 * maskScale);
    cairo_surface_mark_dirty(surface);
    cairo_surface_set_device_scale(surface, maskScale, maskScale);
    target.setFillColor(glow.color.withAlpha(glow.opacity));
    target.fillUsing(
        [&](cairo_t* cr) { cairo_mask_surface(cr, surface, rect.x() - margin, rect.y() - margin); });
    return target.makeImage();
}

// Glows are kept between drawings (a read-out glows with the same texts frame after frame), as the
// part of their mask that holds anything, drawn on a surface shared by all: a new text of the same size,
// the same text in another size or at another scale, and a text that comes back must each show their
// own glow, laid down where the whole mask would lay it, on whole pixels or between them, upright or
// turned, and through operators that change what lies outside the mask too.
TEST(TextGlowTest, AKeptGlowShowsWhatAGlowBuiltFromNothingShows) {
    struct Case {
        const char* text;
        double pointSize;
        double scale;
        Rect rect;
        Color colour;
        const char* place = "upright";
        std::function<void(Context&)> prepare = [](Context&) {};
        const char* family = "MyLed-Digital";
    };
    const Rect box{20, 10, 40, 22};
    const auto turned = [](double angle, double x, double y) {
        return [=](Context& c) {
            c.translate(x, y);
            c.concat(AffineTransform::rotation(angle));
        };
    };
    for (const Case& c :
         {Case{"12.3", 16, 2, box, Color(0, 0, 1)}, Case{"12.8", 16, 2, box, Color(0, 0, 1)},
          Case{"12.3", 16, 2, box, Color(0, 0, 1)}, Case{"12.3", 18, 2, box, Color(0, 0, 1)},
          Case{"12.3", 16, 1, box, Color(0, 0, 1)}, Case{"12.3", 16, 2, box.offsetBy(7.5, 3), Color(1, 0, 0)},
          Case{"12.3", 16, 3, box, Color(0, 0, 1)},
          Case{"12.3", 16, 1.5, box.offsetBy(0.3, 0.7), Color(0, 1, 0)},
          // Glyphs larger than their rectangle, cut off at the mask's edges.
          Case{"88", 40, 2, {30, 20, 14, 6}, Color(0, 0, 1)},
          // Nothing that glows.
          Case{" ", 16, 2, box, Color(0, 0, 1)},
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "turned a quarter", turned(M_PI / 2, 70, -10)},
          // A screen held sideways: the mask sampled once for its turn and fraction of a pixel, and
          // laid on upright; the same fraction again at another place, and other turns and fractions.
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "turned a quarter between pixels",
               turned(M_PI / 2, 70.3333, -10)},
          Case{"-4.7", 16, 1, box.offsetBy(3, -2), Color(0, 0, 1), "the same fraction elsewhere",
               turned(M_PI / 2, 70.3333, -10)},
          Case{"-4.7", 16, 2, box, Color(0, 0, 1), "turned back a quarter at twice the pixels",
               turned(-M_PI / 2, 10.6667, 80.25)},
          Case{"0.0", 16, 3, box, Color(0, 0, 1), "turned half way round", turned(M_PI, 80.4, 45.55)},
          // Turned by quarters at one pixel a point, each new mask weighed here for its turn and fraction:
          // every turn and a flip, fractions on one axis, on both, a hair from whole pixels, and whole.
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "a quarter, a third across", turned(M_PI / 2, 70 + 1.0 / 3, -10)},
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "a quarter, both between", turned(M_PI / 2, 70.61, -9.27)},
          Case{"-188.8", 16, 1, box.offsetBy(-12, 0), Color(0, 0, 1), "back a quarter, between",
               turned(-M_PI / 2, 10.6667, 80.25)},
          Case{"12.3", 16, 1, box, Color(1, 0, 0), "half way round, between", turned(M_PI, 80.4, 45.55)},
          Case{"0.0", 16, 1, box, Color(0, 0, 1), "a quarter, a hair past whole", turned(M_PI / 2, 70.0012, -9.9991)},
          Case{"0.0", 16, 1, box, Color(0, 0, 1), "a quarter, a hair past on one axis",
               turned(M_PI / 2, 70.0012, -9.5)},
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "a quarter, whole", turned(M_PI / 2, 71, -10)},
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "half way round, whole", turned(M_PI, 80, 46)},
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "flipped across, between",
               [](Context& c) {
                   c.translate(85.3, 3.7);
                   c.concat(AffineTransform::scaling(-1, 1));
               }},
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "a quarter and flipped, between",
               [](Context& c) {
                   c.translate(20.45, 60.8);
                   c.concat(AffineTransform::rotation(M_PI / 2));
                   c.concat(AffineTransform::scaling(1, -1));
               }},
          Case{"-4.7", 16, 2, box, Color(0, 1, 0), "turned a quarter over what lies beneath",
               [](Context& c) {
                   c.setFillColor(Color(0.2, 0.1, 0.3));
                   c.fillRect({0, 0, 90, 50});
                   c.translate(70.3333, -10.5);
                   c.concat(AffineTransform::rotation(M_PI / 2));
               }},
          Case{"-4.7", 16, 2, box, Color(0, 0, 1), "turned a little", turned(0.3, 5.25, -8.5)},
          Case{"-4.7", 16, 2, box, Color(0, 0, 1), "between pixels", turned(0, 0.37, 0.61)},
          // A read-out's rows a third of a pixel down: sampled once for the fraction, then the same
          // fraction elsewhere, and another fraction.
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "a third of a pixel down", turned(0, 0, 1.0 / 3)},
          Case{"-4.7", 16, 1, box.offsetBy(-6, 4), Color(1, 0, 0), "the same fraction elsewhere, upright",
               turned(0, 0, 1.0 / 3)},
          // Laid at that fraction a second time running, its samples were kept: laid from them now.
          Case{"-4.7", 16, 1, box.offsetBy(5, -3), Color(0, 1, 0), "the same fraction from kept samples",
               turned(0, 0, 1.0 / 3)},
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "two thirds of a pixel down", turned(0, 0, 2.0 / 3)},
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "two thirds down again", turned(0, 0, 2.0 / 3)},
          Case{"-4.7", 16, 1, box.offsetBy(2, 1), Color(1, 0, 0), "back to a third down", turned(0, 0, 1.0 / 3)},
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "two thirds down, a quarter across", turned(0, 0.25, 2.0 / 3)},
          // Fractions whose weights round to the ends of the filter's range, and a hair from whole
          // pixels on one axis and on both (where compositing copies instead of filtering).
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "a hair short of a pixel across", turned(0, 0.9985, 0.5)},
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "a hair past a pixel down", turned(0, 0.7, 0.0012)},
          Case{"-4.7", 16, 1, box, Color(0, 0, 1), "a hair from whole pixels", turned(0, 0.0011, 0.9991)},
          Case{"-4.7", 16, 2, box, Color(0, 0, 1), "a third down at twice the pixels", turned(0, 0.5, 1.0 / 3)},
          // Masks of other sizes between pixels, one after another, weighed in the same memory: a wider
          // value, then a narrower one.
          Case{"-188.8", 16, 2, box.offsetBy(-12, 0), Color(0, 0, 1), "a wider value a third down",
               turned(0, 0, 1.0 / 3)},
          Case{"1", 16, 2, box, Color(0, 0, 1), "a narrower value a third down", turned(0, 0, 1.0 / 3)},
          // A mask larger than the surface that masks share, drawn and blurred on one of its own, and a
          // small one after it again.
          Case{"88", 40, 3, {-40, -60, 200, 200}, Color(0, 0, 1), "larger than the shared surface"},
          Case{"12.3", 16, 3, box, Color(0, 0, 1), "small again after a large one"},
          // Glyphs drawn over glyphs (marks struck through the figure before them), each laid over the
          // coverage of the ones before.
          Case{"-8\u0336\u0338.4\u20e5", 17, 2, box.offsetBy(-15, 0), Color(0, 0, 1), "overlapping glyphs",
               turned(0, 0, 0), Font::kSystemName},
          Case{"8\u0336\u0338.0\u20e5", 13, 1.5, box.offsetBy(-10, 2), Color(1, 0, 0),
               "overlapping glyphs, smaller", turned(0, 0, 0), Font::kSystemName},
          Case{"-4.7", 16, 2, box, Color(0, 0, 1), "blended into what lies beneath", [](Context& c) {
                   c.setFillColor(Color(1, 0, 0));
                   c.fillRect({0, 0, 90, 50});
                   c.setBlendMode(BlendMode::DestinationIn);
               }}}) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.pointSize) + " pt, scale " +
                     std::to_string(c.scale) + ", " + c.place);
        const Font font(c.family, c.pointSize);
        const TextGlow glow{c.colour, 5, 0.8};
        Context drawn = Context::bitmap({90, 50}, c.scale);
        c.prepare(drawn);
        drawTextGlow(drawn, c.text, font, c.rect, LineBreakMode::Clip, TextAlignment::Left, glow);
        const Image image = drawn.makeImage(),
                    expected = freshGlow(c.text, font, c.rect, c.scale, glow, c.prepare);
        int differing = 0;
        for (int y = 0; y < image.pixelHeight(); ++y)
            for (int x = 0; x < image.pixelWidth(); ++x)
                differing += image.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

// Masks let go when the kept glows are dropped (too many kept) give their memory to the masks made
// after them, of their size or not: each new glow shows its own, right after the drop and once the
// freed memory has gone round again.
TEST(TextGlowTest, GlowsMadeAfterKeptOnesWereDroppedOrUnkeptShowTheirOwn) {
    const Font font("MyLed-Digital", 16);
    const TextGlow glow{Color(0, 0, 1), 5, 0.8};
    const Rect box{20, 10, 40, 22};
    const auto upright = [](Context&) {};
    Context scrap = Context::bitmap({90, 50}, 1);
    const auto differingFromFresh = [&](const std::string& text, const Rect& rect, double scale) {
        Context drawn = Context::bitmap({90, 50}, scale);
        drawTextGlow(drawn, text, font, rect, LineBreakMode::Clip, TextAlignment::Left, glow);
        const Image image = drawn.makeImage(), expected = freshGlow(text.c_str(), font, rect, scale, glow, upright);
        int differing = 0;
        for (int y = 0; y < image.pixelHeight(); ++y)
            for (int x = 0; x < image.pixelWidth(); ++x)
                differing += image.pixel(x, y) != expected.pixel(x, y);
        return differing;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // More new values than the glows kept at most, short and long, at two scales.
        for (int i = 0; i < 4200; ++i)
            drawTextGlow(scrap, (i % 3 ? "" : "-1") + std::to_string(i), font,
                         i % 2 ? box : Rect{0, 0, 70, 30}, LineBreakMode::Clip, TextAlignment::Left, glow);
        EXPECT_EQ(differingFromFresh("12.3", box, 2), 0);
        EXPECT_EQ(differingFromFresh("-188.8", box.offsetBy(-12, 0), 1), 0);
        EXPECT_EQ(differingFromFresh("7", box, 3), 0);
    }
    // Drawn without keeping their masks (a read-out's values that seldom come back), each shows its own,
    // and a text drawn so shows its own when drawn again and kept.
    {
        const GlowMasksUnkept unkept;
        EXPECT_EQ(differingFromFresh("-45.6", box, 2), 0);
        EXPECT_EQ(differingFromFresh("3.21", box.offsetBy(0.5, 0), 2), 0);
    }
    EXPECT_EQ(differingFromFresh("-45.6", box, 2), 0);
}

} // namespace
