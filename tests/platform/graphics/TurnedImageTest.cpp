#include "platform/graphics/detail/TurnedImage.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace {

// A needle: a narrow, tapering, partly translucent bar with soft sides, premultiplied.
cairo_surface_t* needle() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 9, 60);
    cairo_t* cr = cairo_create(s);
    cairo_move_to(cr, 4.5, 0);
    cairo_line_to(cr, 8, 60);
    cairo_line_to(cr, 1, 60);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 0.9, 0.2, 0.1, 0.85);
    cairo_fill(cr);
    cairo_destroy(cr);
    return s;
}

// A dial under it, so that blending shows.
void paintDial(cairo_t* cr, int w, int h) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.1, 0.3, 0.2);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.8, 0.7, 0.2);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
}

// The needle turned by angle about its foot, placed at (x, y) and scaled (scaleY, when not 0, along
// its length), through a pixel-aligned clip; drawn either way into a fresh target.
cairo_surface_t* draw(bool turnedImage, cairo_format_t format, double angle, double scale, bool clipped,
                      bool inGroup, double x = 60.25, double y = 95.5, double scaleY = 0) {
    const int w = 120, h = 110;
    cairo_surface_t* target = cairo_image_surface_create(format, w, h);
    cairo_t* cr = cairo_create(target);
    paintDial(cr, w, h);
    if (clipped) {
        cairo_rectangle(cr, 20, 10, 70, 80);
        cairo_rectangle(cr, 95, 30, 10, 10);
        cairo_clip(cr);
    }
    if (inGroup)
        cairo_push_group(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, scale, scaleY ? scaleY : scale);
    cairo_surface_t* image = needle();
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    cairo_matrix_t m;
    cairo_matrix_init_translate(&m, 4.5, 60);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    if (turnedImage) {
        EXPECT_TRUE(graphics::detail::paintTurnedImage(cr, pattern));
    } else {
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
    }
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(image);
    if (inGroup) {
        cairo_pop_group_to_source(cr);
        cairo_identity_matrix(cr);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
    return target;
}

// The needle drawn over only its own pixels is what cairo draws over its whole box, to within two
// units of a channel, at any angle, through clips, into groups and into opaque targets; drawn smaller
// than 3/4 (cairo's good filter then weighs more pixels than four), and drawn long and narrow (a string).
TEST(TurnedImageTest, DrawsWhatCairoDrawsOverTheWholeBox) {
    struct Case {
        const char* what;
        double angle, scale;
        cairo_format_t format;
        bool clipped, inGroup;
        // Where the needle's foot goes: at (60, 95.5) a quarter turn puts every image pixel on a
        // target pixel.
        double x = 60.25, y = 95.5;
        // Along the needle, when not 0.
        double scaleY = 0;
    };
    const Case cases[] = {
        {"a small turn", 0.03, 1, CAIRO_FORMAT_ARGB32, false, false},
        {"far to the left", -1.1, 1, CAIRO_FORMAT_ARGB32, false, false},
        {"to the right, clipped", 0.7, 1, CAIRO_FORMAT_ARGB32, true, false},
        {"drawn larger", -0.4, 1.7, CAIRO_FORMAT_ARGB32, false, false},
        {"drawn a little smaller", 0.9, 0.8, CAIRO_FORMAT_RGB24, false, false},
        {"inside a group", 0.25, 1, CAIRO_FORMAT_ARGB32, true, true},
        {"a quarter turn on whole pixels", M_PI / 2, 1, CAIRO_FORMAT_ARGB32, false, false, 60, 95.5},
        {"three quarters on whole pixels", -M_PI / 2, 1, CAIRO_FORMAT_RGB24, false, false, 60, 95.5},
        {"a half turn on whole pixels, in a group", M_PI, 1, CAIRO_FORMAT_ARGB32, false, true, 60.5, 95},
        {"a quarter turn between pixels", M_PI / 2, 1, CAIRO_FORMAT_ARGB32, false, false, 60.3, 95.5},
        {"drawn at two thirds", 0.5, 0.67, CAIRO_FORMAT_ARGB32, false, false},
        {"drawn at two fifths, clipped, in a group", -0.8, 0.4, CAIRO_FORMAT_ARGB32, true, true},
        {"drawn at half, into an opaque target", 2.2, 0.5, CAIRO_FORMAT_RGB24, false, false},
        {"a string: narrower and stretched long", 0.094, 0.67, CAIRO_FORMAT_ARGB32, false, false, 60.3, 100.7,
         6},
        {"a string the other way, clipped", -0.2, 0.7, CAIRO_FORMAT_ARGB32, true, false, 60.6, 99.2, 3.5},
        {"shorter only", 1.3, 1, CAIRO_FORMAT_ARGB32, false, false, 60.25, 95.5, 0.55},
    };
    for (const auto& c : cases) {
        cairo_surface_t* ours =
            draw(true, c.format, c.angle, c.scale, c.clipped, c.inGroup, c.x, c.y, c.scaleY);
        cairo_surface_t* theirs =
            draw(false, c.format, c.angle, c.scale, c.clipped, c.inGroup, c.x, c.y, c.scaleY);
        const int w = cairo_image_surface_get_width(ours), h = cairo_image_surface_get_height(ours);
        const int stride = cairo_image_surface_get_stride(ours);
        int worst = 0, changed = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const auto a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(ours) +
                                                                      y * stride)[x];
                const auto b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(theirs) +
                                                                      y * stride)[x];
                for (int shift = 0; shift < (c.format == CAIRO_FORMAT_RGB24 ? 24 : 32); shift += 8)
                    worst = std::max(worst, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
                changed += a != b;
            }
        EXPECT_LE(worst, 2) << c.what << " (" << changed << " pixels differ)";
        cairo_surface_destroy(ours);
        cairo_surface_destroy(theirs);
    }
}

