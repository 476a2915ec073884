/*
 * Checks the image transforms of CS_Extensions against small pictures whose pixels are known
 * exactly. The pictures are built either from rows of packed pixel values or by filling rectangles
 * in a bitmap Context. Each test passes an Image through one transform and compares the result's
 * size, scale, orientation or single pixels with values worked out by hand. The fixture gives new
 * images scale 1. Some tests switch to scale 2 first, so that points and pixels differ.
 */
#include "DeviceClassFixture.h"

#include "common/CS_Extensions.h"
#include "tests/support/Pixels.h"

#include <numbers>

using namespace graphics;
using namespace testsupport;

namespace {

using Rows = std::vector<std::vector<uint32_t>>;

// An arrow pointing left, as three rows: its tip (red) on the left, the shaft below the middle.
Rows leftArrow() {
    // Row 0 is the top row, so the red tip sits at column 0 of the middle row and the blue pixel
    // at the bottom right; the horizontal flip moves the red tip and the vertical flip moves the
    // blue pixel.
    return {{kClear, kGreen, kClear}, {kRed, kGreen, kGreen}, {kClear, kClear, kBlue}};
}

class ImageTransformsTest : public DeviceClassTest {
protected:
    void SetUp() override {
        DeviceClassTest::SetUp();
        // The second argument is the scale given to new images; tests that need points and pixels
        // to differ call become again with 2.
        become("iPhone8,4", 1);
    }
};

} // namespace

TEST_F(ImageTransformsTest, FlipsMirrorAndStayUpright) {
    const Image arrow = imageFromPixels(leftArrow());
    // A horizontal flip reverses each row, so the middle row red, green, green becomes green,
    // green, red; the vertical flip below reverses the order of the rows instead.
    EXPECT_EQ(pixelsOf(CS_Extensions::imageByHFlipping(arrow)),
              (Rows{{kClear, kGreen, kClear}, {kGreen, kGreen, kRed}, {kBlue, kClear, kClear}}));
    EXPECT_EQ(pixelsOf(CS_Extensions::imageByVFlipping(arrow)),
              (Rows{{kClear, kClear, kBlue}, {kRed, kGreen, kGreen}, {kClear, kGreen, kClear}}));
}

TEST_F(ImageTransformsTest, ApplyingAlphaDimsWithoutMirroring) {
    // Alpha 0.6 gives 0.6 × 255 ≈ 153 = 0x99, and the expected values are premultiplied, so the
    // colour byte falls to 0x99 too; the red tip still at column 0 shows no mirroring.
    const Image dimmed = CS_Extensions::imageByApplyingAlpha(imageFromPixels(leftArrow()), 0.6);
    const Rows rows = pixelsOf(dimmed);
    EXPECT_TRUE(near(rows[1][0], 0x99990000)) << hex(rows[1][0]);
    EXPECT_TRUE(near(rows[2][2], 0x99000099)) << hex(rows[2][2]);
    EXPECT_EQ(rows[0][0], kClear);
}

TEST_F(ImageTransformsTest, ScalesToSizesFittingAndFilling) {
    // 200 x 100, left half red, right half blue.
    Context source = Context::bitmap({200, 100});
    source.setFillColor(Color(1, 0, 0));
    source.fillRect({0, 0, 100, 100});
    source.setFillColor(Color(0, 0, 1));
    source.fillRect({100, 0, 100, 100});
    const Image wide = source.makeImage();

    // Fitting 200 × 100 into 100 × 100 uses the smaller factor, min(0.5, 1) = 0.5, giving 100 × 50
    // centred at y = 25 to 75, so rows 24 and 75 stay clear.
    const Image fit = CS_Extensions::imageByScalingProportionallyToSize(wide, {100, 100});
    EXPECT_EQ(fit.size(), (Size{100, 100}));
    EXPECT_EQ(fit.pixel(50, 24), kClear); // drawn at (0, 25, 100, 50)
    EXPECT_EQ(fit.pixel(10, 26), kRed);
    EXPECT_EQ(fit.pixel(90, 74), kBlue);
    EXPECT_EQ(fit.pixel(50, 75), kClear);

    // Filling uses the larger factor, 1, so the picture stays 200 × 100 centred at x = −50; its
    // red-blue border at source x = 100 lands at x = 50, between the samples at 48 and 52.
    const Image fill = CS_Extensions::imageByScalingProportionallyToMinimumSize(wide, {100, 100});
    EXPECT_EQ(fill.pixel(0, 0), kRed); // drawn at (-50, 0, 200, 100): the middle shows
    EXPECT_EQ(fill.pixel(48, 50), kRed);
    EXPECT_EQ(fill.pixel(52, 50), kBlue);
    EXPECT_EQ(fill.pixel(99, 99), kBlue);

    const Image same = CS_Extensions::imageByScalingProportionallyToSize(wide, {200, 100});
    EXPECT_EQ(pixelsOf(same), pixelsOf(wide));
    // Plain scaling ignores proportions: 200 × 100 becomes 20 × 10, and the red half becomes
    // columns 0 to 9.
    const Image squeezed = CS_Extensions::imageByScalingToSize(wide, {20, 10});
    EXPECT_EQ(squeezed.size(), (Size{20, 10}));
    EXPECT_EQ(squeezed.pixel(2, 5), kRed);
    EXPECT_EQ(squeezed.pixel(17, 5), kBlue);
}

