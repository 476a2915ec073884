// The tool screen base: the help table shown, hidden and refreshed; the button strip; the flips to the
// settings and to other tools through the host after the current event; pause and resume through the
// tool's hooks; and the controller template that makes and lays out the screen.
#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/ToolHost.h"
#include "common/ToolView.h"
#include "common/ToolViewController.h"
#include "common/TooltipView.h"
#include "tests/common/PopupKitFixture.h"

using graphics::Point;
using graphics::Rect;

namespace {

// Records each request instead of changing screens, so tests can check when requests arrive and
// what they carry. There is no main window, and the switch back from the settings does nothing.
class RecordingToolHost : public ToolHost {
public:
    void switchToSettingsFromTool(const std::shared_ptr<ui::ViewController>& controller) override {
        settingsFrom.push_back(controller);
    }
    void switchFromSettingsToTool() override {}
    std::shared_ptr<ui::Window> getMainWindow() const override { return nullptr; }
    void switchToTool(int index) override { toolsAsked.push_back(index); }
    std::vector<std::shared_ptr<ui::ViewController>> settingsFrom;
    std::vector<int> toolsAsked;
};

// A tool with one key in its layout view, help for the info button and the key, a key whose text
// follows a state, and a count of its starts and stops.
class SampleTool : public ToolView {
public:
    // Builds a layout view covering the bounds, adds the info button and a key at a fixed frame,
    // and lays out once so the info button takes its strip frame before any help is placed.
    void initWithFrame(const Rect& frame) override {
        ToolView::initWithFrame(frame);
        mLayoutView = ui::View::create(bounds());
        addSubview(mLayoutView);
        mLayoutView->addSubview(makeInfoButton());
        key = ui::View::create<ui::Button>(Rect(40, 300, 80, 40));
        mLayoutView->addSubview(key);
        relayoutSubviews();
    }
    // Puts the info button in strip slot 1 and counts passes, which the controller test uses to
    // see when layout runs.
    void layoutSubviews() override {
        ToolView::layoutSubviews();
        mInfoButton->setFrame(stripButtonFrame(1, "button_info.png"));
        ++layouts;
    }
    // Three rows tagged 9981 to 9983. The third reads keyText on every call, so refreshHelpBubble
    // picks up a changed text.
    std::vector<HelpBubble> helpBubbles() override {
        return {
            HelpBubble::explaining(9981, "Tap for info & settings", AnchorTop, 0.75f, mInfoButton->frame()),
            HelpBubble::pointingAt(9982, "Middle", AnchorTop, 0.5f, bounds().center()),
            HelpBubble::explaining(9983, keyText, AnchorBottom, 0.5f, frameForHelp(*key))};
    }
    bool isRunning() const override { return running; }
    void startRunning() override {
        running = true;
        ++starts;
    }
    void stopRunning() override {
        running = false;
        ++stops;
    }

    std::shared_ptr<ui::Button> key;
    std::string keyText = "Start";
    // Starts true so that the first pause has something to stop.
    bool running = true;
    int starts = 0, stops = 0, layouts = 0;
};

class ToolViewTest : public PopupKitTest {
protected:
    // Each test gets a fresh notification center and settings built from the registered defaults.
    // The host is installed as gAppDelegate, so the tool's switches reach the recorder.
    void SetUp() override {
        PopupKitTest::SetUp();
        foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        host = std::make_shared<RecordingToolHost>();
        gAppDelegate = host;
    }
    void TearDown() override {
        // Releases in reverse order of SetUp: the screen goes first, while the host and the center
        // still exist.
        controller.reset();
        gAppDelegate.reset();
        gSettings.reset();
        foundation::NotificationCenter::setDefault(nullptr);
        PopupKitTest::TearDown();
    }
    // Adds the controller's view to the root and runs one frame, so set-up and deferred work
    // finish. The returned reference is owned by the controller and lives only as long as it does.
    SampleTool& open() {
        controller = std::make_shared<ToolViewController<SampleTool>>();
        root->addSubview(controller->view());
        frame();
        return *controller->toolView();
    }
    // Looks only among the direct subviews of the tool's first subview, the layout view. Returns
    // null when no view has the tag or the view is not a TooltipView.
    std::shared_ptr<TooltipView> bubble(int tag) {
        auto& tool = *controller->toolView();
        for (const auto& view : tool.subviews().front()->subviews())
            if (view->tag() == tag)
                return std::dynamic_pointer_cast<TooltipView>(view);
        return nullptr;
    }
    static void post(const char* name) { foundation::NotificationCenter::defaultCenter().post(name); }