// Pixels of an image, premultiplied, from a seed: opaque, translucent, or a mixture of opaque,
// translucent and clear pixels; clear within the margin of its edges.
enum class Opacity { opaque, translucent, mixed };
cairo_surface_t* speckled(int w, int h, Opacity opacity, std::uint32_t seed, int clearMargin = 0) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    auto* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const std::uint32_t r = seed >> 8;
            std::uint32_t a = opacity == Opacity::opaque ? 255 : 1 + r % 254;
            if (opacity == Opacity::mixed)
                a = r % 3 == 0 ? 0 : r % 3 == 1 ? 255 : a;
            if (std::min({x, y, w - 1 - x, h - 1 - y}) < clearMargin)
                a = 0;
            const auto channel = [&](int shift) { return (r >> shift) % (a + 1); };
            reinterpret_cast<std::uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x] =
                a << 24 | channel(3) << 16 | channel(7) << 8 | channel(11);
        }
    cairo_surface_mark_dirty(s);
    return s;
}

// Every row of the image within the clear margin made the same as the first of them (a string).
void makeRowsAlike(cairo_surface_t* s, int clearMargin) {
    auto* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s), h = cairo_image_surface_get_height(s);
    for (int y = clearMargin + 1; y < h - clearMargin; ++y)
        std::memcpy(data + y * stride, data + clearMargin * stride, std::size_t(stride));
    cairo_surface_mark_dirty(s);
}

// Bilinear samples inside the image weighed and laid several at a time, and a convolution's samples
// weighed with a pixel's four channels together, or, where the image's rows are alike, weighed once for
// all the samples that fall alike across them, leave the very bits that weighing them one at a time
// (a channel or two at a time) leaves: at many angles, scales and sub-pixel places, for images whose
// rows are no multiple of the samples done together, of opaque, translucent and clear pixels, over a
// translucent target and an opaque one (whose unused byte is kept where nothing is laid), through clips
// of several rectangles and partly off the target; strings stretched far along their length.
TEST(TurnedImageTest, SamplesWeighedTogetherLeaveWhatOneByOneLeaves) {
    struct Case {
        const char* what;
        int width, height;
        Opacity opacity;
        bool opaqueTarget;
        std::vector<graphics::PixelRect> clip;
        int clearMargin = 0;
        // Drawn this much longer than wide (a string), with all its rows alike: the first's pixels
        // from the seed, or these.
        double stretch = 1;
        std::vector<std::uint32_t> row = {};
    };
    const std::vector<graphics::PixelRect> whole{{0, 0, 150, 140}};
    const std::vector<graphics::PixelRect> parts{{7, 9, 61, 53}, {70, 3, 3, 120}, {75, 66, 70, 70}};
    const Case cases[] = {
        {"a needle's width, mixed", 9, 60, Opacity::mixed, false, whole},
        {"two pixels wide, translucent, through parts", 2, 31, Opacity::translucent, false, parts},
        {"five wide, opaque, onto an opaque target", 5, 17, Opacity::opaque, true, whole},
        {"thirteen wide, mixed, onto an opaque target through parts", 13, 40, Opacity::mixed, true, parts},
        {"wide and short, translucent", 67, 3, Opacity::translucent, false, whole},
        {"wide, mixed, through parts", 43, 29, Opacity::mixed, false, parts},
        {"translucent inside a clear margin", 21, 50, Opacity::translucent, false, whole, 3},
        {"a string, three wide, mixed, stretched long", 3, 10, Opacity::mixed, false, whole, 0, 23},
        {"a string inside a clear margin, translucent, onto an opaque target through parts", 6, 12,
         Opacity::translucent, true, parts, 1, 9.5},
        // Grays whose sums, at 1 / 1.533 across, come out a unit short of rounding up where a column's
        // weights along the string both stand at half a unit.
        {"a string whose weights meet at half a unit", 3, 10, Opacity::opaque, false, whole, 0, 31,
         {0xffd9d9d9, 0xff1c1c1c, 0xffbbbbbb}},
    };
    const double angles[] = {0, 0.03, -0.41, 1.1, M_PI / 2, -2.5, M_PI};
    // At 1 / 1.533 many of the convolution's weights across a string and along it meet at half a unit.
    const double scales[] = {0.4, 0.5, 1 / 1.533, 0.8, 1, 1.7, 3.2};
    const std::pair<double, double> places[] = {{75, 70}, {75.25, 70.5}, {74.7, 70.13}};
    const int w = 150, h = 140;
    std::uint32_t seed = 1;
    for (const Case& c : cases) {
        cairo_surface_t* image = speckled(c.width, c.height, c.opacity, ++seed, c.clearMargin);
        if (!c.row.empty())
            for (int y = 0; y < c.height; ++y)
                std::memcpy(cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image),
                            c.row.data(), c.row.size() * 4);
        if (c.stretch != 1)
            makeRowsAlike(image, c.clearMargin);
        // Beneath: translucent, or opaque with its unused byte anything.
        cairo_surface_t* beneath =
            speckled(w, h, c.opaqueTarget ? Opacity::opaque : Opacity::translucent, ++seed);
        if (c.opaqueTarget)
            for (int i = 0; i < w * h; i += 3)
                cairo_image_surface_get_data(
                    beneath)[i / w * cairo_image_surface_get_stride(beneath) + i % w * 4 + 3] =
                    std::uint8_t(i);
        const int stride = cairo_image_surface_get_stride(beneath);
        const std::size_t bytes = std::size_t(stride) * h;
        std::vector<unsigned char> together(bytes), alone(bytes);
        int drawn = 0, drawings = 0;
        for (double angle : angles)
            for (double scale : scales)
                for (const auto& [x, y] : places) {
                    cairo_matrix_t toImage;
                    cairo_matrix_init_translate(&toImage, x, y);
                    cairo_matrix_rotate(&toImage, angle);
                    cairo_matrix_scale(&toImage, scale, scale * c.stretch);
                    cairo_matrix_translate(&toImage, -c.width / 2.0, -c.height / 2.0);
                    ASSERT_EQ(cairo_matrix_invert(&toImage), CAIRO_STATUS_SUCCESS);
                    // Drawn smaller than 3/4, the good filter is no longer bilinear but a convolution,
                    // whose samples are weighed a channel at a time or four together.
                    for (const int filter : {CAIRO_FILTER_BILINEAR, CAIRO_FILTER_GOOD}) {
                        if (filter == CAIRO_FILTER_BILINEAR && scale >= 0.75)
                            continue;
                        for (auto* pixels : {&together, &alone}) {
                            std::memcpy(pixels->data(), cairo_image_surface_get_data(beneath), bytes);
                            const graphics::detail::TargetPixels target{pixels->data(), w, h, stride,
                                                                        c.opaqueTarget};
                            graphics::detail::compositeTurnedImage(image, filter, toImage, target,
                                                                   c.clip.data(), int(c.clip.size()),
                                                                   pixels == &together);
                        }
                        EXPECT_EQ(0, std::memcmp(together.data(), alone.data(), bytes))
                            << c.what << ": turned " << angle << ", scaled " << scale << ", at " << x << ", "
                            << y << ", filter " << filter;
                        drawn +=
                            std::memcmp(together.data(), cairo_image_surface_get_data(beneath), bytes) != 0;
                        ++drawings;
                    }
                }
        // The image did draw, nearly everywhere it was placed.
        // (A needle two pixels wide shrunk to less than half misses a clip of parts a few more times.)
        EXPECT_GE(drawn, drawings - 5) << c.what;
        cairo_surface_destroy(beneath);
        cairo_surface_destroy(image);
    }
}