TEST_F(ImageTransformsTest, RotatesClockwiseIntoTheTurnedBox) {
    Context source = Context::bitmap({100, 50});
    source.setFillColor(Color(1, 0, 0));
    source.fillRect({0, 0, 10, 50}); // a red band on the left
    const Image image = source.makeImage();
    // A quarter turn swaps the sides, 100 × 50 to 50 × 100, and carries the band at x < 10 to rows
    // y < 10.
    const Image turned = CS_Extensions::imageRotatedByDegrees(image, 90);
    EXPECT_EQ(turned.size(), (Size{50, 100}));
    EXPECT_EQ(turned.pixel(25, 5), kRed); // the left band is now on top
    EXPECT_EQ(turned.pixel(25, 95), kClear);
    EXPECT_EQ(pixelsOf(CS_Extensions::imageRotatedByRadians(image, std::numbers::pi / 2)), pixelsOf(turned));
    const Image diagonal = CS_Extensions::imageRotatedByDegrees(image, 45);
    // The box of a 45° turn is 100·cos 45° + 50·sin 45° = 150/√2 ≈ 106 wide.
    EXPECT_NEAR(diagonal.size().width, 150 / std::numbers::sqrt2, 1);
    EXPECT_EQ(diagonal.pixel(0, 0), kClear); // corners outside the picture stay transparent
}

TEST_F(ImageTransformsTest, StretchesAndGrows) {
    // Three vertical thirds: red, green, blue.
    const Image thirds = imageFromPixels(Rows(4, {kRed, kRed, kGreen, kGreen, kBlue, kBlue}));
    // Widening six pixels to 20 keeps the colours in their thirds: column 10 lies in the green
    // middle and column 19 is still blue.
    const Image wide = CS_Extensions::imageByLosslessStretchH(thirds, 20);
    EXPECT_EQ(wide.size(), (Size{20, 4}));
    EXPECT_EQ(wide.pixel(0, 1), kRed);
    EXPECT_EQ(wide.pixel(1, 1), kRed);
    EXPECT_EQ(wide.pixel(10, 1), kGreen);
    EXPECT_EQ(wide.pixel(19, 1), kBlue);

    // 4 x 30: rows 0..9 red, 10..19 green, 20..29 blue; grow by 25 with tile height 10 from y = 10.
    Rows rows;
    for (int y = 0; y < 30; ++y)
        rows.push_back(std::vector<uint32_t>(4, y < 10 ? kRed : y < 20 ? kGreen : kBlue));
    const Image tall = imageFromPixels(rows);
    // The 25 extra rows are added only as whole tiles: 25 / 10 gives 2 tiles, so the height is 30
    // + 20 = 50 rather than 55, with the red top and blue bottom kept.
    const Image grown = CS_Extensions::imageByTileStretchVFromYTileHeight(tall, 55, 10, 10);
    EXPECT_EQ(grown.size(), (Size{4, 50}));
    EXPECT_EQ(grown.pixel(1, 9), kRed);
    EXPECT_EQ(grown.pixel(1, 12), kGreen);
    EXPECT_EQ(grown.pixel(1, 49), kBlue);
    // Here the height reaches the 42 asked for exactly; row 15, just past y = 10, comes from the
    // 6-row pattern starting at y = 20, which lies in the blue part.
    const Image patterned =
        CS_Extensions::imageByTileStretchVFromYPatternFromPatternHeight(tall, 42, 10, 20, 6);
    EXPECT_EQ(patterned.size(), (Size{4, 42}));
    EXPECT_EQ(patterned.pixel(1, 15), kBlue); // the pattern rows come from the blue part
    // A tile of no height leaves the height as it was rather than dividing by zero.
    EXPECT_EQ(CS_Extensions::imageByTileStretchVFromYTileHeight(tall, 55, 10, 0).size(), (Size{4, 30}));
}