    std::shared_ptr<RecordingToolHost> host;
    std::shared_ptr<ToolViewController<SampleTool>> controller;
};

TEST_F(ToolViewTest, TheHelpTableIsShownWithTheSettingHiddenAndRefreshedRowByRow) {
    // The help setting is on before opening, so the bubbles appear during set-up.
    gSettings->set(kGeneralShowHelp, foundation::Value(true));
    SampleTool& tool = open();
    EXPECT_EQ(tool.tag(), ViewTagToolView);
    // Shown at the end of the set-up, in the layout view, each on the point its row names.
    const Rect info = tool.infoButton()->frame();
    const Rect key = tool.key->frame();
    // Top-anchored rows point at the bottom middle of their frame, bottom-anchored rows at the top
    // middle, and a pointing row at its exact point.
    const std::pair<int, Point> points[] = {
        {9981, {info.midX(), info.maxY()}}, {9982, tool.bounds().center()}, {9983, {key.midX(), key.minY()}}};
    for (const auto& [tag, point] : points) {
        auto tip = bubble(tag);
        ASSERT_TRUE(tip) << tag;
        EXPECT_EQ(tip->getAnchorPosition(), point) << tag;
    }
    EXPECT_EQ(bubble(9983)->messageLabel()->text(), "Start");

    // Hiding removes all three bubbles, and showing rebuilds them.
    post(kNotifyHideHelp);
    for (int tag = 9981; tag <= 9983; ++tag)
        EXPECT_FALSE(bubble(tag)) << tag;
    post(kNotifyShowHelp);
    ASSERT_TRUE(bubble(9981) && bubble(9983));

    // One row read again: its bubble is new, the others stay.
    const auto first = bubble(9981);
    tool.keyText = "Reset";
    // Only the bubble tagged 9983 is rebuilt; 9981 keeps the same object.
    tool.refreshHelpBubble(9983);
    EXPECT_EQ(bubble(9983)->messageLabel()->text(), "Reset");
    EXPECT_EQ(bubble(9981), first);
}

TEST_F(ToolViewTest, StripButtonsStandInSlotsFromTheRightEdgeAboveTheContent) {
    for (const char* device : {"iphone", "iphone6", "iphone6plus", "ipad"}) {
        SCOPED_TRACE(device);
        // Each device gives different dimensions, so the rule is checked against each set.
        useDevice(device);
        SampleTool& tool = open();
        const double space = dimensInt("GENERAL_BUTTON_SPACE"), margin = dimensInt("GENERAL_BUTTON_VMARGIN");
        const graphics::Size picture = CS_Extensions::imageWithName("button_info.png").size();
        const double width = tool.bounds().width();
        for (int slot = 1; slot <= 3; ++slot) {
            const Rect frame = tool.stripButtonFrame(slot, picture);
            // Slots count leftward from the right edge. For slot 2 with spacing s and picture
            // width w, maxX is width - 2s - w.
            EXPECT_DOUBLE_EQ(frame.maxX(), width - slot * space - (slot - 1) * picture.width) << slot;
            EXPECT_EQ(frame.y(), margin);
            // The frame is as wide as the picture and half as high.
            EXPECT_EQ(frame.size, (graphics::Size{picture.width, picture.height / 2}));
        }
        EXPECT_EQ(tool.infoButton()->frame(), tool.stripButtonFrame(1, picture));
        EXPECT_EQ(tool.infoButton()->tag(), ViewTagSettingAnchor);
        // Content starts below the half-height strip plus a margin above it and one below it.
        EXPECT_EQ(tool.contentTop(), picture.height / 2 + 2 * margin);
        // Released so that the next device opens a fresh screen.
        controller.reset();
    }
}

TEST_F(ToolViewTest, TheInfoButtonAndToolSwitchesReachTheHostAfterTheEvent) {
    SampleTool& tool = open();
    // Both requests are queued rather than sent during the event.
    tool.infoButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    tool.switchToTool(3);
    // The screen may be released by either: nothing happens inside the event.
    EXPECT_TRUE(host->settingsFrom.empty());
    EXPECT_TRUE(host->toolsAsked.empty());
    // The next frame delivers both, the settings request carrying this controller.
    frame();
    ASSERT_EQ(host->settingsFrom.size(), 1u);
    EXPECT_EQ(host->settingsFrom[0], controller);
    EXPECT_EQ(host->toolsAsked, std::vector<int>{3});
    // Without a host the buttons do nothing.
    gAppDelegate.reset();
    // With gAppDelegate cleared, the queued info request finds no host, so the count stays at 1.
    tool.onInfo();
    frame();
    EXPECT_EQ(host->settingsFrom.size(), 1u);
}

TEST_F(ToolViewTest, PausesReachTheToolsHooksThroughTheGuard) {
    SampleTool& tool = open();
    // A second pause or resume in a row reaches no hook: stops and starts each count 1.
    tool.pause();
    tool.pause();
    EXPECT_EQ(tool.stops, 1);
    tool.resume();
    tool.resume();
    EXPECT_EQ(tool.starts, 1);
    EXPECT_TRUE(tool.running);
    // After a user stop, pause and resume leave the tool stopped. Only userStart runs it again,
    // making starts 2.
    tool.userStop();
    tool.pause();
    tool.resume();
    EXPECT_FALSE(tool.running);
    tool.userStart();
    EXPECT_TRUE(tool.running);
    EXPECT_EQ(tool.starts, 2);
}

TEST_F(ToolViewTest, TheControllerMakesTheScreenOnceAndLaysItOutAgainBeforeItAppears) {
    SampleTool& tool = open();
    EXPECT_EQ(tool.getController(), controller);
    EXPECT_EQ(tool.frame(), ui::Screen::main().bounds());
    // Loading again keeps the same tool object.
    controller->loadView();
    EXPECT_EQ(controller->toolView().get(), &tool);
    const int layouts = tool.layouts;
    // Before appearing, the layout is only requested; it runs on the next frame.
    controller->viewWillAppear(false);
    EXPECT_EQ(tool.layouts, layouts);
    frame();
    EXPECT_GT(tool.layouts, layouts);
}

} // namespace
