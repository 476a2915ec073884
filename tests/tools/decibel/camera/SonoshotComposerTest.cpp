// The three stamp styles drawn over a plain blue still: where the band ends, where the texts start
// and end, and the credit line in the corner. Text is told from the band by its red channel (the band
// and the still have none).
#include "platform/graphics/Font.h"
#include "common/compare_additional.h"
#include "tests/support/Pixels.h"
#include "tools/decibel/camera/SonoshotComposer.h"

#include <gtest/gtest.h>

using graphics::Font;

namespace {

constexpr int kSide = 320;

class SonoshotComposerTest : public ::testing::Test {
protected:
    SonoshotComposerTest() {
        sizes.margin = 6;
        sizes.bigValue = 40;
        sizes.unit = 16;
        sizes.smallValue = 11;
        sizes.time = 12;
        sizes.date = 10;
        sizes.copyright = 9;
        stamp = {87, 71, 93, 95, "Lyon, 10:42", "Sunday, December 13, 2026", ""};
    }
    graphics::Image compose(SonoshotStyle style, double c = 1) {
        return composeSonoshot(base, stamp, style, sizes, c);
    }
    static bool lit(const graphics::Image& image, int x, int y) { return ((image.pixel(x, y) >> 16) & 0xff) > 0x60; }
    // The first row, down the left edge, where the still shows again.
    static int bandHeight(const graphics::Image& image) {
        for (int y = 0; y < image.pixelHeight(); ++y)
            if (image.pixel(0, y) == testsupport::kBlue)
                return y;
        return -1;
    }
    // The leftmost and rightmost lit columns in a rectangle, or -1.
    static std::pair<int, int> litColumns(const graphics::Image& image, int x0, int y0, int x1, int y1) {
        int first = -1, last = -1;
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (lit(image, x, y)) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
    // The height of a text above its baseline.
    static double above(const std::string& text, const Font& font) {
        return compare_additional::_sizeWithFont(text, font).height + font.descender();
    }
    static double width(const std::string& text, const Font& font) {
        return compare_additional::_sizeWithFont(text, font).width;
    }

    graphics::Image base = testsupport::solidImage(kSide, kSide, testsupport::kBlue);
    SonoshotTypeSizes sizes;
    SonoshotStamp stamp;
    const Font number{"OstrichSans-Bold", 40};
    const Font time{"iCielSimplifica", 12};
    const Font date{"iCielSimplifica", 10};
};

TEST_F(SonoshotComposerTest, EachStyleHasItsBandOverTheStill) {
    const double m = sizes.margin, g = above("87", number);
    const struct {
        SonoshotStyle style;
        double height;
    } cases[] = {
        {SonoshotStyle::Detailed, 5 * m + g + above("8", time) + above("8", date)},
        {SonoshotStyle::RightAligned, 4 * m + g + above(stamp.timeString, time) + above(stamp.dateString, date)},
        {SonoshotStyle::Compact, g + 2 * m},
    };
    for (const auto& c : cases) {
        const auto photo = compose(c.style);
        ASSERT_EQ(photo.pixelWidth(), kSide);
        ASSERT_EQ(photo.scale(), 1);
        EXPECT_NEAR(bandHeight(photo), c.height, 1) << int(c.style);
        // Black at half strength over the blue.
        const uint32_t band = photo.pixel(0, 2);
        EXPECT_EQ(band >> 16, 0xff00u);
        EXPECT_NEAR(int(band & 0xff), 0x80, 2);
        EXPECT_EQ(photo.pixel(kSide / 2, kSide / 2), testsupport::kBlue);
    }
    EXPECT_EQ(sonoshotStyleForPage(0), SonoshotStyle::Detailed);
    EXPECT_EQ(sonoshotStyleForPage(1), SonoshotStyle::RightAligned);
    EXPECT_EQ(sonoshotStyleForPage(2), SonoshotStyle::Compact);
    EXPECT_EQ(sonoshotStyleForPage(7), SonoshotStyle::Compact);
}

TEST_F(SonoshotComposerTest, TheNumberAndItsPlaceFollowTheStyle) {
    const double m = sizes.margin;
    const int top = int(m), bottom = int(m + above("87", number));
    // Left-aligned styles start the number at the margin; the right-aligned one ends the unit there.
    for (auto style : {SonoshotStyle::Detailed, SonoshotStyle::Compact}) {
        const auto [first, last] = litColumns(compose(style), 0, top, kSide / 2, bottom);
        EXPECT_NEAR(first, m, 4) << int(style);
    }
    const auto [first, last] = litColumns(compose(SonoshotStyle::RightAligned), kSide / 2, top, kSide, bottom);
    EXPECT_NEAR(last, kSide - m, 4);
    EXPECT_GT(first, kSide / 2);
}

TEST_F(SonoshotComposerTest, RowsKeepClearOfAThreeDigitNumberFromAHundredUp) {
    const double m = sizes.margin;
    const Font unit{"OstrichSans-Medium", 16}, rows{"OstrichSans-Medium", 11};
    for (int level : {99, 100}) {
        stamp.current = level;
        const auto photo = compose(SonoshotStyle::Detailed);
        const double g = above(std::to_string(level), number), sr = above("8", rows);
        const double reserved = width(level < 100 ? "88" : "888", number);
        const double x = 2 * m + width("dB", unit) + reserved;
        // The MAX row, right of the number and its unit.
        const int y0 = int(m + 2 * (sr + (g - 3 * sr) / 2)), y1 = int(y0 + sr);
        const int after = int(m + width(std::to_string(level), number) + width("dB", unit)) + 2;
        const auto [first, last] = litColumns(photo, after, y0, kSide, y1);
        EXPECT_GE(first, int(x)) << level;
        EXPECT_LE(first, int(x) + 4) << level;
    }
}

TEST_F(SonoshotComposerTest, TheCompactStyleNamesThePlaceOnlyWhenThereIsOne) {
    const int band = bandHeight(compose(SonoshotStyle::Compact));
    EXPECT_EQ(litColumns(compose(SonoshotStyle::Compact), kSide / 2, 0, kSide, band).first, -1);
    stamp.placeName = "Lyon";
    const auto [first, last] = litColumns(compose(SonoshotStyle::Compact), kSide / 2, 0, kSide, band);
    EXPECT_GT(first, kSide / 2);
    EXPECT_NEAR(last, kSide - sizes.margin, 3);
}

TEST_F(SonoshotComposerTest, TheCreditLineSitsInTheBottomRightCorner) {
    const Font credit{"OstrichSans-Black", 9};
    const auto size = compare_additional::_sizeWithFont("created with Sonoshot", credit);
    const auto photo = compose(SonoshotStyle::Compact);
    const int left = int(kSide - size.width), top = int(kSide - size.height);
    const auto [first, last] = litColumns(photo, 0, top, kSide, kSide);
    EXPECT_GE(first, left - 1);
    EXPECT_GE(last, kSide - 3);
    // Nothing else is drawn below the band.
    EXPECT_EQ(litColumns(photo, 0, bandHeight(photo), kSide, top).first, -1);
}

TEST(SonoshotTextScaleTest, TextsKeepTheirShareOfTheWindow) {
    const struct {
        double still, window;
        bool tablet;
        double screen, c;
    } cases[] = {
        {640, 320, false, 2, 2}, // a phone's still at its pixels: the screen's scale
        {768, 768, true, 2, 1},  // a tablet's still at its points: 1
        {320, 320, false, 2, 1}, // a still only as wide as the window keeps the texts' share
        {0, 320, false, 3, 3},   // no still: the screen's scale on a phone
        {768, 0, true, 2, 1},    // no window: 1 on a tablet
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(sonoshotTextScale(c.still, c.window, c.tablet, c.screen), c.c) << c.still << "/" << c.window;
}

TEST_F(SonoshotComposerTest, APhoneAtScaleTwoDoublesTheTextAndTheMargin) {
    const int one = bandHeight(compose(SonoshotStyle::Compact, 1));
    const int two = bandHeight(compose(SonoshotStyle::Compact, 2));
    EXPECT_NEAR(two, 2 * one, 3);
    EXPECT_FALSE(composeSonoshot({}, stamp, SonoshotStyle::Compact, sizes, 1));
}

TEST_F(SonoshotComposerTest, AStillAtScaleTwoKeepsItsPixelsAndItsLayout) {
    const int onePoint = bandHeight(compose(SonoshotStyle::Compact));
    base = testsupport::solidImage(2 * kSide, 2 * kSide, testsupport::kBlue, 2);
    const auto photo = compose(SonoshotStyle::Compact);
    EXPECT_EQ(photo.pixelWidth(), 2 * kSide);
    EXPECT_EQ(photo.scale(), 1);
    EXPECT_NEAR(bandHeight(photo), 2 * onePoint, 2);
}

} // namespace

namespace {

// The three styles over a graded still, written to the build folder (sonoshot-style-<n>.png) for a
// person to look at.
TEST_F(SonoshotComposerTest, WritesEachStyleForALook) {
    auto still = graphics::Context::bitmap({kSide, kSide});
    still.drawLinearGradient({{0, graphics::Color::rgb255(70, 110, 160)}, {1, graphics::Color::rgb255(200, 170, 120)}},
                             {0, 0}, {0, kSide});
    base = still.makeImage();
    stamp.placeName = "Lyon";
    for (int page = 0; page < 3; ++page) {
        const auto photo = compose(sonoshotStyleForPage(page));
        const std::string file = std::string(METROVA_TEST_BINARY_DIR) + "/sonoshot-style-" + std::to_string(page) + ".png";
        ASSERT_TRUE(photo.writePNG(file)) << file;
    }
}

} // namespace