// Where the drawing cannot be done pixel by pixel, nothing is drawn and cairo is left to draw it.
TEST(TurnedImageTest, LeavesToCairoWhatItCannotDrawExactly) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
    cairo_t* cr = cairo_create(target);
    cairo_surface_t* image = needle();
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    cairo_rotate(cr, 0.3);
    // A clip edge through pixels.
    cairo_save(cr);
    cairo_rectangle(cr, 0.5, 0.5, 20, 20);
    cairo_clip(cr);
    EXPECT_FALSE(graphics::detail::paintTurnedImage(cr, pattern));
    cairo_restore(cr);
    // Shrunk to a third: the filter reaches over many pixels.
    cairo_save(cr);
    cairo_scale(cr, 0.3, 0.3);
    EXPECT_FALSE(graphics::detail::paintTurnedImage(cr, pattern));
    cairo_restore(cr);
    // A repeating pattern.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    EXPECT_FALSE(graphics::detail::paintTurnedImage(cr, pattern));
    cairo_surface_flush(target);
    const auto* data = cairo_image_surface_get_data(target);
    EXPECT_TRUE(
        std::all_of(data, data + 40 * cairo_image_surface_get_stride(target), [](auto b) { return b == 0; }));
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(image);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

// A string: a thin image stretched long and drawn narrower than its pixels, turned (cairo filters it
// with a wider kernel there, which the pixel-by-pixel drawing leaves to cairo). Painted through the
// bands around its reach, it leaves every pixel of the target as painting through the clip alone does
// (to a unit of a channel).
TEST(TurnedImageTest, BandsAroundATurnedImageKeepEveryPixel) {
    struct Case {
        const char* what;
        double angle, scaleX, scaleY;
        cairo_filter_t filter;
        bool clipped;
    };
    const Case cases[] = {
        {"a long string, a small turn, drawn narrower", 0.094, 0.66, 35, CAIRO_FILTER_GOOD, false},
        {"the other way, through a clip", -0.3, 0.66, 35, CAIRO_FILTER_GOOD, true},
        {"shrunk to a third", 0.7, 0.3, 0.3, CAIRO_FILTER_GOOD, false},
        {"drawn larger, bilinear", 1.2, 2.5, 2.5, CAIRO_FILTER_BILINEAR, true},
        {"far beyond a quarter turn", 2.8, 0.7, 20, CAIRO_FILTER_BEST, false},
    };
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 10);
    {
        cairo_t* cr = cairo_create(image);
        cairo_set_source_rgba(cr, 0.9, 0.85, 0.7, 0.9);
        cairo_rectangle(cr, 0.5, 0, 2, 10);
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    for (const auto& c : cases) {
        cairo_surface_t* targets[2];
        for (int banded = 0; banded < 2; ++banded) {
            const int w = 200, h = 400;
            targets[banded] = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
            cairo_t* cr = cairo_create(targets[banded]);
            paintDial(cr, w, h);
            if (c.clipped) {
                cairo_rectangle(cr, 10, 20, 150, 300);
                cairo_clip(cr);
            }
            cairo_translate(cr, 100.3, 20.6);
            cairo_rotate(cr, c.angle);
            cairo_scale(cr, c.scaleX, c.scaleY);
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
            cairo_pattern_set_filter(pattern, c.filter);
            if (banded)
                graphics::detail::clipToTurnedImage(cr, pattern);
            cairo_set_source(cr, pattern);
            cairo_paint(cr);
            cairo_pattern_destroy(pattern);
            cairo_destroy(cr);
            cairo_surface_flush(targets[banded]);
        }
        const auto* a = cairo_image_surface_get_data(targets[0]);
        const auto* b = cairo_image_surface_get_data(targets[1]);
        const int bytes =
            cairo_image_surface_get_stride(targets[0]) * cairo_image_surface_get_height(targets[0]);
        int differ = 0, worst = 0;
        for (int i = 0; i < bytes; ++i)
            if (a[i] != b[i]) {
                ++differ;
                worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
            }
        // Pixman steps the sample point along a row from its first pixel: a row begun at a band's edge
        // instead of the clip's rounds a rare sample the other way, by a unit.
        EXPECT_LE(worst, 1) << c.what << " (" << differ << " channels differ)";
        // And the image did draw something.
        cairo_surface_t* plain = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 400);
        cairo_t* cr = cairo_create(plain);
        paintDial(cr, 200, 400);
        cairo_destroy(cr);
        cairo_surface_flush(plain);
        EXPECT_FALSE(std::equal(a, a + bytes, cairo_image_surface_get_data(plain))) << c.what;
        cairo_surface_destroy(plain);
        cairo_surface_destroy(targets[0]);
        cairo_surface_destroy(targets[1]);
    }
    cairo_surface_destroy(image);
}

