// The shell with its tool menu, its About page and its notice of the end: a finger turns the wheel to
// each tool and presses OK, and the shell switches to that tool; the notice's run counter; pictures of
// the About page and the notice on each device class (about-<device>.png, notice-<device>.png).
#include "tests/menu/MenuFixture.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/MailComposeSheet.h"
#include "platform/services/MailComposer.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "settings/AboutView.h"
#include "settings/SettingsPageRegistry.h"
#include "common/HoleScreenView.h"
#include "shell/ObituaryAlertView.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/RecordingUrlOpener.h"

#include <cstdlib>

using foundation::Value;

namespace {

// Fixture that drives the launched shell as a user would: each touch runs one window frame, and
// `run` advances the virtual clock frame by frame, so views react before the next event arrives.
class MenuShellTest : public ShellEnvironmentTest {
protected:
    // Assumes `launch()` has already run, because it dereferences the main window without checking
    // it.
    ui::Window& window() { return *mDelegate->getMainWindow(); }
    // `touch` and `run` both call this, so layout, gestures and animations move forward only when
    // a frame runs.
    void frame() { window().runFrame(loop()); }
    // Lets time pass in frames of a twentieth of a second: the steps of the menu end as they would
    // at a full frame rate, a few frames later at most.
    void run(double seconds) {
        const double end = mClock->now() + seconds;
        // The 1e-9 slack stops floating-point drift from adding one extra tiny frame. For example,
        // run(0.3) takes exactly six steps of 0.05 seconds.
        while (mClock->now() < end - 1e-9) {
            mClock->advanceTo(std::min(end, mClock->now() + 1.0 / 20));
            frame();
        }
    }
    // Every event carries the current finger id and the current clock time, and a frame follows at
    // once so the gesture is handled before the next phase.
    void touch(graphics::Point p, ui::TouchPhase phase) {
        window().sendTouch({mFinger, phase, p, mClock->now()});
        frame();
    }
    // Each tap gets a new finger id, so its Began/Ended pair is never read as a continuation of an
    // earlier gesture. The view's centre is converted to window coordinates, which is what the
    // nullptr target means here.
    void tapView(const ui::View& view) {
        ++mFinger;
        const graphics::Point p = view.convertPointToView(view.bounds().center(), nullptr);
        touch(p, ui::TouchPhase::Began);
        touch(p, ui::TouchPhase::Ended);
    }
    // Turns the wheel by a number of items with one finger round the icon ring, 30 degrees a move.
    void turnWheel(MenuWheel& wheel, int items) {
        if (items == 0)
            return;
        // The radius is half the wheel's width less 22, which places the finger on the icon ring
        // just inside the rim.
        const double r = wheel.wheel()->bounds().width() / 2 - 22;
        const graphics::Point c = wheel.centre();
        // Zero degrees is the top of the ring, and angles grow clockwise because y grows downward:
        // 90 degrees is r to the right of the centre.
        auto at = [&](double degrees) {
            const double a = degrees * std::numbers::pi / 180;
            return wheel.convertPointToView({c.x + r * std::sin(a), c.y - r * std::cos(a)}, nullptr);
        };
        ++mFinger;
        // The finger starts 30 degrees left of the top and travels 60 degrees per item. Positive
        // counts turn clockwise and negative counts turn anticlockwise; for example, items = 2
        // ends at 90 degrees.
        const double from = -30, to = from + items * 60.0;
        touch(at(from), ui::TouchPhase::Began);
        // There are two moves per item, so each move is 30 degrees. For example, items = -3 gives
        // to = -210 and n = 6, and each move is -30 degrees.
        const int n = std::abs(items) * 2;
        for (int i = 1; i <= n; ++i)
            touch(at(from + (to - from) * i / n), ui::TouchPhase::Moved);
        touch(at(to), ui::TouchPhase::Ended);
        // Gives the wheel time to snap to its item after the finger lifts, before the caller reads
        // the current item.
        run(0.3);
    }
    // True only when the tool's controller exists, its view sits directly in the transition
    // container, and that view is not hidden.
    bool toolOnScreen(int index) {
        auto controller = mDelegate->toolController(index);
        auto container = mDelegate->getTransitionViewController()->getView();
        return controller && controller->view()->superview() == container && !controller->view()->isHidden();
    }