TEST_F(ImageTransformsTest, ReadsPixelColoursInsideOnly) {
    // Two pixels at scale 2 make a picture 1 point wide and 0.5 high, so point (x, y) reads pixel
    // (2x, 2y): (0.2, 0.2) reads pixel 0 and (0.6, 0) reads pixel 1.
    const Image image = imageFromPixels({{kRed, 0x80008000}}, 2);
    EXPECT_EQ(CS_Extensions::pixelColorAtPoint(image, {0.2, 0.2}), Color(1, 0, 0, 1));
    const Color half = CS_Extensions::pixelColorAtPoint(image, {0.6, 0});
    // Pixel 1 is stored premultiplied as green 0x80 at alpha 0x80, and it reads back
    // unpremultiplied as green 1 at alpha 0.5.
    EXPECT_NEAR(half.green, 1, 0.01);
    EXPECT_NEAR(half.alpha, 0.5, 0.01);
    // Bounds are half-open: x = 1 and y = 0.5 lie just past the 1 × 0.5 points, and a huge
    // coordinate must not wrap into range.
    for (Point outside : {Point{-0.1, 0}, Point{1, 0}, Point{0, 0.5}, Point{1e9, 1e9}})
        EXPECT_EQ(CS_Extensions::pixelColorAtPoint(image, outside), Color::clear());
    EXPECT_EQ(CS_Extensions::pixelColorAtPoint(Image(), {0, 0}), Color::clear());
}

TEST_F(ImageTransformsTest, MakesPlainImagesSeparatorsGreysAndMasks) {
    become("iPhone8,4", 2);
    // At scale 2, 3 × 2 points is 6 × 4 pixels, so (5, 3) is the last pixel; half-transparent blue
    // is stored premultiplied as 0x80000080.
    const Image plain = CS_Extensions::createImage({3, 2}, Color(0, 0, 1, 0.5));
    EXPECT_EQ(plain.scale(), 2);
    EXPECT_TRUE(near(plain.pixel(5, 3), 0x80000080));
    // One point high: two half-point bands of one pixel each at scale 2.
    const Image separator = CS_Extensions::createSeparatorWithSize({2, 1}, Color(1, 0, 0), Color(0, 0, 1));
    // 2 × 1 points at scale 2 is 4 × 2 pixels: the first colour fills the top pixel row and the
    // second colour the bottom one.
    EXPECT_EQ(pixelsOf(separator), (Rows{{kRed, kRed, kRed, kRed}, {kBlue, kBlue, kBlue, kBlue}}));

    const Image colour = imageFromPixels({{kRed, 0x80000080, kClear}}, 1);
    const Image grey = CS_Extensions::convertImageToGrayScale(colour);
    EXPECT_EQ(grey.scale(), 1);
    for (int x = 0; x < 3; ++x) {
        const uint32_t p = grey.pixel(x, 0);
        EXPECT_EQ(p >> 16 & 0xff, p & 0xff) << x;
        EXPECT_EQ(p >> 8 & 0xff, p & 0xff) << x;
        EXPECT_TRUE(near(p >> 24, colour.pixel(x, 0) >> 24, 1)) << x; // keeps its own alpha
    }
    // The source has scale 2 and orientation Down, and the mask keeps both; its single alpha byte
    // reads back in the top byte, so red gives 0xff, the half pixel about 0x80 and clear 0.
    const Image mask =
        CS_Extensions::createMaskFromImage(colour.withScale(2).withOrientation(ImageOrientation::Down));
    EXPECT_EQ(mask.format(), PixelFormat::A8);
    EXPECT_EQ(mask.scale(), 2);
    EXPECT_EQ(mask.orientation(), ImageOrientation::Down);
    EXPECT_EQ(mask.pixel(0, 0), 0xff000000);
    EXPECT_TRUE(near(mask.pixel(1, 0), 0x80000000));
    EXPECT_EQ(mask.pixel(2, 0), 0u);
}