// A frame of glass: a translucent border with soft inner edges, clear in the middle, and one bright
// dot inside that a short gap keeps in the border's span.
cairo_surface_t* glassFrame() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 70, 50);
    cairo_t* cr = cairo_create(s);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, 70, 50);
    cairo_rectangle(cr, 6.5, 5.5, 57, 39);
    cairo_set_source_rgba(cr, 0.3, 0.6, 0.9, 0.55);
    cairo_fill(cr);
    cairo_rectangle(cr, 12, 20, 1, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

// The picture painted at (x, y) through a clip of several whole-pixel rectangles, over the dial,
// either pixel by pixel or by cairo.
cairo_surface_t* paintAt(bool ours, cairo_surface_t* picture, int x, int y, bool replace, bool inGroup,
                         const graphics::detail::PixelSpans* spans, const graphics::PixelRect* opaque = nullptr) {
    const int w = 120, h = 110;
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(target);
    paintDial(cr, w, h);
    cairo_rectangle(cr, 10, 12, 50, 30);
    cairo_rectangle(cr, 40, 50, 70, 50);
    cairo_clip(cr);
    if (inGroup) {
        cairo_push_group(cr);
        paintDial(cr, w, h);
    }
    if (ours) {
        EXPECT_TRUE(graphics::detail::paintPixelsAt(cr, picture, x, y, replace, spans, opaque));
    } else {
        cairo_set_source_surface(cr, picture, x, y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        if (replace)
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    }
    if (inGroup) {
        cairo_pop_group_to_source(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(target);
    return target;
}

// A kept picture painted pixel for pixel leaves exactly what cairo's paint leaves: blended through
// its spans, copied where it replaces, opaque from an RGB24 picture, into a group, partly off the target.
TEST(TurnedImageTest, PaintsAPictureAtAPixelAsCairoDoes) {
    cairo_surface_t* glass = glassFrame();
    const auto spans = graphics::detail::PixelSpans::of(glass, 0, 0, 70, 50);
    cairo_surface_t* solid = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 112, 104);
    {
        cairo_t* cr = cairo_create(solid);
        paintDial(cr, 112, 104);
        cairo_destroy(cr);
    }
    // A plate: a translucent rim round a wholly opaque middle, which is copied rather than blended.
    cairo_surface_t* plate = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 66, 48);
    {
        cairo_t* cr = cairo_create(plate);
        cairo_set_source_rgba(cr, 0.9, 0.4, 0.1, 0.45);
        cairo_paint(cr);
        cairo_rectangle(cr, 7, 5, 50, 37);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        paintDial(cr, 66, 48);
        cairo_destroy(cr);
        cairo_surface_flush(plate);
    }
    const auto plateSpans = graphics::detail::PixelSpans::of(plate, 0, 0, 66, 48);
    const graphics::PixelRect middle{12 + 7, 20 + 5, 50, 37}, middleOff{95 + 7, 70 + 5, 50, 37};
    // Buttons by the edges: a few things far apart, clear rows between them, one with an opaque middle.
    cairo_surface_t* buttons = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 84, 72);
    {
        // Each thing: a colour and alpha, and a box (a disc within it where `round`).
        struct Thing {
            double r, g, b, a, x, y, w, h;
            bool round;
        };
        const Thing things[] = {{0.2, 0.7, 0.4, 0.6, 1.5, 0.5, 13, 13, true},
                                {0.2, 0.7, 0.4, 0.6, 50, 9, 30, 4, false},
                                {0.9, 0.9, 0.8, 0.35, 55, 30, 26, 20, false},
                                {0.3, 0.1, 0.6, 1, 58, 33, 20, 14, false},
                                {1, 0.5, 0.2, 0.8, 14.8, 58.8, 10.4, 10.4, true}};
        cairo_t* cr = cairo_create(buttons);
        for (const Thing& t : things) {
            cairo_set_source_rgba(cr, t.r, t.g, t.b, t.a);
            if (t.round)
                cairo_arc(cr, t.x + t.w / 2, t.y + t.h / 2, t.w / 2, 0, 2 * M_PI);
            else
                cairo_rectangle(cr, t.x, t.y, t.w, t.h);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(buttons);
    }
    const auto buttonSpans = graphics::detail::PixelSpans::of(buttons, 0, 0, 84, 72);
    ASSERT_EQ(buttonSpans.bands.size(), 3u);
    const graphics::PixelRect buttonMiddle{30 + 58, 14 + 33, 20, 14};
    struct Case {
        const char* what;
        cairo_surface_t* picture;
        int x, y;
        bool replace, inGroup, withSpans;
        const graphics::PixelRect* opaque = nullptr;
    };
    const Case cases[] = {
        {"an opaque middle copied", plate, 12, 20, false, false, false, &middle},
        {"an opaque middle copied, its rim through its spans", plate, 12, 20, false, false, true, &middle},
        {"an opaque middle partly off the target", plate, 95, 70, false, false, true, &middleOff},
        {"blended through its spans", glass, 20, 30, false, false, true},
        {"blended without spans", glass, 20, 30, false, false, false},
        {"blended into a group", glass, 35, 45, false, true, true},
        {"partly off the target", glass, 80, 90, false, false, true},
        {"its runs of one pixel cut short by the clip", glass, 53, 8, false, false, true},
        {"an opaque picture", solid, 2, 2, false, false, false},
        {"an opaque picture replacing", solid, 2, 2, true, false, false},
        {"things far apart, where they are", buttons, 4, 9, false, false, true},
        {"things far apart, partly off the target", buttons, 70, 60, false, false, true},
        {"things far apart, one with an opaque middle copied", buttons, 30, 14, false, false, true,
         &buttonMiddle},
    };
    for (const auto& c : cases) {
        const auto* s = !c.withSpans           ? nullptr
                        : c.picture == plate   ? &plateSpans
                        : c.picture == buttons ? &buttonSpans
                                               : &spans;
        cairo_surface_t* ours = paintAt(true, c.picture, c.x, c.y, c.replace, c.inGroup, s, c.opaque);
        cairo_surface_t* theirs = paintAt(false, c.picture, c.x, c.y, c.replace, c.inGroup, s);
        const int stride = cairo_image_surface_get_stride(ours), h = cairo_image_surface_get_height(ours);
        EXPECT_EQ(0, std::memcmp(cairo_image_surface_get_data(ours), cairo_image_surface_get_data(theirs),
                                 std::size_t(stride) * std::size_t(h)))
            << c.what;
        cairo_surface_destroy(ours);
        cairo_surface_destroy(theirs);
    }
    cairo_surface_destroy(buttons);
    cairo_surface_destroy(plate);
    cairo_surface_destroy(solid);
    cairo_surface_destroy(glass);
}

// A target of 120 x 110 pixels showing the dial, translucent beneath on the left, and a drawing on it
// clipped to two rectangles.
cairo_t* clippedDialTarget(cairo_surface_t*& target) {
    target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 110);
    cairo_t* cr = cairo_create(target);
    paintDial(cr, 120, 110);
    cairo_rectangle(cr, 0, 0, 40, 110);
    cairo_set_source_rgba(cr, 0.1, 0.5, 0.8, 0.4);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_rectangle(cr, 3, 5, 61, 37);
    cairo_rectangle(cr, 30, 50, 87, 57);
    cairo_clip(cr);
    return cr;
}

// White light painted at a pixel at an alpha leaves exactly what cairo's paint with that alpha leaves
// for the same white picture (a glow): at every eighth of a unit of the mask's alpha, over a dial and
// over translucent pixels, through a clip of several rectangles, partly off the target, with rows
// whose length is no multiple of the pixels done at a time.
TEST(TurnedImageTest, PaintsWhiteLightAtAnAlphaAsCairoDoes) {
    const int w = 83, h = 61;
    cairo_surface_t* glow = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    std::vector<std::uint8_t> coverage(std::size_t(w) * h);
    {
        auto* data = cairo_image_surface_get_data(glow);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t a = std::uint32_t(x * 3 + y * 7) % 256;
                coverage[std::size_t(y) * w + std::size_t(x)] = std::uint8_t(a);
                reinterpret_cast<std::uint32_t*>(data + y * cairo_image_surface_get_stride(glow))[x] =
                    a << 24 | a << 16 | a << 8 | a;
            }
        cairo_surface_mark_dirty(glow);
    }
    auto paint = [&](bool ours, double alpha, int x, int y) {
        cairo_surface_t* target = nullptr;
        cairo_t* cr = clippedDialTarget(target);
        if (ours) {
            EXPECT_TRUE(graphics::detail::paintWhiteAt(cr, coverage.data(), w, w, h, x, y, alpha));
        } else {
            cairo_set_source_surface(cr, glow, x, y);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint_with_alpha(cr, alpha);
        }
        cairo_destroy(cr);
        cairo_surface_flush(target);
        return target;
    };
    for (int step = 0; step <= 64; ++step) {
        // Eighths of the mask's units, and the values just either side of a unit's edge.
        for (double alpha : {step / 64.0, std::max(0.0, step / 64.0 - 1e-4), std::min(1.0, step / 64.0 + 0.37 / 255)}) {
            for (auto [x, y] : {std::pair{4, 6}, std::pair{60, 70}}) {
                cairo_surface_t* ours = paint(true, alpha, x, y);
                cairo_surface_t* theirs = paint(false, alpha, x, y);
                const int stride = cairo_image_surface_get_stride(ours);
                EXPECT_EQ(0, std::memcmp(cairo_image_surface_get_data(ours), cairo_image_surface_get_data(theirs),
                                         std::size_t(stride) * 110))
                    << "alpha " << alpha << " at " << x << ", " << y;
                cairo_surface_destroy(ours);
                cairo_surface_destroy(theirs);
            }
        }
    }
    cairo_surface_destroy(glow);
}

