// Where the square photo is cut from a still and from a gallery photo.
#include "tools/decibel/camera/CameraStillGeometry.h"

#include <gtest/gtest.h>

namespace {

using graphics::Rect;

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

TEST(CameraStillGeometryTest, TheSquareIsWhatThePreviewShowedThroughTheAspectFill) {
    struct Case {
        const char* name;
        graphics::Size still;
        Rect preview;
        Rect window;
        Rect expected;
    };
    const Case cases[] = {
        // A still of the preview's own aspect: a plain scale by 2.
        {"same aspect", {750, 1334}, {0, 0, 375, 667}, {0, 100, 375, 375}, {0, 200, 750, 750}},
        // A landscape still fills the portrait preview by its height: its sides are cut off.
        {"landscape still", {1280, 720}, {0, 0, 375, 667}, {0, 100, 375, 375},
         {(1280 - 375 * 720.0 / 667) / 2, 100 * 720.0 / 667, 375 * 720.0 / 667, 375 * 720.0 / 667}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(CameraStillGeometry::squareCropRect(c.still, c.preview, c.window), c.expected);
    }
}

TEST(CameraStillGeometryTest, TheSquareStaysInsideTheStill) {
    // A window reaching below the picture is moved up, and a window larger than the picture shrinks.
    Rect low = CameraStillGeometry::squareCropRect({400, 400}, {0, 0, 100, 100}, {0, 80, 100, 100});
    expectRect(low, {0, 0, 400, 400});
    Rect side = CameraStillGeometry::squareCropRect({300, 600}, {0, 0, 100, 100}, {-20, 0, 100, 100});
    EXPECT_GE(side.x(), 0);
    EXPECT_LE(side.maxX(), 300);
    EXPECT_LE(side.maxY(), 600);
    EXPECT_TRUE(CameraStillGeometry::squareCropRect({0, 0}, {0, 0, 1, 1}, {0, 0, 1, 1}).size.width == 0);
}

TEST(CameraStillGeometryTest, EditorGeometryFollowsThePhotosShorterSide) {
    // A square photo counts as landscape: S x S, offset 0.
    auto square = CameraStillGeometry::editorGeometry({320, 568}, {640, 640});
    EXPECT_EQ(square.side, 320);
    EXPECT_EQ(square.imageSize, (graphics::Size{320, 320}));
    EXPECT_DOUBLE_EQ(square.maximumZoom, 2);

    auto portrait = CameraStillGeometry::editorGeometry({320.7, 568}, {1000, 2000});
    EXPECT_EQ(portrait.side, 320);
    EXPECT_EQ(portrait.imageSize, (graphics::Size{320, 640}));
    EXPECT_DOUBLE_EQ(portrait.maximumZoom, 1000.0 / 320);

    auto landscape = CameraStillGeometry::editorGeometry({320, 568}, {1000, 500});
    EXPECT_EQ(landscape.imageSize, (graphics::Size{640, 320}));

    // A photo smaller than the square: the zoom never goes below 1.
    auto small = CameraStillGeometry::editorGeometry({320, 568}, {100, 80});
    EXPECT_DOUBLE_EQ(small.maximumZoom, 1);
}

TEST(CameraStillGeometryTest, EditorCropAtZoomOneAndZoomedIn) {
    graphics::Size photo{1000, 2000};
    auto g = CameraStillGeometry::editorGeometry({320, 568}, photo);
    const double r = 1000.0 / 320;
    // At zoom 1 the crop is the photo's width, starting at the offset times r.
    expectRect(CameraStillGeometry::editorCropRect(g, photo, 320, {0, 160}, 1), {0, 160 * r, 1000, 1000});
    // At the maximum zoom one point is one unit.
    expectRect(CameraStillGeometry::editorCropRect(g, photo, 320, {100, 200}, g.maximumZoom), {100, 200, 320, 320});
    // An offset past the photo (a bounce) is kept inside it.
    Rect past = CameraStillGeometry::editorCropRect(g, photo, 320, {-30, 400}, 1);
    EXPECT_EQ(past.x(), 0);
    EXPECT_LE(past.maxY(), 2000);
    // A small photo: the crop is at most the photo's shorter side.
    graphics::Size small{100, 80};
    auto gs = CameraStillGeometry::editorGeometry({320, 568}, small);
    Rect cut = CameraStillGeometry::editorCropRect(gs, small, 320, {0, 0}, 1);
    EXPECT_LE(cut.width(), 80);
    EXPECT_LE(cut.maxX(), 100);
}

} // namespace
