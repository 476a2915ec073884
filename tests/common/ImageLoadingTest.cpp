#include "DeviceClassFixture.h"

#include "common/CS_Extensions.h"
#include "tests/support/TestSupport.h"
#include "tests/support/Pixels.h"

using namespace testsupport;

namespace {

class ImageLoadingTest : public DeviceClassTest {
protected:
    void SetUp() override {
        DeviceClassTest::SetUp();
        foundation::Paths::setBundleOverride(mBundle.path());
        // Each variant has its own pixel width, so the test sees which file was read.
        solidImage(2, 1, kRed).writePNG(mBundle.file("button_general_2x.png"));
        solidImage(4, 1, kRed).writePNG(mBundle.file("button_general_4x.png"));
        solidImage(2, 1, kGreen).writePNG(mBundle.file("tile_canvas_2x.png"));
        const auto jpeg = solidImage(6, 1, kBlue).jpegData(0.9);
        foundation::writeFileAtomically(mBundle.file("photo_frame_2x.jpg"), foundation::Data(jpeg));
        solidImage(8, 1, kBlue).writePNG(mBundle.file("name.with.dots_2x.png"));
        foundation::writeFileAtomically(mBundle.file("broken_2x.png"), std::string("not a picture"));
    }
    testing_support::TempDir mBundle;
};

} // namespace

TEST_F(ImageLoadingTest, PicksTheVariantAndScaleOfTheDeviceClass) {
    struct Case {
        const char* identifier;
        double screenScale;
        const char* name;
        int pixelWidth; // 0: no image
        double scale;
    } cases[] = {
        {"iPhone8,4", 2, "button_general.png", 2, 2.0}, // phone at scale 2
        {"iPad5,3", 1, "button_general.png", 2, 1.0},   // iPad at scale 1: suffix 2
        {"iPad5,3", 2, "button_general.png", 4, 2.0},   // iPad at scale 2: suffix 4
        {"iPhone8,2", 3, "button_general.png", 4, 3.0}, // 5.5-inch phone: suffix 4 at its scale
        {"iPhone8,1", 2, "button_general.png", 2, 2.0}, // 4.7-inch phone
        {"iPhone8,1", 3, "button_general.png", 0, 0},   // zoomed 4.7-inch phone wants suffix 3
        {"iPhone2,1", 1, "button_general.png", 2, 2.0}, // the oldest phone: suffix 2 at scale 2
        {"iPhone4,1", 1, "button_general.png", 0, 0},   // other scale-1 phones want suffix 1
        {"iPhone8,4", 2, "tile_canvas", 2, 2.0},        // no extension means png
        {"iPhone8,4", 2, "photo_frame.jpg", 6, 2.0},    // other extensions keep their own
        {"iPhone8,4", 2, "name.with.dots.png", 8, 2.0}, // only the last extension is removed
        {"iPhone8,2", 3, "tile_canvas", 0, 0},          // no fallback to another variant
        {"iPhone8,4", 2, "missing.png", 0, 0},          {"iPhone8,4", 2, "broken.png", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.identifier) + " " + c.name + " at " + std::to_string(c.screenScale));
        become(c.identifier, c.screenScale);
        const graphics::Image image = CS_Extensions::loadImageWithName(c.name);
        if (c.pixelWidth == 0) {
            EXPECT_FALSE(image);
            continue;
        }
        ASSERT_TRUE(image);
        EXPECT_EQ(image.pixelWidth(), c.pixelWidth);
        EXPECT_EQ(image.scale(), c.scale);
    }
}

TEST_F(ImageLoadingTest, EveryCallReadsTheFileAgain) {
    become("iPhone8,4", 2);
    EXPECT_EQ(CS_Extensions::imageWithName("button_general.png").pixel(0, 0), kRed);
    solidImage(2, 1, kGreen).writePNG(mBundle.file("button_general_2x.png"));
    EXPECT_EQ(CS_Extensions::imageWithName("button_general.png").pixel(0, 0), kGreen);
    foundation::removeFile(mBundle.file("button_general_2x.png"));
    EXPECT_FALSE(CS_Extensions::imageWithName("button_general.png"));
}