// A solid colour laid through an A8 mask over opaque and translucent pixels, through a clip of two
// rectangles, leaves what cairo_mask_surface leaves, bit for bit: colours opaque and translucent, every
// coverage, the mask placed across the clip's edges and partly outside the target.
TEST(TurnedImageTest, LaysAColourThroughAMaskAsCairoDoes) {
    const int w = 83, h = 61;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    const int maskStride = cairo_image_surface_get_stride(mask);
    {
        auto* data = cairo_image_surface_get_data(mask);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                data[y * maskStride + x] = std::uint8_t((x * 5 + y * 11 + x * y) % 256 * ((x + y) % 7 != 0));
        cairo_surface_mark_dirty(mask);
    }
    // The colour as pixman holds it: what painting it leaves on a clear pixel.
    auto pixelOf = [](double r, double g, double b, double a) {
        cairo_surface_t* one = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* cr = cairo_create(one);
        cairo_set_source_rgba(cr, r, g, b, a);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(one);
        std::uint32_t pixel;
        std::memcpy(&pixel, cairo_image_surface_get_data(one), sizeof pixel);
        cairo_surface_destroy(one);
        return pixel;
    };
    auto paint = [&](bool ours, const std::array<double, 4>& colour, int x, int y) {
        cairo_surface_t* target = nullptr;
        cairo_t* cr = clippedDialTarget(target);
        cairo_set_source_rgba(cr, colour[0], colour[1], colour[2], colour[3]);
        if (ours) {
            EXPECT_TRUE(graphics::detail::paintColourThroughAt(
                cr, pixelOf(colour[0], colour[1], colour[2], colour[3]), cairo_image_surface_get_data(mask),
                maskStride, w, h, x, y));
        } else {
            cairo_mask_surface(cr, mask, x, y);
        }
        cairo_destroy(cr);
        cairo_surface_flush(target);
        return target;
    };
    for (const std::array<double, 4>& colour :
         {std::array{0.32, 0.48, 0.66, 0.8}, std::array{1.0, 0.2, 0.0, 1.0}, std::array{0.9, 0.9, 0.3, 0.37},
          std::array{0.0, 0.0, 0.0, 0.0}})
        for (auto [x, y] : {std::pair{4, 6}, std::pair{60, 70}, std::pair{-9, 57}, std::pair{101, -3}}) {
            cairo_surface_t* ours = paint(true, colour, x, y);
            cairo_surface_t* theirs = paint(false, colour, x, y);
            const int stride = cairo_image_surface_get_stride(ours);
            EXPECT_EQ(0, std::memcmp(cairo_image_surface_get_data(ours), cairo_image_surface_get_data(theirs),
                                     std::size_t(stride) * 110))
                << "colour " << colour[0] << " " << colour[1] << " " << colour[2] << " " << colour[3]
                << " at " << x << ", " << y;
            cairo_surface_destroy(ours);
            cairo_surface_destroy(theirs);
        }
    cairo_surface_destroy(mask);
}

