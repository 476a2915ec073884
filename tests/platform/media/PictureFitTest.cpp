/*
 * Checks media::fitPicture against a table. Each case gives a picture's size and pixel aspect, a
 * view's size, and the expected crop from each edge with the output size.
 */
#include "platform/media/PictureFit.h"

#include <gtest/gtest.h>

namespace {

// The camera's picture is cut to the view's shape around its centre and scaled down to the view's
// pixels, never up.
TEST(PictureFitTest, KeepsTheCentreInTheViewsShapeAtNoMoreThanItsPixels) {
    // fit lists left, right, top and bottom crops, then output width and height, in the order they
    // are compared below.
    struct Case {
        const char* what;
        int width, height;
        double pixelAspect;
        int viewWidth, viewHeight;
        media::PictureFit fit;
    };
    // For example, 1280×720 into 375×667 keeps a width of 720·375/667 ≈ 405, so 875 is cut with
    // 437 on the left and 438 on the right. Wide pixels make 720 stored columns show as 768, and
    // 3:4 of 576 is 432 shown or 405 stored, cutting 157 and 158.
    const Case cases[] = {
        {"720p in a portrait window", 1280, 720, 1, 375, 667, {437, 438, 0, 0, 375, 667}},
        {"720p in a view taller than it", 1280, 720, 1, 750, 1334, {437, 438, 0, 0, 405, 720}},
        {"a portrait camera in a wide view", 480, 640, 1, 400, 100, {0, 0, 260, 260, 400, 100}},
        {"the same shape, larger", 640, 480, 1, 320, 240, {0, 0, 0, 0, 320, 240}},
        {"the same shape and size", 320, 240, 1, 320, 240, {0, 0, 0, 0, 320, 240}},
        {"wide pixels", 720, 576, 16.0 / 15, 300, 400, {157, 158, 0, 0, 300, 400}},
        {"no view size yet", 1280, 720, 1, 0, 0, {0, 0, 0, 0, 1280, 720}},
        {"a picture of no size", 0, 0, 1, 375, 667, {0, 0, 0, 0, 1, 1}},
    };
    // A failing field reports which case it was by its description.
    for (const auto& c : cases) {
        const media::PictureFit fit =
            media::fitPicture(c.width, c.height, c.pixelAspect, c.viewWidth, c.viewHeight);
        EXPECT_EQ(fit.left, c.fit.left) << c.what;
        EXPECT_EQ(fit.right, c.fit.right) << c.what;
        EXPECT_EQ(fit.top, c.fit.top) << c.what;
        EXPECT_EQ(fit.bottom, c.fit.bottom) << c.what;
        EXPECT_EQ(fit.width, c.fit.width) << c.what;
        EXPECT_EQ(fit.height, c.fit.height) << c.what;
    }
}

} // namespace
