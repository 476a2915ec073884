// The camera mode's still flow on its own, given a screen of plain views and hooks that record what
// the flow asks of the screen: a capture that brings no still gives the live picture back (nothing
// stays frozen, the capture button works again, the overlay goes), and a result that lands after the
// screen has ended changes nothing.
#include "tools/decibel/camera/CameraStillFlow.h"

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "tests/platform/ui/ClockedUiTest.h"
#include "tools/decibel/camera/CaptureSessionManager.h"

namespace {

// Builds a 320 by 568 screen holding a 320-point window view at y 100 and a 60-point button at y
// 420 below it; the flow reaches these only through the hooks given in makeFlow, so the test sees
// every screen change it asks for.
class CameraStillFlowTest : public uitest::ClockedUiTest {
protected:
    void SetUp() override {
        ClockedUiTest::SetUp();
        useScreen(ui::Screen({320, 568}, 1));
        mScreenView = ui::View::create({0, 0, 320, 568});
        window->addSubview(mScreenView);
        mWindowView = ui::View::create({0, 100, 320, 320});
        mScreenView->addSubview(mWindowView);
        mButton = ui::View::create<ui::Button>({0, 420, 60, 60});
        mScreenView->addSubview(mButton);
    }
    void TearDown() override {
        // The flow goes first, then the views it was handed, all before the clocked base tears
        // down the window they hang from.
        mFlow.reset();
        mScreenView.reset();
        ClockedUiTest::TearDown();
    }
    // A flow whose camera has taken nothing.
    void makeFlow() {
        CameraStillFlow::Screen screen;
        screen.view = [this] { return mScreenView; };
        screen.window = [this] { return mWindowView; };
        screen.captureButton = [this] { return mButton; };
        // A null manager means the camera never holds a still, so every result below is a capture
        // that brings no picture.
        screen.camera = [] { return std::shared_ptr<CaptureSessionManager>(); };
        // The first reading, 67, is what the stamp's current level must show after captureStates.
        screen.liveLevels = [] { return CameraReadouts{67, 60, 71, 80}; };
        screen.timeText = [] { return std::string("Paris, 10:15 AM"); };
        screen.dateText = [] { return std::string("Thursday, January 1, 2026"); };
        // Records both the frozen state, checked after the result, and the call's place in the
        // order compared against each case.
        screen.setFrozen = [this](bool frozen) {
            mFrozen = frozen;
            mCalls.push_back(frozen ? "freeze" : "unfreeze");
        };
        screen.setHUDText = [this](const std::string& text) { mCalls.push_back("text " + text); };
        screen.hideHUD = [this] { mCalls.push_back("done"); };
        screen.removeHUD = [this] { mCalls.push_back("remove"); };
        screen.showShareMode = [this] { mCalls.push_back("share mode"); };
        screen.showCaptureMode = [this] { mCalls.push_back("capture mode"); };
        mFlow = CameraStillFlow::create(std::move(screen));
    }

    std::shared_ptr<ui::View> mScreenView;
    std::shared_ptr<ui::View> mWindowView;
    std::shared_ptr<ui::Button> mButton;
    std::shared_ptr<CameraStillFlow> mFlow;
    bool mFrozen = false;
    std::vector<std::string> mCalls;
};

TEST_F(CameraStillFlowTest, ACaptureThatBringsNoStillGivesTheLivePictureBack) {
    struct Case {
        const char* name;
        bool taken;
        bool ended;
        std::vector<std::string> calls;
        bool frozen;
    };
    // Each case lists the exact hook calls from captureStates onward; after end() only the freeze
    // remains and nothing is given back.
    const Case cases[] = {
        {"the camera refused", false, false, {"freeze", "unfreeze", "remove"}, false},
        {"taken, but no picture came",
         true,
         false,
         {"freeze", "text Saving image...", "unfreeze", "remove"},
         false},
        {"the screen has ended", true, true, {"freeze"}, true},
    };
    for (const Case& c : cases) {
        // A new flow per case; the call list is cleared afterwards so only calls made from
        // captureStates on are compared.
        makeFlow();
        mCalls.clear();
        mFlow->captureStates();
        EXPECT_TRUE(mFrozen) << c.name;
        EXPECT_FALSE(mButton->isEnabled()) << c.name;
        EXPECT_EQ(mFlow->stamp().current, 67) << c.name;
        EXPECT_EQ(mFlow->stamp().timeString, "Paris, 10:15 AM") << c.name;
        // Ending before the result arrives must leave the screen frozen and the button disabled.
        if (c.ended)
            mFlow->end();
        // The notification's object is the boolean saying whether the camera took a picture.
        const foundation::Notification result{kImageCaptureResult, foundation::Value(c.taken), {}};
        mFlow->captureImageFinished(&result);
        EXPECT_EQ(mCalls, c.calls) << c.name;
        EXPECT_EQ(mFrozen, c.frozen) << c.name;
        EXPECT_EQ(mButton->isEnabled(), !c.frozen) << c.name;
        // No preview view is left over in any case, whether the picture came back or the screen
        // ended.
        EXPECT_FALSE(mFlow->previewView()) << c.name;
    }
}

} // namespace