// The spans of a frame skip its clear middle and keep a short gap inside; where it cannot paint as
// cairo would, nothing is painted.
TEST(TurnedImageTest, PicturesAtAPixelKeepToWhatTheyCanPaintExactly) {
    cairo_surface_t* glass = glassFrame();
    const auto spans = graphics::detail::PixelSpans::of(glass, 0, 0, 70, 50);
    ASSERT_EQ(spans.rows(), 50);
    ASSERT_EQ(spans.end(0) - spans.begin(0), 1);
    EXPECT_EQ(spans.begin(0)->x0, 0);
    EXPECT_EQ(spans.begin(0)->x1, 70);
    // The border's rows are one pixel all along: a run the blend need not read.
    EXPECT_EQ(spans.begin(0)->solid0, 0);
    EXPECT_EQ(spans.begin(0)->solid1, 70);
    EXPECT_EQ(spans.begin(0)->pixel,
              reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(glass))[0]);
    // The middle rows: the left border with the dot six pixels on, then the right border.
    ASSERT_EQ(spans.end(20) - spans.begin(20), 2);
    EXPECT_EQ(spans.begin(20)[0].x0, 0);
    EXPECT_EQ(spans.begin(20)[0].x1, 13);
    EXPECT_EQ(spans.begin(20)[1].x0, 63);
    EXPECT_EQ(spans.begin(20)[1].x1, 70);
    EXPECT_EQ(spans.begin(20)[0].pixel, 0u);
    // A part: its own coordinates.
    const auto part = graphics::detail::PixelSpans::of(glass, 60, 20, 70, 22);
    ASSERT_EQ(part.rows(), 2);
    ASSERT_EQ(part.end(0) - part.begin(0), 1);
    EXPECT_EQ(part.begin(0)->x0, 3);
    EXPECT_EQ(part.begin(0)->x1, 10);

    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 40);
    auto untouched = [&] {
        cairo_surface_flush(target);
        const unsigned char* data = cairo_image_surface_get_data(target);
        return std::all_of(data, data + cairo_image_surface_get_stride(target) * 40,
                           [](unsigned char b) { return b == 0; });
    };
    struct Case {
        const char* what;
        std::function<void(cairo_t*)> setUp;
        bool replace;
    };
    const Case cases[] = {
        {"a matrix that moves", [](cairo_t* cr) { cairo_translate(cr, 0.5, 0); }, false},
        {"a clip between pixels",
         [](cairo_t* cr) {
             cairo_rectangle(cr, 2.5, 2, 20, 20);
             cairo_clip(cr);
         },
         false},
        {"replacing beyond the picture", [](cairo_t*) {}, true},
    };
    for (const auto& c : cases) {
        cairo_t* cr = cairo_create(target);
        c.setUp(cr);
        EXPECT_FALSE(graphics::detail::paintPixelsAt(cr, glass, 5, 5, c.replace, &spans)) << c.what;
        cairo_destroy(cr);
        EXPECT_TRUE(untouched()) << c.what;
    }
    cairo_surface_destroy(target);
    cairo_surface_destroy(glass);
}

} // namespace

// Dashes of a thin line turned at many angles and places, filled without smoothing through a clip of a
// few rectangles: the same pixels as cairo's own fill of their corners, and near what its dashed stroke
// of the line leaves (the two round a dash's corners apart by at most a unit of cairo's fixed point).
TEST(TurnedImageTest, FillsRectanglesWithoutSmoothingAsCairoDoes) {
    const int w = 120, h = 120;
    const std::uint32_t red = 0xffec5c40u;
    struct Case {
        double degrees, scale, x, y, width;
    };
    std::vector<Case> cases;
    for (double degrees = 0; degrees < 360; degrees += 7.25)
        cases.push_back({degrees, 1, 60.25, 61.5, 1});
    for (double degrees : {0.0, 90.0, 180.0, 270.0, 45.0, 30.0, 12.5})
        for (double scale : {1.0, 2.0})
            for (double x : {60.0, 60.5, 59.75})
                cases.push_back({degrees, scale, x, 60, scale > 1 ? 2.0 : 1.0});
    int strokeDifferences = 0, lit = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees at " << c.scale << " at " << c.x);
        std::vector<graphics::Rect> dashes;
        for (double y = 0; y < 50; y += 12)
            dashes.emplace_back(1 - c.width / 2, y, c.width, std::min(8.0, 50 - y));
        auto setUp = [&](cairo_surface_t* s) {
            cairo_t* cr = cairo_create(s);
            paintDial(cr, w, h);
            for (const auto& [x, y, cw, ch] : {std::array<int, 4>{0, 0, 70, 55}, {20, 60, 90, 50}, {75, 5, 40, 30}})
                cairo_rectangle(cr, x, y, cw, ch);
            cairo_clip(cr);
            cairo_translate(cr, c.x, c.y);
            cairo_rotate(cr, c.degrees * M_PI / 180);
            cairo_scale(cr, c.scale, c.scale);
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            cairo_set_source_rgba(cr, 0xec / 255.0, 0x5c / 255.0, 0x40 / 255.0, 1);
            return cr;
        };
        cairo_surface_t* ours = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_surface_t* filled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_surface_t* stroked = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = setUp(ours);
        ASSERT_TRUE(graphics::detail::fillAliasedRects(cr, dashes.data(), int(dashes.size()), red));
        cairo_destroy(cr);
        cr = setUp(filled);
        for (const graphics::Rect& r : dashes) {
            cairo_move_to(cr, r.minX(), r.minY());
            cairo_line_to(cr, r.maxX(), r.minY());
            cairo_line_to(cr, r.maxX(), r.maxY());
            cairo_line_to(cr, r.minX(), r.maxY());
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        cairo_destroy(cr);
        cr = setUp(stroked);
        const double dash[2] = {8, 4};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, c.width);
        cairo_move_to(cr, 1, 0);
        cairo_line_to(cr, 1, 50);
        cairo_stroke(cr);
        cairo_destroy(cr);
        for (cairo_surface_t* s : {ours, filled, stroked})
            cairo_surface_flush(s);
        int differ = 0;
        for (int y = 0; y < h; ++y) {
            const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(ours) +
                                                                   y * cairo_image_surface_get_stride(ours));
            const auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(filled) +
                                                                   y * cairo_image_surface_get_stride(filled));
            const auto* s = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(stroked) +
                                                                   y * cairo_image_surface_get_stride(stroked));
            for (int x = 0; x < w; ++x) {
                differ += a[x] != b[x];
                lit += a[x] == red;
                strokeDifferences += a[x] != s[x];
            }
        }
        EXPECT_EQ(differ, 0);
        for (cairo_surface_t* s : {ours, filled, stroked})
            cairo_surface_destroy(s);
    }
    // A pixel here and there where a corner rounds the other way, among thousands lit.
    EXPECT_GT(lit, 2000);
    EXPECT_LE(strokeDifferences, 20);
}

