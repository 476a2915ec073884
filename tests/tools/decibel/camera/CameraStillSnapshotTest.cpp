// The crop editor and the drawn photo sheet on each device class, written to the build folder
// (crop-editor-<device>.png, photo-sheet-<device>.png) for a person to look at; the checks are the
// few that a misplaced window or a missing button would fail.
#include "platform/graphics/Context.h"
#include "platform/media/PhotoPickerView.h"
#include "platform/ui/Button.h"
#include "tests/common/PopupKitFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/decibel/camera/ImageEditorView.h"

#include <gtest/gtest.h>

namespace {

// A landscape scene: sky, a sun and ground, so that a crop shows where it is.
graphics::Image scene(double w, double h) {
    auto context = graphics::Context::bitmap({w, h}, 1);
    context.drawLinearGradient({{0, graphics::Color::rgb255(70, 130, 200)}, {1, graphics::Color::rgb255(200, 220, 240)}},
                               {0, 0}, {0, h * 0.6});
    context.setFillColor(graphics::Color::rgb255(250, 200, 60));
    context.fillEllipseInRect({w * 0.6, h * 0.12, h * 0.2, h * 0.2});
    context.setFillColor(graphics::Color::rgb255(60, 130, 60));
    context.fillRect({0, h * 0.6, w, h * 0.4});
    return context.makeImage();
}

class CameraStillSnapshotTest : public PopupKitTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        PopupKitTest::SetUp();
        useDevice(GetParam());
    }
    void write(const std::string& name) {
        advance(0.5);
        window->render();
        const std::string file = std::string(METROVA_TEST_BINARY_DIR) + "/" + name + "-" + GetParam() + ".png";
        ASSERT_TRUE(window->snapshot().writePNG(file)) << file;
    }
};

TEST_P(CameraStillSnapshotTest, CropEditor) {
    auto editor = ImageEditorView::initWithFrameAndImage(root->bounds(), scene(1600, 1200));
    root->addSubview(editor);
    write("crop-editor");
    const graphics::Rect square = editor->scrollView()->frame();
    EXPECT_EQ(square.width(), std::trunc(root->bounds().width()));
    EXPECT_NEAR(square.midY(), root->bounds().midY(), 1);
    EXPECT_GT(editor->cancelButton()->frame().height(), 30);
    EXPECT_EQ(editor->chooseButton()->frame().maxX(), root->bounds().width());
    // Inside the square the photo is bright; the band above it is dimmed.
    uint32_t inside = pixelAt({square.midX() - square.width() / 3, square.minY() + 4});
    uint32_t band = pixelAt({square.midX() - square.width() / 3, square.minY() - 6});
    EXPECT_GT(inside & 0xff, (band & 0xff) + 40);
}

TEST_P(CameraStillSnapshotTest, PhotoSheet) {
    testing_support::TempDir dir;
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i) {
        std::string path = dir.file("photo" + std::to_string(i) + ".png");
        ASSERT_TRUE(scene(160 + 40 * i, 120).writePNG(path));
        paths.push_back(path);
    }
    auto sheet = media::PhotoPickerView::create(root->bounds(), paths, {}, [](const graphics::Image&) {});
    root->addSubview(sheet);
    write("photo-sheet");
    ASSERT_EQ(sheet->thumbnails().size(), 5u);
    EXPECT_NEAR(sheet->thumbnails()[2]->frame().maxX(), root->bounds().width() - 2, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(DeviceClasses, CameraStillSnapshotTest,
                         ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));

} // namespace