    // Incremented once per gesture, so every tap or turn uses a fresh touch id.
    int mFinger = 0;
};

TEST_F(MenuShellTest, TheWheelReachesEveryToolAndOKSwitchesToIt) {
    launch();
    ASSERT_EQ(gCurrentToolIndex, ToolDecibel);
    auto container = mDelegate->getTransitionViewController()->getView();
    // Covers the tools before ToolFlashlight. The flashlight is chosen afterwards through its own
    // button.
    for (int tool = 0; tool < ToolFlashlight; ++tool) {
        mDelegate->showMenu();
        auto menu = mDelegate->menuView();
        ASSERT_TRUE(menu);
        // Waits for the menu to finish opening, so the wheel is still when the turn starts.
        run(1.5);
        EXPECT_FALSE(menu->wheel()->isAnimating()) << tool;
        const int from = menu->wheel()->getCurrentItem();
        // Finds the shortest signed turn on the 14-item ring, and the +14 keeps the modulo operand
        // non-negative. From 12 to 1: (1-12+14)%14 = 3, so three steps. From 1 to 12: 11, which
        // becomes -3.
        int steps = (tool - from + 14) % 14;
        if (steps > 7)
            steps -= 14;
        turnWheel(*menu->wheel(), steps);
        ASSERT_EQ(menu->wheel()->getCurrentItem(), tool);
        EXPECT_EQ(menu->nameLabel()->text(), MenuView::toolName(tool));
        tapView(*menu->wheel()->okButton());
        run(1.5);
        EXPECT_EQ(gCurrentToolIndex, tool);
        EXPECT_TRUE(toolOnScreen(tool)) << tool;
        // The chosen tool's view must be the one carrying ViewTagToolView in the container.
        EXPECT_EQ(container->viewWithTag(ViewTagToolView), mDelegate->toolController(tool)->view()) << tool;
        EXPECT_EQ(menu->superview(), nullptr) << tool;
        // The last used tool has to be in the settings file right after the switch, without any
        // trip to the background.
        const auto saved = foundation::readDictionaryFile(settingsFilePath());
        ASSERT_TRUE(saved);
        EXPECT_EQ((*saved)[kGeneralLastUsedTool].intValue(), tool);
    }
    mDelegate->showMenu();
    run(1.5);
    tapView(*mDelegate->menuView()->flashlightButton());
    run(1.5);
    EXPECT_EQ(gCurrentToolIndex, ToolFlashlight);
    EXPECT_TRUE(toolOnScreen(ToolFlashlight));
}

TEST_F(MenuShellTest, TheToolBehindIsHiddenOnceTheIrisIsOpenAndChosenAgainShowsAgain) {
    launch();
    mDelegate->showMenu();
    run(1.0);
    mDelegate->showMenu(); // already up: nothing starts again
    // One second after opening, the tool is still visible behind the opening iris. Half a second
    // later it is hidden and paused.
    EXPECT_TRUE(toolOnScreen(ToolDecibel));
    run(0.5);
    EXPECT_FALSE(toolOnScreen(ToolDecibel));
    EXPECT_TRUE(mDelegate->isCurrentToolPaused());
    // OK with no turn chooses the tool that was already current, which must come back and resume.
    tapView(*mDelegate->menuView()->wheel()->okButton());
    run(1.5);
    EXPECT_TRUE(toolOnScreen(ToolDecibel));
    EXPECT_FALSE(mDelegate->isCurrentToolPaused());
}

TEST_F(MenuShellTest, TheNoticeShowsOnTheFirstCallAndEveryFourthAfter) {
    launch();
    auto& defaults = foundation::UserDefaults::standard();
    // Before the first call the counter is absent, and that first call shows the notice and stores
    // 1.
    EXPECT_TRUE(defaults.objectForKey(kGeneralRunCountToShowObituaryAlert).isNone());
    mDelegate->initObituaryAlertView();
    EXPECT_TRUE(mDelegate->obituaryAlertView());
    EXPECT_EQ(defaults.intForKey(kGeneralRunCountToShowObituaryAlert), 1);
    tapView(*mDelegate->obituaryAlertView()->closeButton());
    EXPECT_FALSE(mDelegate->obituaryAlertView());

    const struct {
        int count;
        bool shows;
    } cases[] = {{0, true},          {1, false}, {2, false}, {3, false},  {4, true},
                 {5, false},         {8, true},  {-4, true}, {-1, false}, {-2147483647 - 1, true},
                 {2147483647, false}};
    // The table asserts a notice for counts divisible by four, negative counts and the lowest int
    // included, and none for the others.
    for (const auto& c : cases) {
        EXPECT_EQ(ObituaryAlertView::showsForRunCount(c.count), c.shows) << c.count;
        defaults.setObject(kGeneralRunCountToShowObituaryAlert, Value(c.count));
        mDelegate->initObituaryAlertView();
        auto notice = mDelegate->obituaryAlertView();
        EXPECT_EQ(bool(notice), c.shows) << c.count;
        // Removing the notice lets the next case start with no notice up.
        if (notice)
            notice->removeFromSuperview();
        const int next = defaults.intForKey(kGeneralRunCountToShowObituaryAlert);
        // The stored count is one more than the old count, except at the highest int, where it
        // stores 0 instead of overflowing.
        EXPECT_EQ(next, c.count == 2147483647 ? 0 : c.count + 1) << "stored whether shown or not";
    }
    // The counter reaches the file at once.
    const auto file = foundation::readDictionaryFile(defaults.path());
    ASSERT_TRUE(file);
    // The last case left 0, and the file on disk must already hold it without any explicit save.
    EXPECT_EQ((*file)[kGeneralRunCountToShowObituaryAlert].intValue(), 0);
}

TEST_F(MenuShellTest, AboutSharesByMailOnlyWithAPresenter) {
    launch();
    services::MailComposer::setCanSendMail(true);
    auto page = std::dynamic_pointer_cast<AboutView>(createSettingsPage("AboutView", {0, 0, 375, 600}));
    ASSERT_TRUE(page);
    mDelegate->getTransitionViewController()->getView()->addSubview(page);
    auto share = page->viewWithTag(AboutView::kShareButtonTag);
    ASSERT_TRUE(share);
    // With mail available but no presenting controller set, a tap on share must present nothing.
    tapView(*share);
    EXPECT_EQ(mDelegate->getTransitionViewController()->presentedViewController(), nullptr);
    page->setMailController(mDelegate->getTransitionViewController());
    tapView(*share);
    // Gives the mail sheet time to finish its presentation before it is inspected.
    run(0.5);
    auto sheet = std::dynamic_pointer_cast<services::MailComposeSheet>(
        mDelegate->getTransitionViewController()->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->composer()->message().subject, AboutView::shareSubject());
    EXPECT_NE(sheet->composer()->message().body.find("Look at this awesome application:\n"),
              std::string::npos);
    EXPECT_NE(sheet->composer()->message().body.find(AboutView::storeLink()), std::string::npos);
    // rfind from position 0 is a prefix test: the subject must begin with "Metrova v".
    EXPECT_EQ(AboutView::shareSubject().rfind("Metrova v", 0), 0u);
}

// The About page's buttons and the notice's get button open Metrova's own pages: the store pages in
// the desktop's software centre, the maker's profile; the shared mail links to the same store page.
TEST_F(MenuShellTest, AboutAndTheNoticeOpenOurOwnPages) {
    launch();
    // Records every URL the application asks to open, in order, instead of opening it.
    auto opener = std::make_shared<testing_support::RecordingUrlOpener>();
    ui::Application::shared().setUrlOpener(opener);
    auto container = mDelegate->getTransitionViewController()->getView();
    auto page = std::dynamic_pointer_cast<AboutView>(createSettingsPage("AboutView", container->bounds()));
    ASSERT_TRUE(page);
    container->addSubview(page);
    // Finds each button by its title among the page's direct subviews; if two match, the last one
    // wins.
    for (const std::string title : {"Rate app", "Follow us on Twitter"}) {
        std::shared_ptr<ui::Button> button;
        for (const auto& child : page->subviews())
            if (auto b = std::dynamic_pointer_cast<ui::Button>(child); b && b->currentTitle() == title)
                button = b;
        ASSERT_TRUE(button) << title;
        tapView(*button);
    }
    mDelegate->initObituaryAlertView();
    ASSERT_TRUE(mDelegate->obituaryAlertView());
    tapView(*mDelegate->obituaryAlertView()->getButton());
    // The order is the two About buttons in loop order, then the notice's get button.
    EXPECT_EQ(opener->opened,
              (std::vector<std::string>{"appstream:example.metrova.Metrova", "https://metrova.example/maker",
                                        "appstream:example.metrova.Metrova2"}));
    EXPECT_TRUE(mDelegate->obituaryAlertView()) << "the notice stays until it is closed";
    EXPECT_EQ(AboutView::storeLink(), "appstream:example.metrova.Metrova");
    EXPECT_EQ(ObituaryAlertView::successorStoreLink(), "appstream:example.metrova.Metrova2");
    EXPECT_NE(AboutView::shareBody().find("appstream:example.metrova.Metrova"), std::string::npos);
}

// --- pictures ------------------------------------------------------------------------------------

class ShellPagesSnapshotTest : public MenuTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Lets animations settle for half a second, renders, then writes scene-device.png into the
    // test binary folder. The assertion message names the file that failed.
    void write(const std::string& scene) {
        advance(0.5);
        window->render();
        const std::string file =
            std::string(METROVA_TEST_BINARY_DIR) + "/" + scene + "-" + GetParam() + ".png";
        ASSERT_TRUE(window->snapshot().writePNG(file)) << file;
    }
};

