/*
 * Tests the Image type by round-tripping pixels through PNG and JPEG encoding and decoding. They
 * check that unreadable or missing input yields a null image, and that sub-images copy and clip
 * stored pixels. They also check that out-of-range pixel reads are transparent, and that drawing
 * through a Context turns the picture by its orientation. Fixtures come from imageFromPixels,
 * whose rows are listed top to bottom.
 */
#include "platform/graphics/Image.h"

#include "platform/graphics/Context.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

using namespace graphics;
using namespace testsupport;

namespace {

// 2 x 3 pixels, every one different, with one half-transparent pixel.
Image sampleImage() {
    // The third row's first pixel is the half-transparent one, so PNG must keep alpha as well as
    // colour.
    return imageFromPixels({{kRed, kGreen}, {kBlue, kWhite}, {0x80400000, kBlack}});
}

} // namespace

TEST(Image, PNGKeepsEveryPixelIncludingAlpha) {
    const Image original = sampleImage();
    const std::vector<uint8_t> png = original.pngData();
    const Image decoded = Image::decode(png, 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.scale(), 2);
    // Size is in points: 2 x 3 pixels at scale 2 gives 1 x 1.5.
    EXPECT_EQ(decoded.size(), (Size{1, 1.5}));
    EXPECT_EQ(pixelsOf(decoded), pixelsOf(original));
}

TEST(Image, JPEGKeepsColoursApproximately) {
    const Image original = solidImage(16, 16, 0xff3366cc);
    const Image decoded = Image::decode(original.jpegData(0.9));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.pixelWidth(), 16);
    // JPEG is lossy, so the centre pixel only has to fall within a tolerance of 6 of the source
    // colour.
    EXPECT_TRUE(near(decoded.pixel(8, 8), 0xff3366cc, 6)) << hex(decoded.pixel(8, 8));
    // A lower quality gives a smaller file of the same picture.
    const Image busy = imageFromPixels({{kRed, kGreen, kBlue, kWhite}, {kBlack, kWhite, kRed, kGreen}});
    // A busy pattern is used because a solid colour could compress to about the same size at any
    // quality.
    EXPECT_LT(busy.jpegData(0.1).size(), busy.jpegData(1.0).size());
}

TEST(Image, UnreadableDataGivesNoImage) {
    const std::vector<uint8_t> png = sampleImage().pngData();
    const std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));
    // Only the JPEG start-of-image marker and the start of an APP0 segment, with no picture data
    // after them.
    const std::vector<uint8_t> jpegHeaderOnly = {0xff, 0xd8, 0xff, 0xe0, 0, 0x10};
    // A PNG header that claims a picture far too large to hold.
    std::vector<uint8_t> huge = png;
    // Bytes 16 and 20 are the first bytes of the PNG header's width and height fields, so both
    // dimensions become enormous.
    huge[16] = huge[20] = 0x7f;
    for (const auto& bytes :
         {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3}, truncated, jpegHeaderOnly, huge})
        EXPECT_FALSE(Image::decode(bytes));
    EXPECT_FALSE(Image::fromFile("/nonexistent/picture.png"));
    EXPECT_TRUE(Image().pngData().empty());
    EXPECT_EQ(Image().size(), (Size{0, 0}));
}

TEST(Image, SubImageCopiesAndClipsToTheBitmap) {
    const Image image = sampleImage().withScale(2).withOrientation(ImageOrientation::Down);
    // The rectangle is in stored bitmap pixels, ignoring scale and orientation, and is clipped to
    // 2 x 3: x 1..2, y 1..3 leaves column 1, rows 1 and 2.
    const Image cut = image.subImage({1, 1, 5, 5});
    ASSERT_TRUE(cut);
    EXPECT_EQ(pixelsOf(cut), (std::vector<std::vector<uint32_t>>{{kWhite}, {kBlack}}));
    EXPECT_EQ(cut.scale(), 2);
    EXPECT_EQ(cut.orientation(), ImageOrientation::Down);
    // Starting at x 2 misses the bitmap entirely, so the result is null rather than empty.
    EXPECT_FALSE(image.subImage({2, 0, 1, 1}));
    EXPECT_FALSE(image.subImage({-3, 0, 2, 2}));
}

TEST(Image, PixelsOutsideAreTransparent) {
    const Image image = sampleImage();
    // Each read falls just past one edge.
    EXPECT_EQ(image.pixel(-1, 0), 0u);
    EXPECT_EQ(image.pixel(2, 0), 0u);
    EXPECT_EQ(image.pixel(0, 3), 0u);
    EXPECT_EQ(Image().pixel(0, 0), 0u);
}

// Drawing an oriented image shows the stored pixels turned as the orientation says.
TEST(Image, OrientationTurnsTheDisplayedPicture) {
    // Stored: R G / B W (2 x 2) plus a third column so the turns are told apart from mirrors.
    const Image stored = imageFromPixels({{kRed, kGreen, kBlack}, {kBlue, kWhite, kBlack}});
    struct Case {
        ImageOrientation orientation;
        std::vector<std::vector<uint32_t>> shown;
    } cases[] = {
        {ImageOrientation::Up, {{kRed, kGreen, kBlack}, {kBlue, kWhite, kBlack}}},
        {ImageOrientation::Down, {{kBlack, kWhite, kBlue}, {kBlack, kGreen, kRed}}},
        {ImageOrientation::UpMirrored, {{kBlack, kGreen, kRed}, {kBlack, kWhite, kBlue}}},
        {ImageOrientation::DownMirrored, {{kBlue, kWhite, kBlack}, {kRed, kGreen, kBlack}}},
        {ImageOrientation::Right, {{kBlue, kRed}, {kWhite, kGreen}, {kBlack, kBlack}}},
        {ImageOrientation::Left, {{kBlack, kBlack}, {kGreen, kWhite}, {kRed, kBlue}}},
        {ImageOrientation::RightMirrored, {{kRed, kBlue}, {kGreen, kWhite}, {kBlack, kBlack}}},
        {ImageOrientation::LeftMirrored, {{kBlack, kBlack}, {kWhite, kGreen}, {kBlue, kRed}}},
    };
    for (const Case& c : cases) {
        const Image oriented = stored.withOrientation(c.orientation);
        // The canvas takes the oriented size, so Right and Left draw into a 2 x 3 canvas with
        // three rows of two.
        Context context = Context::bitmap(oriented.size());
        context.drawImage(oriented, Point{0, 0});
        EXPECT_EQ(pixelsOf(context.makeImage()), c.shown) << int(c.orientation);
    }
}

TEST(Image, AlphaOnlyImagesReadAsBlackOfThatAlpha) {
    // An alpha-only bitmap, two pixels wide, with only the left pixel filled.
    Context mask = Context::bitmap({2, 1}, 1, PixelFormat::A8);
    mask.setFillColor(Color::white(0.5));
    mask.fillRect({0, 0, 1, 1});
    const Image alpha = mask.makeImage();
    EXPECT_EQ(alpha.format(), PixelFormat::A8);
    EXPECT_TRUE(near(alpha.pixel(0, 0), 0x80000000));
    EXPECT_EQ(alpha.pixel(1, 0), 0u);
    // Converting to ARGB keeps the same black at half alpha.
    EXPECT_TRUE(near(alpha.toARGB().pixel(0, 0), 0x80000000));
    EXPECT_FALSE(Image::decode(alpha.pngData()).isNull());
}
