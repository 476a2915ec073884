// The pixel comparisons the screen tests rest on: they skip rows two drawings agree on byte for byte,
// and must still find a single pixel that differs anywhere in a row, and nothing outside the area.
#include <gtest/gtest.h>

#include "tests/support/FreshRepaint.h"
#include "tests/support/Pixels.h"

namespace {

using graphics::Rect;

struct OnePixelApart {
    int x, y;
};

graphics::Image greyPicture(int w, int h) {
    std::vector<std::vector<uint32_t>> rows(std::size_t(h),
                                            std::vector<uint32_t>(std::size_t(w), 0xff404040));
    return testsupport::imageFromPixels(rows);
}

graphics::Image withPixel(int w, int h, int x, int y, uint32_t argb) {
    graphics::Image image = greyPicture(w, h);
    auto rows = testsupport::pixelsOf(image);
    rows[std::size_t(y)][std::size_t(x)] = argb;
    return testsupport::imageFromPixels(rows);
}

TEST(PixelComparison, APixelApartIsFoundWhereverItLiesInItsRow) {
    constexpr int w = 37, h = 5;
    for (const OnePixelApart at : {OnePixelApart{0, 0}, {18, 2}, {36, 2}, {36, 4}, {0, 4}}) {
        SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
        const graphics::Image plain = greyPicture(w, h), marked = withPixel(w, h, at.x, at.y, 0xff40404b);
        EXPECT_EQ(testsupport::largestDifference(plain, marked, Rect(0, 0, w, h)), 11);
        // An area reaching past the pictures' edges finds it too; one beside it does not.
        EXPECT_EQ(testsupport::largestDifference(plain, marked, Rect(-3, -2, w + 6, h + 4)), 11);
        EXPECT_EQ(
            testsupport::largestDifference(plain, marked, Rect(at.x ? 0 : 1, 0, at.x ? at.x : w - 1, h)), 0);
        EXPECT_EQ(testsupport::neighbourhoodDifference(plain, marked), 11);
        EXPECT_EQ(testsupport::neighbourhoodDifference(marked, plain), 11);
    }
}

TEST(PixelComparison, APixelMovedByOneMatchesWithinItsNeighbourhood) {
    const graphics::Image left = withPixel(9, 3, 4, 1, 0xffffffff), right = withPixel(9, 3, 5, 1, 0xffffffff);
    EXPECT_EQ(testsupport::neighbourhoodDifference(left, right), 0xff - 0x40);
    EXPECT_EQ(testsupport::neighbourhoodDifference(left, right, 1), 0);
}

} // namespace
