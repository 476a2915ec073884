/*
 * Tests of the shared application object: lifecycle callbacks reaching a recording delegate in the
 * order the state changes, URLs filtered before a replaceable opener sees them, the desktop opener
 * started without being waited for, and view controllers that load their view lazily and present
 * modally. Each test reaches the application through Application::shared(), so TearDown resets
 * shared instances to keep one test's delegate, opener and state out of the next.
 */
#include "UiTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "tests/support/RecordingUrlOpener.h"
#include "tests/support/TestSupport.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

// Keeps each callback's name in call order, so a test checks the whole sequence with one
// comparison.
struct RecordingAppDelegate : ui::ApplicationDelegate {
    std::vector<std::string> calls;
    bool didFinishLaunchingWithOptions(const foundation::Dictionary&) override {
        calls.push_back("launched");
        return true;
    }
    void didBecomeActive() override { calls.push_back("active"); }
    void willResignActive() override { calls.push_back("resign"); }
    void didEnterBackground() override { calls.push_back("background"); }
    void willEnterForeground() override { calls.push_back("foreground"); }
    void willTerminate() override { calls.push_back("terminate"); }
};

class ApplicationTest : public uitest::UiTest {
protected:
    // The shared application outlives a test; without this reset the next test would start from
    // this one's state and delegate.
    void TearDown() override {
        foundation::resetSharedInstances();
        UiTest::TearDown();
    }
};

TEST_F(ApplicationTest, LifecycleCallsFollowTheState) {
    auto& app = ui::Application::shared();
    auto delegate = std::make_shared<RecordingAppDelegate>();
    app.setDelegate(delegate);
    app.launch();
    app.becomeActive();
    app.becomeActive(); // already active: no second call
    app.enterBackground();
    EXPECT_EQ(app.state(), ui::ApplicationState::Background);
    app.enterForeground();
    app.becomeActive();
    app.terminate();
    // Leaving Active adds "resign" before "background", and coming back adds "foreground" and then
    // "active" only once becomeActive is called.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"launched", "active", "resign", "background",
                                                         "foreground", "active", "terminate"}));
}

TEST_F(ApplicationTest, BecomingActiveAfterABackgroundLaunchEntersTheForegroundFirst) {
    auto& app = ui::Application::shared();
    auto delegate = std::make_shared<RecordingAppDelegate>();
    app.setDelegate(delegate);
    // The second argument leaves the application in Background, so the becomeActive that follows
    // must pass through the foreground first.
    app.launch({}, true);
    EXPECT_EQ(app.state(), ui::ApplicationState::Background);
    app.becomeActive();
    EXPECT_EQ(app.state(), ui::ApplicationState::Active);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"launched", "foreground", "active"}));
}

TEST_F(ApplicationTest, OnlyUrlsWithASchemeAreHandedOn) {
    auto& app = ui::Application::shared();
    auto opener = std::make_shared<testing_support::RecordingUrlOpener>();
    app.setUrlOpener(opener);
    // Option-like strings, a bare path, text with no scheme, a newline inside, an empty scheme and
    // a scheme starting with a digit are all refused and never reach the opener.
    for (const char* refused : {"--help", "-x", "/etc/passwd", "no scheme", "mailto:a\nb", ":x", "1http:x"})
        EXPECT_FALSE(app.openURL(refused)) << refused;
    EXPECT_TRUE(app.openURL("mailto:someone@example.com?subject=Level log"));
    // canOpenURL only asks: the opener's record below still holds the single URL opened above.
    EXPECT_TRUE(app.canOpenURL("sms:123"));
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"mailto:someone@example.com?subject=Level log"}));
}

// xdg-open may run as long as the program it started: the link is handed on without waiting for it,
// the URL one argument of its own.
TEST_F(ApplicationTest, TheDesktopsOpenerIsNeverWaitedFor) {
    testing_support::TempDir dir;
    const std::string program = dir.file("xdg-open"), release = dir.file("release");
    // The fake opener writes its arguments, each followed by '|', to a temporary file and renames
    // it, so the poll below never reads half a file; it then waits up to 3000 × 10 ms for the
    // release file before writing "done".
    ASSERT_TRUE(foundation::writeFileAtomically(
        program, "#!/bin/sh\nprintf '%s|' \"$@\" > '" + dir.file("argv.tmp") + "'\nmv '" +
                     dir.file("argv.tmp") + "' '" + dir.file("argv") + "'\nn=0\nwhile [ ! -e '" + release +
                     "' ] && [ $n -lt 3000 ]; do sleep 0.01; n=$((n+1)); done\n: > '" +
                     dir.file("done") + "'\n"));
    ::chmod(program.c_str(), 0755);
    // getenv may return null, so a fallback is saved; the saved value is put back once the opener
    // has been started.
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (dir.path() + ":" + savedPath).c_str(), 1);
    // Shell characters in the URL must arrive untouched as one argument, which the single trailing
    // '|' below confirms.
    EXPECT_TRUE(ui::XdgUrlOpener().openURL("mailto:a@example.org?subject=Levels; rm -rf ~"));
    std::optional<std::string> argv;
    // Polls up to 2000 × 5 ms for the argument file, since the opener runs on its own.
    for (int wait = 0; wait < 2000 && !(argv = foundation::readTextFile(dir.file("argv"))); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(argv, std::optional<std::string>("mailto:a@example.org?subject=Levels; rm -rf ~|"));
    // No release file exists yet, so the opener is still waiting while openURL has already
    // returned.
    EXPECT_FALSE(foundation::fileExists(release)) << "the opener is still running";
    ASSERT_TRUE(foundation::writeFileAtomically(release, std::string()));
    ::setenv("PATH", savedPath.c_str(), 1);
    // Let it see the release before its folder goes, or it would poll on, holding the test's output.
    for (int wait = 0; wait < 2000 && !foundation::fileExists(dir.file("done")); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST_F(ApplicationTest, ControllersLoadLazilyAndPresentModally) {
    struct Counting : ui::ViewController {
        int loads = 0;
        std::vector<std::string> log;
        void loadView() override {
            ++loads;
            setView(ui::View::create({0, 0, 40, 30}));
        }
        void viewDidAppear(bool) override { log.push_back("appeared"); }
        void viewDidDisappear(bool) override { log.push_back("disappeared"); }
    };
    auto root = ui::ViewController::create<Counting>();
    // Creating the controller does not load its view; attaching it as the window's root does,
    // exactly once.
    EXPECT_FALSE(root->isViewLoaded());
    window->setRootViewController(root);
    EXPECT_EQ(root->loads, 1);
    EXPECT_EQ(root->view()->viewController(), root);
    EXPECT_EQ(root->log, (std::vector<std::string>{"appeared"}));

    auto modal = ui::ViewController::create<Counting>();
    bool presented = false;
    root->presentViewController(modal, true, [&] { presented = true; });
    EXPECT_EQ(modal->view()->superview().get(), window.get());
    EXPECT_EQ(modal->view()->presentationFrame().y(), 30); // starts below the screen
    stepTo(0);
    stepTo(0.3);
    EXPECT_TRUE(presented);
    EXPECT_EQ(modal->presentingViewController(), root);
    // Without animation the view leaves the window at once and the presenting controller forgets
    // it.
    modal->dismissViewController(false);
    EXPECT_EQ(modal->view()->superview(), nullptr);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->log, (std::vector<std::string>{"appeared", "disappeared"}));
}

} // namespace