namespace {
// A row of premultiplied pixels of every kind a picture holds: clear, opaque and translucent ones,
// with clear and opaque stretches longer than the pixels blended at a time.
std::vector<std::uint32_t> mixedRow(int n, unsigned seed) {
    std::vector<std::uint32_t> row(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned kind = (seed >> 16) % 5;
        const std::uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : (seed >> 8) & 0xff;
        const auto channel = [&](int shift) { return ((seed >> shift) & 0xff) * a / 255; };
        row[std::size_t(i)] = a << 24 | channel(3) << 16 | channel(9) << 8 | channel(13);
        if (i >= 9 && i < 18)
            row[std::size_t(i)] = 0;
        if (i >= 23 && i < 33)
            row[std::size_t(i)] |= 0xff000000u;
    }
    return row;
}
} // namespace

// A run of a picture's pixels blended over a row leaves what cairo's OVER leaves, at every length
// (whole eights, a few pixels past them, fewer than eight) and where the row starts anywhere.
TEST(TurnedImageTest, RunsOfEveryLengthBlendAsCairoBlendsThem) {
    for (int n = 1; n <= 41; ++n)
        for (int start : {0, 3}) {
            std::vector<std::uint32_t> source = mixedRow(n, unsigned(n)), ours = mixedRow(n + start, 77u);
            for (auto& p : ours)
                p |= 0xff000000u; // a target whose pixels are whole, as a window's are
            std::vector<std::uint32_t> theirs = ours;
            graphics::detail::compositeOver(source.data(), ours.data() + start, n);
            cairo_surface_t* from = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(source.data()), CAIRO_FORMAT_ARGB32, n, 1, n * 4);
            cairo_surface_t* onto = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(theirs.data()), CAIRO_FORMAT_ARGB32, n + start, 1,
                (n + start) * 4);
            cairo_t* cr = cairo_create(onto);
            cairo_set_source_surface(cr, from, start, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_flush(onto);
            cairo_surface_destroy(onto);
            cairo_surface_destroy(from);
            EXPECT_EQ(ours, theirs) << n << " pixels from " << start;
        }
}

// A run of one pixel blended over a row without reading a picture leaves what blending the picture of
// that run leaves, at every length and for a translucent, an opaque and a clear pixel.
TEST(TurnedImageTest, ARunOfOnePixelBlendsAsAPictureOfItDoes) {
    for (const std::uint32_t pixel : {0x8c2a4b70u, 0x0d0d0d0du, 0xff3060a0u, 0u})
        for (int n = 1; n <= 41; ++n) {
            std::vector<std::uint32_t> ours = mixedRow(n + 3, 91u + unsigned(n));
            std::vector<std::uint32_t> theirs = ours;
            const std::vector<std::uint32_t> source(std::size_t(n), pixel);
            graphics::detail::compositeSolidOver(pixel, ours.data() + 2, n);
            graphics::detail::compositeOver(source.data(), theirs.data() + 2, n);
            EXPECT_EQ(ours, theirs) << std::hex << pixel << std::dec << ", " << n << " pixels";
        }
}

// A box of a picture blended over a box of the target at once, both inside wider rows: each row leaves
// what blending it alone leaves, and the pixels beside the boxes stay as they were.
TEST(TurnedImageTest, ABoxBlendedAtOnceLeavesWhatItsRowsBlendedOneByOneLeave) {
    for (const auto& [width, rows] : std::vector<std::pair<int, int>>{{1, 3}, {7, 2}, {8, 4}, {9, 3}, {34, 5}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << rows);
        // Source rows 3 pixels wider than the box, target rows 5 wider, the target's box 2 pixels in.
        const int sourceStride = width + 3, targetStride = width + 5;
        std::vector<std::uint32_t> source, ours;
        for (int r = 0; r < rows; ++r) {
            const auto s = mixedRow(sourceStride, unsigned(31 * r + width)), t = mixedRow(targetStride, 77u + r);
            source.insert(source.end(), s.begin(), s.end());
            ours.insert(ours.end(), t.begin(), t.end());
        }
        std::vector<std::uint32_t> theirs = ours;
        graphics::detail::compositeOverRows(reinterpret_cast<const unsigned char*>(source.data() + 1),
                                            sourceStride * 4, reinterpret_cast<unsigned char*>(ours.data() + 2),
                                            targetStride * 4, width, rows);
        for (int r = 0; r < rows; ++r)
            graphics::detail::compositeOver(source.data() + r * sourceStride + 1,
                                            theirs.data() + r * targetStride + 2, width);
        EXPECT_EQ(ours, theirs);
    }
}

