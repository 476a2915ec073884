/*
 * Tests the nine-patch helpers of CS_Extensions: reading cap and content sizes from the one-pixel
 * marker border, trimming that border, tiling a pattern, and drawing a picture split into corners,
 * edges and centre into a rectangle. Pictures are built pixel by pixel with marked or nested
 * loops, so each expected colour follows from where the markers and colours were placed. The
 * fixture gives new images scale 1, so drawn results are read in pixels equal to points.
 */
#include "DeviceClassFixture.h"

#include "common/CS_Extensions.h"
#include "tests/support/Pixels.h"

using namespace graphics;
using namespace testsupport;

namespace {

// A w x h picture of one colour with a one-pixel border marked (black) over the given runs.
Image marked(int w, int h, double scale, std::pair<int, int> top, std::pair<int, int> left,
             std::pair<int, int> bottom = {0, -1}, std::pair<int, int> right = {0, -1},
             uint32_t fill = kWhite) {
    // Every pixel starts as fill; the border is then cleared and the marker runs are painted over
    // it. Runs are inclusive, and the default {0, -1} starts past its end, so it paints nothing.
    std::vector<std::vector<uint32_t>> rows(size_t(h), std::vector<uint32_t>(size_t(w), fill));
    for (int x = 0; x < w; ++x)
        rows[0][size_t(x)] = rows[size_t(h - 1)][size_t(x)] = kClear;
    for (int y = 0; y < h; ++y)
        rows[size_t(y)][0] = rows[size_t(y)][size_t(w - 1)] = kClear;
    for (int x = top.first; x <= top.second; ++x)
        rows[0][size_t(x)] = 0x40102030; // any colour with some alpha marks
    for (int y = left.first; y <= left.second; ++y)
        rows[size_t(y)][0] = kBlack;
    for (int x = bottom.first; x <= bottom.second; ++x)
        rows[size_t(h - 1)][size_t(x)] = kBlack;
    for (int y = right.first; y <= right.second; ++y)
        rows[size_t(y)][size_t(w - 1)] = kBlack;
    return imageFromPixels(rows, scale);
}

class NinePatchTest : public DeviceClassTest {
protected:
    void SetUp() override {
        DeviceClassTest::SetUp();
        become("iPhone8,4", 1); // new images at scale 1, so points are pixels
    }
};

} // namespace

TEST_F(NinePatchTest, ReadsCapsAndContentInsetsFromTheMarkers) {
    // At scale 2 the interior is pixels 1 to 20. The top run 5 to 15 leaves 4 pixels to its left
    // and 5 to its right, which is 2 and 2.5 points. The left run 7 to 13 leaves 6 pixels above
    // and 7 below, which is 3 and 3.5 points. The list is therefore left, top, right, bottom. With
    // no bottom or right markers, the content sizes are 0.
    const Image image = marked(22, 22, 2, {5, 15}, {7, 13});
    EXPECT_EQ(CS_Extensions::getNinePatchCapSizes(image), (CS_Extensions::SizeList{2, 3, 2.5, 3.5}));
    EXPECT_EQ(CS_Extensions::getNinePatchContentSizes(image), (CS_Extensions::SizeList{0, 0, 0, 0}));
    const Image withContent = marked(12, 10, 1, {3, 8}, {2, 7}, {4, 9}, {3, 5});
    // At scale 1 the bottom run 4 to 9, within interior columns 1 to 10, leaves 3 at the left and
    // 1 at the right; the right run 3 to 5, within rows 1 to 8, leaves 2 above and 3 below.
    EXPECT_EQ(CS_Extensions::getNinePatchContentSizes(withContent), (CS_Extensions::SizeList{3, 2, 1, 3}));
    const Image trimmed = CS_Extensions::imageByTrim1PixelBorder(withContent);
    // Trimming takes one pixel from each side, 12 × 10 down to 10 × 8, and the old pixel (1, 1),
    // white, becomes (0, 0).
    EXPECT_EQ(trimmed.pixelWidth(), 10);
    EXPECT_EQ(trimmed.pixelHeight(), 8);
    EXPECT_EQ(trimmed.pixel(0, 0), kWhite);
}

TEST_F(NinePatchTest, TilingRepeatsWholeCopiesAndCutsTheLast) {
    // Left half red, right half blue: a cut copy shows only red.
    std::vector<std::vector<uint32_t>> rows(10, std::vector<uint32_t>(10, kRed));
    for (auto& row : rows)
        std::fill(row.begin() + 5, row.end(), kBlue);
    Context context = Context::bitmap({25, 10});
    // The 10-pixel tile is placed at x = 0, 10 and 20, and the last copy is cut to 5 pixels, its
    // red half; sampling at x = 2, 7, 12, 17 and 22 gives red, blue, red, blue, red.
    CS_Extensions::drawWithPatternBitmap(context, imageFromPixels(rows), {0, 0, 25, 10});
    const Image result = context.makeImage();
    const uint32_t expected[] = {kRed, kBlue, kRed, kBlue, kRed};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(result.pixel(i * 5 + 2, 5), expected[i]) << i;
    // The same from a rectangle that does not start at the origin.
    Context offset = Context::bitmap({30, 12});
    CS_Extensions::drawWithPatternBitmap(offset, imageFromPixels(rows), {3, 2, 25, 10});
    EXPECT_EQ(offset.makeImage().pixel(2, 5), kClear);
    // Copies start at the rect's own x = 3, so x = 25 lies 22 pixels in, inside the cut red copy,
    // and x = 28 is just past the right edge.
    EXPECT_EQ(offset.makeImage().pixel(3 + 22, 7), kRed);
    EXPECT_EQ(offset.makeImage().pixel(3 + 25, 7), kClear);
}

