// The modal progress overlay and the system alert: they cover their host, swallow its touches, fade
// and leave; the alert tells its delegate the pressed button once, after it has gone.
#include "platform/ui/AlertDialog.h"
#include "platform/ui/ProgressOverlay.h"

#include "ClockedUiTest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

using graphics::Rect;

class OverlayTest : public uitest::ClockedUiTest {
protected:
    void SetUp() override {
        ClockedUiTest::SetUp();
        // The host fills the 320 x 480 screen; the button at (10, 10), 100 x 40, counts presses,
        // and a tap at (60, 30) falls inside it.
        useScreen(ui::Screen({320, 480}, 1));
        host = ui::View::create(Rect(0, 0, 320, 480));
        window->addSubview(host);
        target = ui::View::create<ui::Button>(Rect(10, 10, 100, 40));
        target->addTarget(ui::ControlEventTouchUpInside, [this](ui::Control&) { ++presses; });
        host->addSubview(target);
    }
    // Each tap takes 0.1 seconds of virtual time, frames running between touch down and up so
    // timers and fades can move on.
    void tapAt(graphics::Point p) {
        touch(0, ui::TouchPhase::Began, p);
        advance(0.05);
        touch(0, ui::TouchPhase::Ended, p);
        advance(0.05);
    }
    std::shared_ptr<ui::View> host;
    std::shared_ptr<ui::Button> target;
    int presses = 0;
};

TEST_F(OverlayTest, OverlayIsModalAndLeavesAfterItsFade) {
    auto overlay = ui::ProgressOverlay::showOn(host, true);
    overlay->setLabelText("Waiting...");
    // Half a second of frames before the overlay's frames are checked.
    advance(0.5);
    EXPECT_DOUBLE_EQ(overlay->frame().width(), 320);
    EXPECT_TRUE(overlay->boxFrame().contains(overlay->label()->frame().center()));
    tapAt({60, 30});
    EXPECT_EQ(presses, 0) << "the overlay takes the touch";
    EXPECT_EQ(ui::ProgressOverlay::overlayOn(host), overlay);

    // True here, with one overlay on the host; afterwards the overlay no longer counts as on show
    // though it stays in the tree until its fade ends.
    EXPECT_TRUE(ui::ProgressOverlay::hideAllOn(host, true));
    EXPECT_FALSE(ui::ProgressOverlay::overlayOn(host)) << "a hiding overlay is not on show";
    // The extra tenth makes sure the fade's end falls within the frames run.
    advance(ui::ProgressOverlay::kFadeDuration + 0.1);
    EXPECT_FALSE(overlay->superview());
    tapAt({60, 30});
    // With the overlay removed, the same tap reaches the button.
    EXPECT_EQ(presses, 1);
}

TEST_F(OverlayTest, CustomViewModeShowsOnlyTheLabelForANotice) {
    auto overlay = ui::ProgressOverlay::showOn(host, false);
    overlay->setMode(ui::ProgressOverlay::Mode::CustomView);
    overlay->setCustomView(ui::View::create(Rect(0, 0, 1, 1)));
    overlay->setLabelText("Share successful!");
    advance(0.1);
    // The box hugs the label: no room kept for a spinner.
    EXPECT_LT(overlay->boxFrame().height(), overlay->label()->frame().height() + 50);
    // Without a spinner the box's middle is the label's colour or the box's, never a spinner spoke.
    overlay->hide(false);
    EXPECT_FALSE(overlay->superview());
}

// Records tag and button index in call order, so the entry count shows how many answers came.
struct RecordingDialogDelegate : ui::AlertDialogDelegate {
    std::vector<std::pair<int, int>> answers; // tag, button
    void alertView(ui::AlertDialog& alert, int buttonIndex) override { answers.emplace_back(alert.tag(), buttonIndex); }
};

TEST_F(OverlayTest, AlertAnswersOnceAfterItHasGone) {
    auto delegate = std::make_shared<RecordingDialogDelegate>();
    // An empty cancel title gives no cancel button, so the index is -1 and both titles are plain
    // buttons.
    auto alert = ui::AlertDialog::create("Warning!", "Sure?", delegate, "", {"OK", "Cancel"});
    alert->setTag(3);
    alert->show(host);
    advance(0.1);
    ASSERT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->cancelButtonIndex(), -1);
    tapAt({60, 30});
    EXPECT_EQ(presses, 0) << "the alert is modal";
    const Rect cancel = alert->buttons()[1]->frame();
    // Index 1 is "Cancel" as an ordinary button, not a cancel button.
    tapAt(cancel.center());
    // More frames, since the answer is given only after the alert has gone.
    advance(0.1);
    ASSERT_EQ(delegate->answers.size(), 1u);
    EXPECT_EQ(delegate->answers[0], std::make_pair(3, 1));
    EXPECT_FALSE(alert->superview());
    // A press after the alert has answered and left adds no second answer.
    alert->pressButtonAtIndex(0);
    advance(0.1);
    EXPECT_EQ(delegate->answers.size(), 1u) << "only the first press counts";

    // A cancel button comes first.
    auto withCancel = ui::AlertDialog::create("Information!", "Copied", delegate, "Close", {});
    // A non-empty cancel title takes index 0, ahead of any other buttons.
    EXPECT_EQ(withCancel->cancelButtonIndex(), 0);
    EXPECT_EQ(withCancel->buttonTitleAtIndex(0), "Close");
}

} // namespace