// Parts that overlap, taken as the clip they make, are kept as rectangles that hold each of its pixels
// once, as cairo lists them, with the same box around them.
TEST(TurnedImageTest, OverlappingPartsAreKeptAsTheClipTheyMake) {
    using graphics::PixelRect;
    const int w = 48, h = 40;
    const struct Case {
        const char* what;
        std::vector<PixelRect> parts;
    } cases[] = {
        {"a strip and a box across its bottom", {{2, 3, 40, 10}, {30, 8, 12, 20}}},
        {"a box inside another", {{4, 4, 30, 30}, {10, 10, 5, 5}}},
        {"the same part twice", {{5, 6, 7, 8}, {5, 6, 7, 8}}},
        {"side by side, touching", {{0, 0, 10, 10}, {10, 5, 10, 10}}},
        {"a cross", {{0, 15, 48, 6}, {20, 0, 6, 40}}},
        {"strips over the paper, a lamp and a picture across the top one",
         {{2, 30, 44, 3}, {2, 1, 44, 5}, {2, 36, 44, 4}, {40, 4, 6, 12}, {20, 2, 5, 9}}},
        {"apart", {{0, 0, 5, 5}, {20, 20, 5, 5}}},
    };
    auto coverage = [&](const std::vector<PixelRect>& rects) {
        std::vector<int> hits(std::size_t(w * h), 0);
        for (const PixelRect& r : rects)
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x)
                    ++hits[std::size_t(y * w + x)];
        return hits;
    };
    for (const Case& c : cases) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        for (const PixelRect& r : c.parts)
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_clip(cr);
        graphics::detail::KeptClipRects listed, cut;
        const auto* fromCairo = listed.of(cr);
        cut.assumeUnion(c.parts.data(), c.parts.size());
        const auto* kept = cut.of(cr);
        ASSERT_NE(fromCairo, nullptr) << c.what;
        ASSERT_NE(kept, nullptr) << c.what;
        const std::vector<int> hits = coverage(*kept);
        EXPECT_EQ(hits, coverage(*fromCairo)) << c.what;
        EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int n) { return n <= 1; })) << c.what;
        EXPECT_EQ(*cut.box(cr), *listed.box(cr)) << c.what;
        EXPECT_EQ(*kept, *fromCairo) << c.what;
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
}

namespace {

// A picture of w x h pixels, each from `pixel(x, y)`.
cairo_surface_t* pictureOf(int w, int h, const std::function<std::uint32_t(int, int)>& pixel) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = pixel(x, y);
    cairo_surface_mark_dirty(s);
    return s;
}

} // namespace

// Two pictures placed on device pixels (a read-out's value shown and the next one): the rows where they
// show anything different, a pixel outside a picture clear, are those from the first to the last that
// holds a pixel that differs, found pixel by pixel, across both pictures; none where they show the same,
// also where one holds clear rows or columns that the other has not.
TEST(TurnedImageTest, TheRowsWhereTwoPlacedPicturesDifferHoldEveryPixelThatDoes) {
    using graphics::PixelRect;
    // A glow-like picture of a box: a pixel of each place.
    const auto glow = [](int x, int y) -> std::uint32_t {
        const std::uint32_t a = 40 + std::uint32_t((x * 7 + y * 13) % 200);
        return a << 24 | (a / 2) << 16 | (a / 3) << 8 | a / 4;
    };
    struct Case {
        const char* what;
        PixelRect boxA, boxB;
        // B shows A's pixels where they are placed (clear outside A's box), or a picture of its own.
        bool copiesA;
        // Changed pixels of B (device pixels), set to an opaque white.
        std::vector<std::pair<int, int>> changes;
    };
    const std::vector<Case> cases = {
        {"the same", {10, 20, 12, 30}, {10, 20, 12, 30}, true, {}},
        {"the same, one with clear sides", {10, 20, 12, 30}, {9, 18, 14, 34}, true, {}},
        {"the same, one with a clear column", {10, 20, 12, 30}, {10, 20, 13, 30}, true, {}},
        {"one pixel", {10, 20, 12, 30}, {10, 20, 12, 30}, true, {{15, 33}}},
        {"two far apart", {10, 20, 12, 30}, {10, 20, 12, 30}, true, {{10, 49}, {21, 20}}},
        {"the first row and the last column", {10, 20, 12, 30}, {10, 20, 12, 30}, true, {{14, 20}, {21, 40}}},
        {"one in a clear side", {10, 20, 12, 30}, {9, 18, 14, 34}, true, {{9, 30}}},
        {"a row shorter", {10, 20, 12, 30}, {10, 20, 12, 29}, true, {}},
        {"a column shorter", {10, 20, 12, 30}, {11, 20, 11, 30}, true, {}},
        {"beside the other's box", {10, 20, 12, 30}, {22, 20, 12, 30}, false, {}},
        {"moved by a pixel", {10, 20, 12, 30}, {11, 20, 12, 30}, false, {}},
    };
    // Pixel by pixel over both boxes.
    const auto at = [](cairo_surface_t* s, const PixelRect& box, int x, int y) -> std::uint32_t {
        if (x < box.x || y < box.y || x >= box.x + box.width || y >= box.y + box.height)
            return 0;
        const unsigned char* row =
            cairo_image_surface_get_data(s) + (y - box.y) * cairo_image_surface_get_stride(s);
        return reinterpret_cast<const std::uint32_t*>(row)[x - box.x];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cairo_surface_t* a = pictureOf(c.boxA.width, c.boxA.height,
                                       [&](int x, int y) { return glow(c.boxA.x + x, c.boxA.y + y); });
        cairo_surface_t* b = pictureOf(c.boxB.width, c.boxB.height, [&](int x, int y) -> std::uint32_t {
            const int dx = c.boxB.x + x, dy = c.boxB.y + y;
            for (const auto& [cx, cy] : c.changes)
                if (cx == dx && cy == dy)
                    return 0xffffffffu;
            return c.copiesA ? at(a, c.boxA, dx, dy) : glow(x, y);
        });
        int y0 = 1 << 20, y1 = -1;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 60; ++x)
                if (at(a, c.boxA, x, y) != at(b, c.boxB, x, y)) {
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y + 1);
                }
        int x0 = 0, x1 = 0;
        x0 = std::min(c.boxA.x, c.boxB.x);
        x1 = std::max(c.boxA.x + c.boxA.width, c.boxB.x + c.boxB.width);
        const PixelRect expected = y1 < 0 ? PixelRect{} : PixelRect{x0, y0, x1 - x0, y1 - y0};
        const PixelRect found = graphics::detail::differingPixels(a, c.boxA, b, c.boxB);
        EXPECT_EQ(found.width > 0, expected.width > 0);
        if (expected.width > 0) {
            EXPECT_EQ(found, expected)
                << found.x << "," << found.y << " " << found.width << "x" << found.height;
        }
        cairo_surface_destroy(a);
        cairo_surface_destroy(b);
    }
}
