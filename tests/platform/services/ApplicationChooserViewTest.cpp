// The drawn "open in" menu on the screens of the four device classes: its rows on the white sheet,
// the one answer it gives whatever the fingers do next, and a picture of it
// (open-in-<width>x<height>.png in the build folder).
#include "platform/services/ApplicationChooserView.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/Pixels.h"

namespace {

// Runs each test once on every screen listed in the instantiation below.
class ApplicationChooserViewTest : public uitest::UiTest, public ::testing::WithParamInterface<ui::Screen> {
protected:
    // The background colour shows through the dimmed part in the picture; each index the menu
    // answers is recorded, and the loop steps to time 0 before the rows are measured.
    std::shared_ptr<services::ApplicationChooserView> open(std::vector<std::string> names) {
        window->setBackgroundColor(graphics::Color::rgb255(96, 82, 116));
        auto menu = services::ApplicationChooserView::create(window->bounds(), std::move(names),
                                                             [this](int index) { answers.push_back(index); });
        window->addSubview(menu);
        stepTo(0);
        return menu;
    }
    void tap(graphics::Point p) {
        // Every tap uses a new finger id, so no touch continues an earlier one.
        ++finger;
        touch(finger, ui::TouchPhase::Began, p);
        touch(finger, ui::TouchPhase::Ended, p);
    }
    std::vector<int> answers;
    int finger = 0;
};

TEST_P(ApplicationChooserViewTest, RowsSitOnTheSheetAndOnlyTheFirstAnswerCounts) {
    useScreen(GetParam());
    auto menu = open({"Image Viewer", "Photo Editor", "Drawing"});
    const graphics::Rect sheet = menu->sheetFrame();
    // The sheet must reach the bottom of the window exactly.
    EXPECT_EQ(sheet.maxY(), window->bounds().height());
    // Row -1 is the cancel row; it and the three application rows must all lie on the sheet.
    for (int i = -1; i < 3; ++i)
        EXPECT_TRUE(sheet.contains(menu->rowFrame(i).center())) << i;
    // The last application row must end above the cancel row.
    EXPECT_LT(menu->rowFrame(2).maxY(), menu->rowFrame(-1).minY());
    window->render();
    const std::string file = std::string(METROVA_TEST_BINARY_DIR) + "/open-in-" +
                             std::to_string(int(window->bounds().width())) + "x" +
                             std::to_string(int(window->bounds().height())) + ".png";
    ASSERT_TRUE(window->snapshot().writePNG(file)) << file;

    // Row 1 gives the only answer; the later taps on cancel and on the dimmed corner must add
    // nothing.
    tap(menu->rowFrame(1).center());
    tap(menu->rowFrame(-1).center());
    tap({5, 5});
    EXPECT_EQ(answers, std::vector<int>{1});
}

TEST_P(ApplicationChooserViewTest, CancelAndTheDimmedPartBothCancel) {
    useScreen(GetParam());
    auto menu = open({"Image Viewer"});
    // A tap halfway down the dimmed area above the sheet must cancel.
    tap({10, menu->sheetFrame().minY() / 2});
    EXPECT_EQ(answers, std::vector<int>{-1});
    answers.clear();
    // A new menu is opened, so the cancel row is tested on one that has not answered yet.
    menu->removeFromSuperview();
    menu = open({"Image Viewer"});
    tap(menu->rowFrame(-1).center());
    EXPECT_EQ(answers, std::vector<int>{-1});
}

INSTANTIATE_TEST_SUITE_P(Screens, ApplicationChooserViewTest,
                         ::testing::Values(ui::Screen({320, 568}, 2), ui::Screen({375, 667}, 2),
                                           ui::Screen({414, 736}, 3), ui::Screen({768, 1024}, 2)));

} // namespace
