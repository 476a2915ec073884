// The drawn photo sheet: unreadable files are left out, a tap hands the whole photo over, Cancel
// hands nothing, and the sheet leaves its host either way.
#include "platform/media/PhotoPickerView.h"

#include "platform/graphics/Context.h"
#include "platform/ui/Button.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class PhotoPickerViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        useScreen(ui::Screen({320, 480}, 1));
        for (int i = 0; i < 2; ++i) {
            // Widths are 40 and 50 at scale 1, so the width of the photo handed over tells which
            // file it came from.
            auto context = graphics::Context::bitmap({40.0 + i * 10, 30}, 1);
            context.setFillColor(graphics::Color::rgb255(0, 200, 0));
            context.fillRect({0, 0, 60, 30});
            ASSERT_TRUE(context.makeImage().writePNG(dir.file("p" + std::to_string(i) + ".png")));
        }
        ASSERT_TRUE(foundation::writeFileAtomically(dir.file("broken.jpg"), std::string("no picture")));
    }
    std::shared_ptr<media::PhotoPickerView> sheet() {
        auto view = media::PhotoPickerView::create(
            {0, 0, 320, 480}, {dir.file("p0.png"), dir.file("broken.jpg"), dir.file("p1.png")}, {},
            [this](const graphics::Image& photo) { answers.push_back(photo); });
        window->addSubview(view);
        window->layoutTree();
        return view;
    }
    testing_support::TempDir dir;
    std::vector<graphics::Image> answers;
};

TEST_F(PhotoPickerViewTest, ATapOnAPictureHandsItOverOnce) {
    auto view = sheet();
    // broken.jpg cannot be read and is left out, so the shown list has only the two PNGs.
    ASSERT_EQ(view->shownPaths(), (std::vector<std::string>{dir.file("p0.png"), dir.file("p1.png")}));
    // With the broken file skipped, the second thumbnail is p1, whose width of 50 is checked
    // below.
    auto thumb = view->thumbnails()[1];
    // Converting to the nullptr view gives the point in window coordinates, where the touches are
    // sent.
    auto p = thumb->convertPointToView({10, 10}, nullptr);
    touch(0, ui::TouchPhase::Began, p);
    touch(0, ui::TouchPhase::Ended, p);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].pixelWidth(), 50);
    EXPECT_FALSE(view->superview());
    // Picking again after the sheet has left hands nothing more over.
    view->pick(0);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(PhotoPickerViewTest, CancelHandsNothingOver) {
    auto view = sheet();
    view->cancel();
    ASSERT_EQ(answers.size(), 1u);
    // Cancel's single answer is an empty image, which tests false.
    EXPECT_FALSE(answers[0]);
    EXPECT_FALSE(view->superview());
}

} // namespace