TEST_F(NinePatchTest, CornersStayWholeEdgesRepeatAndTheRectangleIsWholePoints) {
    // 6 x 6 picture: corners 2 x 2 green, edges blue, centre red; caps 2 all round.
    std::vector<std::vector<uint32_t>> rows(6, std::vector<uint32_t>(6, kBlue));
    for (int y = 2; y < 4; ++y)
        for (int x = 2; x < 4; ++x)
            rows[size_t(y)][size_t(x)] = kRed;
    for (int y : {0, 1, 4, 5})
        for (int x : {0, 1, 4, 5})
            rows[size_t(y)][size_t(x)] = kGreen;
    const Image picture = imageFromPixels(rows);
    // With 2-point caps, each 2 × 2 green corner is drawn whole at the corners of the 100 × 50
    // result, so columns 98 and 99 and rows 48 and 49 are green there; the edges between are blue
    // and the middle red.
    const Image drawn = CS_Extensions::createBitmapFromBitmap(picture, {2.9f, 2, 2, 2}, {100.7, 50.2});
    ASSERT_TRUE(drawn);
    // The caps are taken as whole points (2.9 -> 2); the rectangle as 100 x 50.
    for (auto [x, y, colour] : std::initializer_list<std::tuple<int, int, uint32_t>>{{0, 0, kGreen},
                                                                                     {1, 1, kGreen},
                                                                                     {2, 0, kBlue},
                                                                                     {97, 1, kBlue},
                                                                                     {98, 0, kGreen},
                                                                                     {99, 49, kGreen},
                                                                                     {98, 48, kGreen},
                                                                                     {0, 48, kGreen},
                                                                                     {50, 25, kRed},
                                                                                     {1, 25, kBlue},
                                                                                     {99, 25, kBlue},
                                                                                     {50, 49, kBlue}}) {
        EXPECT_EQ(drawn.pixel(x, y), colour) << x << "," << y;
    }
    // Pixels past the rounded-down 100 × 50 size read clear.
    EXPECT_EQ(drawn.pixel(100, 25), kClear);
    EXPECT_EQ(drawn.pixel(50, 50), kClear);
}

TEST_F(NinePatchTest, MarkedImagesDrawFromTheirOwnMarkers) {
    const Image image = marked(8, 8, 1, {3, 4}, {3, 4}, {0, -1}, {0, -1}, kBlue);
    // The markers give caps around pixels 3 and 4; the result's corners are blue, so the cleared
    // and black border pixels do not come through.
    const Image drawn = CS_Extensions::createBitmapFrom9PatchBitmap(image, {20, 12});
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn.size(), (Size{20, 12}));
    EXPECT_EQ(drawn.pixel(0, 0), kBlue); // no marker pixel comes through
    EXPECT_EQ(drawn.pixel(19, 11), kBlue);
    // An empty picture gives an image whose first pixel reads 0.
    EXPECT_FALSE(CS_Extensions::createBitmapFrom9PatchBitmap(Image(), {20, 12}).pixel(0, 0));
    Context context = Context::bitmap({4, 4});
    CS_Extensions::drawWith9PatchBitmapInRect(context, Image(), {0, 0, 4, 4}); // nothing to draw
}

// Without markers every piece but the centre has no size: the drawing ends and the centre tiles the
// whole picture over the rectangle.
TEST_F(NinePatchTest, AnImageWithoutMarkersTilesItsPicture) {
    const Image unmarked = marked(6, 6, 1, {0, -1}, {0, -1}, {0, -1}, {0, -1}, kRed);
    EXPECT_EQ(CS_Extensions::getNinePatchCapSizes(unmarked), (CS_Extensions::SizeList{0, 0, 0, 0}));
    // marked clears the border even with no runs, yet all 10 × 9 result pixels are red: the border
    // is dropped and the red interior repeats.
    const Image drawn = CS_Extensions::createBitmapFrom9PatchBitmap(unmarked, {10, 9});
    ASSERT_TRUE(drawn);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(drawn.pixel(x, y), kRed) << x << "," << y;
    // Pieces of no size or of negative size (caps larger than the picture) draw nothing.
    Context context = Context::bitmap({10, 10});
    CS_Extensions::drawWithPatternBitmap(context, Image(), {0, 0, 10, 10});
    CS_Extensions::drawWith9PatchBitmapCapSizesInRect(context, solidImage(4, 4, kRed), {8, 8, 8, 8},
                                                      {0, 0, 10, 10});
    CS_Extensions::drawWith9PatchBitmapCapSizesInRect(context, solidImage(4, 4, kRed), {-3, 0, 0, 0},
                                                      {0, 0, 10, 10});
}