TEST_P(ShellPagesSnapshotTest, AboutPage) {
    useMenuDevice(GetParam());
    auto page = ui::View::create<AboutView>(root->bounds());
    root->addSubview(page);
    write("about");
    EXPECT_GT(page->logo()->bounds().width(), 0);
    EXPECT_NE(page->versionLabel()->text().find("Metrova 2 v"), std::string::npos);
    auto share = page->viewWithTag(AboutView::kShareButtonTag);
    ASSERT_TRUE(share);
    // The share button keeps a 20-point right margin, with 0.01 allowed for rounding.
    EXPECT_LE(share->frame().maxX(), root->bounds().width() - 20 + 0.01);
    // The share button must sit wholly below the version label.
    EXPECT_GT(share->frame().minY(), page->versionLabel()->frame().maxY());
}

TEST_P(ShellPagesSnapshotTest, Notice) {
    useMenuDevice(GetParam());
    // A plain BaseView stands in the place of a tool screen, so the notice is drawn over
    // something.
    auto tool = ui::View::create<BaseView>(root->bounds());
    root->addSubview(tool);
    auto notice = ui::View::create<ObituaryAlertView>(root->bounds());
    root->addSubview(notice);
    write("notice");
    // Text, get and close stand one below the other, all on the screen.
    const graphics::Rect text = notice->ledScreen()->frame();
    const graphics::Rect get = notice->getButton()->frame(), close = notice->closeButton()->frame();
    EXPECT_GE(text.minY(), 0);
    EXPECT_LT(text.maxY(), get.minY());
    EXPECT_LT(get.maxY(), close.minY());
    EXPECT_LE(close.maxY(), root->bounds().height());
    // The label must be at least as tall as its text wrapped at the label's own width, so no line
    // is cut off.
    EXPECT_GE(notice->noticeLabel()->frame().height(),
              graphics::measureWrappedText(ObituaryAlertView::noticeText(), notice->noticeLabel()->font(),
                                           notice->noticeLabel()->bounds().width())
                  .height);
}

// Each test in the suite runs once per device class and writes one picture for each.
INSTANTIATE_TEST_SUITE_P(DeviceClasses, ShellPagesSnapshotTest,
                         ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));

} // namespace