TEST_F(ImageTransformsTest, CropsAtTheScreenScaleAndFromTheBitmapByOrientation) {
    become("iPhone8,4", 2);
    const Image picture = imageFromPixels({{kRed, kGreen, kBlue, kWhite}, {kRed, kGreen, kBlue, kWhite}});
    // At the picture's own scale the crop copies pixels exactly.
    const Image sharp =
        imageFromPixels(Rows(2, {kRed, kRed, kGreen, kGreen, kBlue, kBlue, kWhite, kWhite}), 2);
    // sharp is 8 × 2 pixels, or 4 × 1 points; the rect from x = 1 to 3 covers pixel columns 2 to
    // 5. A picture of another scale comes out 2 points × 2 = 4 pixels wide.
    const Image cut = CS_Extensions::imageInRect(sharp, {1, 0, 2, 1});
    EXPECT_EQ(cut.scale(), 2);
    EXPECT_EQ(pixelsOf(cut), (Rows(2, {kGreen, kGreen, kBlue, kBlue})));
    // A picture of another scale is resampled to the screen's.
    EXPECT_EQ(CS_Extensions::imageInRect(picture, {1, 0, 2, 1}).pixelWidth(), 4);

    // Stored 4 x 2 shown turned clockwise (2 wide, 4 tall): the top displayed point row is stored
    // column 0, red.
    const Image turned = picture.withOrientation(ImageOrientation::Right);
    // The crop keeps orientation Right, so the result is stored as 1 × 2 pixels and displays as 2
    // × 1 points.
    const Image top = CS_Extensions::imageInRect2(turned, {0, 0, 2, 1});
    ASSERT_TRUE(top);
    EXPECT_EQ(top.orientation(), ImageOrientation::Right);
    EXPECT_EQ(top.size(), (Size{2, 1}));
    EXPECT_EQ(pixelsOf(top), (Rows{{kRed}, {kRed}}));
    // At scale 2 the turned picture displays as 1 × 2 points; its bottom half point, y = 1.5 to 2,
    // is stored column 3, which is white.
    const Image bottom = CS_Extensions::imageInRect2(turned.withScale(2), {0, 1.5, 1, 0.5});
    EXPECT_EQ(pixelsOf(bottom), (Rows{{kWhite}, {kWhite}}));
    EXPECT_FALSE(CS_Extensions::imageInRect2(turned, {5, 5, 1, 1}));
}

TEST_F(ImageTransformsTest, GradientFillStaysInItsRectangle) {
    Context context = Context::bitmap({12, 4});
    // The gradient covers only x = 2 to 10; true makes it run from red at the left to blue at the
    // right, and the pixels on either side stay clear.
    fillLinearGradient(context, {2, 0, 8, 4}, Color(1, 0, 0), Color(0, 0, 1), true);
    const Image h = context.makeImage();
    EXPECT_EQ(h.pixel(1, 2), kClear);
    EXPECT_EQ(h.pixel(10, 2), kClear);
    EXPECT_GT(h.pixel(2, 2) >> 16 & 0xff, 0xd0u);
    EXPECT_GT(h.pixel(9, 2) & 0xff, 0xd0u);
    Context vertical = Context::bitmap({2, 10});
    // With false the gradient runs from white at the top to black at the bottom, and every pixel
    // of a row is the same.
    fillLinearGradient(vertical, {0, 0, 2, 10}, Color::white(), Color::black(), false);
    const Image v = vertical.makeImage();
    EXPECT_GT(v.pixel(0, 0) & 0xff, v.pixel(0, 9) & 0xff);
    EXPECT_EQ(v.pixel(0, 5), v.pixel(1, 5));
}
