#include "platform/graphics/Text.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/TextGlow.h"
#include "platform/graphics/detail/FontBackend.h"
#include "tests/support/Pixels.h"

#include <cmath>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>
#include <string>

using namespace graphics;

namespace {

// The ink's horizontal extent in an image (first and last columns with any alpha), or {-1, -1}.
std::pair<int, int> inkColumns(const Image& image) {
    int first = -1, last = -1;
    for (int x = 0; x < image.pixelWidth(); ++x)
        for (int y = 0; y < image.pixelHeight(); ++y)
            if (image.pixel(x, y) >> 24) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

struct Ink {
    int left = -1, top = -1, right = -1, bottom = -1; // pixels with clearly visible ink
    double total = 0;                                 // the sum of all alpha, in whole pixels
};

Ink inkOf(const Image& image) {
    Ink ink;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const uint32_t alpha = image.pixel(x, y) >> 24;
            ink.total += alpha / 255.0;
            if (alpha < 0x40)
                continue;
            if (ink.left < 0 || x < ink.left)
                ink.left = x;
            if (ink.top < 0 || y < ink.top)
                ink.top = y;
            ink.right = std::max(ink.right, x);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

// The text as its filled outline: the exact shape that the glyphs are rasterised from.
Image outlineText(const char* text, const Font& font, double scale, Point offset, Point at) {
    Context context = Context::bitmap({240, 80}, scale);
    context.translate(offset.x, offset.y);
    graphics::detail::GObjectPtr<PangoLayout> layout(pango_layout_new(graphics::detail::measuringContext()));
    auto description = graphics::detail::describe(font);
    pango_layout_set_font_description(layout.get(), description.get());
    pango_layout_set_text(layout.get(), text, -1);
    cairo_move_to(context.cairo(), at.x, at.y);
    pango_cairo_layout_path(context.cairo(), layout.get());
    context.fillPath();
    return context.makeImage();
}

} // namespace

TEST(Text, TheBundleNamesResolveToTheirFaces) {
    struct Case {
        const char* name;
        const char* family;
    } cases[] = {
        {Font::kSystemName, "Liberation Sans"},
        {Font::kBoldSystemName, "Liberation Sans"},
        {"MyLed-Digital", "DSEG7 Classic"},
        {"EurostileLT", "Play"},
        {"EurostileLT-Demi", "Play"},
        {"OstrichSans-Bold", "Bebas Neue"},
        {"OstrichSans-Black", "Bebas Neue"},
        {"OstrichSans-Medium", "Bebas Neue"},
        {"iCielSimplifica", "Quicksand"},
        {"MusiSync", "Euterpe"},
        {"Fraction", "DejaVu Sans"},
        {"NoSuchFont", "Liberation Sans"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Font(c.name, 12).resolvedFamily(), c.family) << c.name;
    // Bold faces are wider than their regular ones.
    EXPECT_GT(measureText("Metrova", Font::boldSystemFont(20)).width,
              measureText("Metrova", Font::systemFont(20)).width);
    EXPECT_GT(measureText("METROVA", Font("OstrichSans-Black", 20)).width,
              measureText("METROVA", Font("OstrichSans-Medium", 20)).width);
}

TEST(Text, MetricsKeepTheirRelations) {
    for (const char* name : {Font::kSystemName, "MyLed-Digital", "EurostileLT", "OstrichSans-Bold"}) {
        const Font font(name, 20);
        SCOPED_TRACE(name);
        EXPECT_GT(font.ascender(), 0);
        EXPECT_LE(font.descender(), 0);
        EXPECT_GT(font.capHeight(), 0);
        EXPECT_LT(font.capHeight(), font.ascender());
        EXPECT_GE(font.lineHeight(), font.ascender() - font.descender() - 0.01);
        // Metrics grow linearly with the size.
        EXPECT_NEAR(Font(name, 40).lineHeight(), 2 * font.lineHeight(), 0.05);
        EXPECT_NEAR(measureText("0123", Font(name, 40)).width, 2 * measureText("0123", font).width, 0.05);
    }
}

TEST(Text, SingleLineMeasures) {
    const Font font = Font::systemFont(17);
    EXPECT_EQ(measureText("", font), (Size{0, 0}));
    const Size word = measureText("Decibel", font);
    EXPECT_NEAR(word.height, font.lineHeight(), 0.01);
    EXPECT_GT(measureText("Decibels", font).width, word.width);
    EXPECT_LT(measureText("iii", font).width, measureText("WWW", font).width);
    // The LED face is monospaced: every digit is as wide as any other.
    const Font led("MyLed-Digital", 30);
    EXPECT_NEAR(measureText("111", led).width, measureText("888", led).width, 0.01);
    // Within a width: never wider than the width, still one line.
    const Size cut =
        measureTextInWidth("A sentence that is far too long", font, 60, LineBreakMode::TruncateTail);
    EXPECT_LE(cut.width, 60);
    EXPECT_NEAR(cut.height, font.lineHeight(), 0.01);
    EXPECT_EQ(measureTextInWidth("Hi", font, 60, LineBreakMode::WordWrap).width,
              measureText("Hi", font).width);
}

TEST(Text, WrappedTextIsWholeLinesWithinTheWidth) {
    const Font font = Font::systemFont(15);
    const char* text = "The sound level meter shows the current level on a needle gauge";
    const double width = 120;
    const Size wrapped = measureWrappedText(text, font, width);
    EXPECT_LE(wrapped.width, width);
    const double lines = wrapped.height / font.lineHeight();
    EXPECT_GT(lines, 2);
    EXPECT_NEAR(lines, std::round(lines), 0.01);
    // A wider box never needs more lines.
    EXPECT_LE(measureWrappedText(text, font, 2 * width).height, wrapped.height);
    // A word longer than the width is broken rather than left sticking out.
    EXPECT_LE(measureWrappedText("Supercalifragilisticexpialidocious", font, 50).width, 50);
}

// A plain line that fits its width is shaped once and serves every way it is measured and drawn: each
// must still be what Pango lays out for that shape itself, and a text that does not fit still wraps or
// is cut, one aligned otherwise still moves.
TEST(Text, EveryShapeOfAPlainLineIsWhatPangoLaysOut) {
    struct Case {
        const char* text;
        Font font;
        double extra; // the box's width beyond the text's own width
        LineBreakMode mode;
        TextAlignment alignment;
    };
    const Font led("MyLed-Digital", 27), system = Font::systemFont(15);
    for (const Case& c : {Case{"-83.7", led, 0, LineBreakMode::TruncateTail, TextAlignment::Left},
                          Case{"grad", led, 0.3, LineBreakMode::WordWrap, TextAlignment::Natural},
                          Case{"Peak 94 dB", system, 12, LineBreakMode::Clip, TextAlignment::Left},
                          Case{"Peak 94 dB", system, -0.2, LineBreakMode::WordWrap, TextAlignment::Left},
                          Case{"Peak 94 dB", system, -0.2, LineBreakMode::TruncateTail, TextAlignment::Left},
                          Case{"Peak 94 dB", system, 12, LineBreakMode::WordWrap, TextAlignment::Right},
                          Case{"Peak 94 dB", system, 7.3, LineBreakMode::Clip, TextAlignment::Center},
                          Case{"3.74", led, 0.6, LineBreakMode::Clip, TextAlignment::Right},
                          Case{"-83.7", led, 5.1, LineBreakMode::TruncateTail, TextAlignment::Center},
                          Case{"120.55", led, -0.4, LineBreakMode::Clip, TextAlignment::Right}}) {
        const double width = measureText(c.text, c.font).width + c.extra;
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(width));
        graphics::detail::GObjectPtr<PangoLayout> layout(
            pango_layout_new(graphics::detail::measuringContext()));
        auto description = graphics::detail::describe(c.font);
        pango_layout_set_font_description(layout.get(), description.get());
        pango_layout_set_text(layout.get(), c.text, -1);
        pango_layout_set_width(layout.get(), int(std::lround(width * PANGO_SCALE)));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        PangoRectangle logical;
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        const Size wrapped = measureWrappedText(c.text, c.font, width, c.mode);
        if (c.mode == LineBreakMode::WordWrap) {
            EXPECT_EQ(wrapped.width, double(logical.width) / PANGO_SCALE);
            EXPECT_EQ(wrapped.height, double(logical.height) / PANGO_SCALE);
        }
        const double height = 2.5 * c.font.lineHeight();
        if (c.mode == LineBreakMode::TruncateTail) {
            pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
            pango_layout_set_height(layout.get(), int(std::lround(height * PANGO_SCALE)));
        }
        pango_layout_set_alignment(layout.get(), c.alignment == TextAlignment::Right    ? PANGO_ALIGN_RIGHT
                                                 : c.alignment == TextAlignment::Center ? PANGO_ALIGN_CENTER
                                                                                        : PANGO_ALIGN_LEFT);
        pango_layout_get_extents(layout.get(), nullptr, &logical);
        // Drawn at a fraction of a pixel, as a label inside a moved view is.
        const Rect box{3.25, 2.5, width, height};
        Context expected = Context::bitmap({160, 80}, 2);
        expected.setFillColor(Color::black());
        const double used = std::max(double(logical.height) / PANGO_SCALE, c.font.lineHeight());
        expected.clipToRect({box.x(), box.y(), box.width(), std::min(used, box.height())});
        expected.fillUsing([&](cairo_t* cr) {
            cairo_new_path(cr);
            cairo_move_to(cr, box.x(), box.y());
            pango_cairo_show_layout(cr, layout.get());
        });
        Context drawn = Context::bitmap({160, 80}, 2);
        drawn.setFillColor(Color::black());
        drawText(drawn, c.text, c.font, box, c.mode, c.alignment);
        const Image a = drawn.makeImage(), b = expected.makeImage();
        int differing = 0;
        for (int y = 0; y < a.pixelHeight(); ++y)
            for (int x = 0; x < a.pixelWidth(); ++x)
                differing += a.pixel(x, y) != b.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(Text, CaretPositionsAndHitsAgreeOnEveryCharacterBoundary) {
    const Font font = Font::systemFont(15);
    // Characters of one to four bytes, a forced break and words that wrap at 60 points.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 level\nmeter reading";
    for (double width : {-1.0, 60.0}) {
        SCOPED_TRACE(width < 0 ? "one line" : "wrapped");
        double lastX = -1, lastY = 0;
        for (std::size_t offset = 0; offset <= text.size(); ++offset) {
            if (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xc0) == 0x80)
                continue; // inside a character
            const Rect caret = caretRectInText(text, font, width, offset);
            // A line as high as the font's, or a little more where a fallback face (the emoji's) stands.
            EXPECT_GE(caret.height(), font.lineHeight() - 0.01) << offset;
            EXPECT_LE(caret.height(), font.lineHeight() * 1.2) << offset;
            // Along a line the caret moves right; a new line starts further down.
            if (caret.y() == lastY)
                EXPECT_GT(caret.x(), lastX) << offset;
            else
                EXPECT_GT(caret.y(), lastY) << offset;
            lastX = caret.x();
            lastY = caret.y();
            // A point just beside the caret finds the same boundary.
            EXPECT_EQ(textOffsetAtPoint(text, font, width, {caret.x() + 0.1, caret.midY()}), offset);
        }
        EXPECT_EQ(textOffsetAtPoint(text, font, width, {1000, 1000}), text.size());
        EXPECT_EQ(textOffsetAtPoint(text, font, width, {-5, -5}), 0u);
    }
    EXPECT_NEAR(caretRectInText("", font, -1, 0).height(), font.lineHeight(), 0.5);
}

TEST(Text, MeasuresTheSameAtEveryScale) {
    const Font font("EurostileLT", 13);
    const Size measured = measureText("Peak 94 dB", font);
    for (double scale : {1.0, 2.0, 3.0}) {
        Context context = Context::bitmap({200, 40}, scale);
        context.translate(0.3, 0); // not on whole pixels either
        EXPECT_EQ(drawText(context, "Peak 94 dB", font, Point{0, 0}), measured) << scale;
    }
}

TEST(Text, DrawsInTheFillColourInsideTheRectangleWithAlignment) {
    const Font font = Font::boldSystemFont(12);
    const Rect box{10, 0, 80, 20};
    std::pair<int, int> ink[3];
    const TextAlignment alignments[3] = {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right};
    for (int i = 0; i < 3; ++i) {
        Context context = Context::bitmap({100, 20});
        context.setFillColor(Color(0, 0, 1));
        const Size used = drawText(context, "dB", font, box, LineBreakMode::WordWrap, alignments[i]);
        EXPECT_NEAR(used.width, measureText("dB", font).width, 0.5);
        const Image image = context.makeImage();
        ink[i] = inkColumns(image);
        for (int x = 0; x < image.pixelWidth(); ++x)
            for (int y = 0; y < image.pixelHeight(); ++y)
                if (uint32_t p = image.pixel(x, y); p >> 24) {
                    ASSERT_EQ(p >> 8 & 0xffff, 0u); // blue only
                    ASSERT_TRUE(box.contains({x + 0.5, y + 0.5}));
                }
    }
    EXPECT_LT(ink[0].first, 14);
    EXPECT_NEAR((ink[1].first + ink[1].second) / 2.0, box.midX(), 2);
    EXPECT_GT(ink[2].second, box.maxX() - 4);
}

TEST(Text, RectangleDrawingStopsAtTheLastWholeLine) {
    const Font font = Font::systemFont(10);
    Context context = Context::bitmap({60, 100});
    context.setFillColor(Color::black());
    const Rect box{0, 0, 60, font.lineHeight() * 2.5};
    const Size used = drawText(context, "one two three four five six seven eight nine ten", font, box);
    EXPECT_NEAR(used.height, 2 * font.lineHeight(), 0.01);
    const Image image = context.makeImage();
    for (int y = int(std::ceil(used.height)); y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            ASSERT_EQ(image.pixel(x, y), 0u) << x << "," << y;
}

// Text is drawn as glyphs from Cairo's cache, which are rasterised at whole device pixels; they must
// still cover the shape of their outlines at every scale and offset, without hinting moving them.
TEST(Text, GlyphsCoverTheirOutlines) {
    struct Case {
        const char* text;
        Font font;
    } cases[] = {
        {"87.4", Font("MyLed-Digital", 40)},
        {"Busy street traffic", Font::systemFont(17)},
        {"Peak 94 dB", Font("EurostileLT", 13)},
        {"Info", Font::boldSystemFont(12)},
    };
    const Point at{5.25, 6.5};
    for (const Case& c : cases)
        for (double scale : {1.0, 2.0, 3.0})
            for (Point offset : {Point{0, 0}, Point{0.3, 0.6}}) {
                SCOPED_TRACE(std::string(c.text) + " at scale " + std::to_string(scale) + " offset " +
                             std::to_string(offset.x));
                Context context = Context::bitmap({240, 80}, scale);
                context.translate(offset.x, offset.y);
                drawText(context, c.text, c.font, at);
                const Ink glyphs = inkOf(context.makeImage());
                const Ink outline = inkOf(outlineText(c.text, c.font, scale, offset, at));
                ASSERT_GE(outline.left, 0);
                // Within a device pixel of the outline on every side.
                EXPECT_NEAR(glyphs.left, outline.left, 1);
                EXPECT_NEAR(glyphs.right, outline.right, 1);
                EXPECT_NEAR(glyphs.top, outline.top, 1);
                EXPECT_NEAR(glyphs.bottom, outline.bottom, 1);
                EXPECT_NEAR(glyphs.total, outline.total, 0.03 * outline.total);
            }
}

TEST(Text, GlyphsTakeAPatternFillAndTheGlobalAlpha) {
    const Font font = Font::boldSystemFont(30);
    for (bool pattern : {false, true}) {
        SCOPED_TRACE(pattern ? "pattern" : "colour");
        Context context = Context::bitmap({60, 40}, 2);
        context.setFillColor(pattern ? Color::pattern(testsupport::solidImage(2, 2, testsupport::kRed))
                                     : Color(1, 0, 0));
        context.setAlpha(0.5);
        drawText(context, "W", font, Point{2, 2});
        const Image image = context.makeImage();
        uint32_t strongest = 0;
        for (int y = 0; y < image.pixelHeight(); ++y)
            for (int x = 0; x < image.pixelWidth(); ++x)
                if (uint32_t p = image.pixel(x, y); p >> 24) {
                    ASSERT_EQ(p & 0xffff, 0u) << testsupport::hex(p); // red only
                    strongest = std::max(strongest, p >> 24);
                }
        EXPECT_NEAR(int(strongest), 128, 2);
    }
}

// Text is drawn from the glyphs noted in its layout, not through Pango's renderer each time: the pixels
// must be Pango's own, at every scale, turned a quarter, at a fractional origin, aligned and wrapped,
// and where a glyph is missing (Pango draws its box).
TEST(Text, NotedGlyphsDrawWhatPangoDraws) {
    struct Case {
        const char* text;
        Font font;
        TextAlignment alignment;
        double scale, turn;
        Point origin;
    } cases[] = {
        {"3.74", Font("MyLed-Digital", 17), TextAlignment::Right, 2, 1.5707963267948966, {7.25, 3.5}},
        {"10.00", Font("MyLed-Digital", 15), TextAlignment::Right, 1, 0, {0.5, 0.5}},
        {"Hello, wide world of words", Font::systemFont(11), TextAlignment::Center, 3, 0, {1.3, 2.7}},
        {"fi ff Ärger é\u0301 \u05e9\u05dc\u05d5\u05dd",
         Font::boldSystemFont(13),
         TextAlignment::Left,
         2,
         0.3,
         {20, 4}},
        {"a\u0378b \U0001F600", Font::systemFont(12), TextAlignment::Left, 2, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Image drawn[2];
        for (int pango = 0; pango < 2; ++pango) {
            detail::setGlyphRunsEnabled(pango == 0);
            // Twice each way: the first drawing notes the glyphs, the second uses them.
            for (int time = 0; time < 2; ++time) {
                Context context = Context::bitmap({90, 90}, c.scale);
                context.translate(c.origin.x + 40, c.origin.y + 10);
                context.rotate(c.turn);
                context.setFillColor(Color(0.2, 0.5, 0.9));
                drawText(context, c.text, c.font, {-30, 0, 70, 60}, LineBreakMode::WordWrap, c.alignment);
                drawn[pango] = context.makeImage();
            }
        }
        detail::setGlyphRunsEnabled(true);
        EXPECT_EQ(testsupport::neighbourhoodDifference(drawn[0], drawn[1]), 0);
        EXPECT_GT(inkOf(drawn[0]).total, 5);
    }
}

// Labels apart from one another drawn in one go leave the pixels that drawing each of them leaves, at
// places off whole pixels, at every scale, with a pattern or a plain fill, and where a label's glyphs
// come from a font other than the others' (drawn each on its own then).
TEST(Text, LabelsDrawnTogetherLeaveThePixelsOfEachDrawnAlone) {
    struct Case {
        Font font;
        double scale;
        std::vector<std::pair<std::string, Point>> labels;
    } cases[] = {
        {Font("EurostileLT", 12), 1, {{"80", {3.3, 6.5}}, {"90", {31.75, 6.5}}, {"100", {58.2, 6.5}}}},
        {Font("EurostileLT", 20), 2, {{"-10", {-4.6, 2}}, {"0", {30, 2.25}}, {"10", {52.5, 30}}}},
        {Font::systemFont(11), 3, {{"12:30", {1, 1}}, {"\u05e9\u05dc\u05d5\u05dd", {40, 20}}}},
        {Font::systemFont(11), 1, {{"a \U0001F600", {2, 2}}, {"b", {60, 40}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels.front().first);
        Image drawn[2];
        for (int together = 0; together < 2; ++together) {
            Context context = Context::bitmap({90, 60}, c.scale);
            context.setFillColor(Color(0.33, 0.56, 0.94));
            std::vector<PlacedText> placed;
            for (const auto& [text, at] : c.labels)
                placed.push_back({text, at});
            if (together)
                drawTexts(context, placed, c.font);
            else
                for (const PlacedText& label : placed)
                    drawText(context, label.text, c.font, label.at);
            drawn[together] = context.makeImage();
        }
        EXPECT_EQ(testsupport::neighbourhoodDifference(drawn[0], drawn[1]), 0);
        EXPECT_GT(inkOf(drawn[1]).total, 5);
    }
}

// Asking for the later labels' layouts may empty the cache of layouts (it is emptied when full): the
// labels drawn together are still those drawn each alone.
TEST(Text, LabelsDrawnTogetherWhileTheLayoutsAreDroppedLeaveTheSamePixels) {
    const Font font("EurostileLT", 12);
    std::vector<std::string> texts;
    for (int i = 0; i < 40; ++i)
        texts.push_back(std::to_string(1000 + i));
    Image drawn[2];
    for (int together = 0; together < 2; ++together) {
        // An empty cache, then distinct layouts until it is about to empty itself (at 512).
        detail::setComposedLinesEnabled(true);
        for (int i = 0; i < 490; ++i)
            measureText("fill " + std::to_string(i) + (together ? "a" : "b"), font);
        Context context = Context::bitmap({200, 120}, 2);
        context.setFillColor(Color(0.1, 0.2, 0.3));
        std::vector<PlacedText> placed;
        for (std::size_t i = 0; i < texts.size(); ++i)
            placed.push_back({texts[i], {double(i % 5) * 40 + 0.3, double(i / 5) * 14 + 0.6}});
        if (together)
            drawTexts(context, placed, font);
        else
            for (const PlacedText& label : placed)
                drawText(context, label.text, font, label.at);
        drawn[together] = context.makeImage();
    }
    EXPECT_EQ(testsupport::neighbourhoodDifference(drawn[0], drawn[1]), 0);
    EXPECT_GT(inkOf(drawn[1]).total, 5);
}

// A plain line in a face that places each glyph alone (the LED read-outs' values) is put together from
// its characters' layouts: its size and the pixels drawn, plain, right-aligned in a box and glowing,
// must be those of the whole text shaped by Pango, and so must its carets. Faces that kern or join
// letters are shaped whole.
TEST(Text, LinesPutTogetherFromTheirCharactersMeasureAndDrawAsShapedWhole) {
    const Font fonts[] = {Font("MyLed-Digital", 17), Font("MyLed-Digital", 11.5),
                          Font("MyLed-Alphanumeric", 13), Font::systemFont(13),
                          Font("OstrichSans-Black", 20)};
    const char* texts[] = {"-12.5", "0.00", "100", "7", "AV To.", "X:", "fi ff", "1 1"};
    for (const Font& font : fonts)
        for (const char* text : texts) {
            SCOPED_TRACE(testing::Message() << font.name() << " " << font.pointSize() << " '" << text << "'");
            Size size[2];
            Rect caret[2];
            Image drawn[2];
            for (int whole = 0; whole < 2; ++whole) {
                detail::setComposedLinesEnabled(whole == 0);
                size[whole] = measureText(text, font);
                caret[whole] = caretRectInText(text, font, -1, 1);
                Context context = Context::bitmap({80, 60}, 2);
                context.translate(3.3, 2.6);
                context.setFillColor(Color(0.2, 0.5, 0.9));
                drawText(context, text, font, Point{0, 0});
                drawText(context, text, font, {0, 20, 70, 20}, LineBreakMode::TruncateTail,
                         TextAlignment::Right);
                drawTextGlow(context, text, font, {0, 36, 70, 20}, LineBreakMode::WordWrap,
                             TextAlignment::Left, TextGlow{Color(0.2, 0.9, 1), 5, 0.8});
                drawn[whole] = context.makeImage();
            }
            detail::setComposedLinesEnabled(true);
            EXPECT_EQ(size[0].width, size[1].width);
            EXPECT_EQ(size[0].height, size[1].height);
            EXPECT_EQ(caret[0], caret[1]);
            EXPECT_EQ(testsupport::neighbourhoodDifference(drawn[0], drawn[1]), 0);
            EXPECT_GT(inkOf(drawn[0]).total, 5);
        }
}
