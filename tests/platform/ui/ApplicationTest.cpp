#include "UiTestSupport.h"

#include "platform/foundation/SharedInstance.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace {

struct RecordingDelegate : ui::ApplicationDelegate {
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

struct RecordingOpener : ui::UrlOpener {
    std::vector<std::string> opened;
    bool openURL(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
};

class ApplicationTest : public uitest::UiTest {
protected:
    void TearDown() override {
        foundation::resetSharedInstances();
        UiTest::TearDown();
    }
};

TEST_F(ApplicationTest, LifecycleCallsFollowTheState) {
    auto& app = ui::Application::shared();
    auto delegate = std::make_shared<RecordingDelegate>();
    app.setDelegate(delegate);
    app.launch();
    app.becomeActive();
    app.becomeActive(); // already active: no second call
    app.enterBackground();
    EXPECT_EQ(app.state(), ui::ApplicationState::Background);
    app.enterForeground();
    app.becomeActive();
    app.terminate();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"launched", "active", "resign", "background",
                                                         "foreground", "active", "terminate"}));
}

TEST_F(ApplicationTest, BecomingActiveAfterABackgroundLaunchEntersTheForegroundFirst) {
    auto& app = ui::Application::shared();
    auto delegate = std::make_shared<RecordingDelegate>();
    app.setDelegate(delegate);
    app.launch({}, true);
    EXPECT_EQ(app.state(), ui::ApplicationState::Background);
    app.becomeActive();
    EXPECT_EQ(app.state(), ui::ApplicationState::Active);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"launched", "foreground", "active"}));
}

TEST_F(ApplicationTest, OnlyUrlsWithASchemeAreHandedOn) {
    auto& app = ui::Application::shared();
    auto opener = std::make_shared<RecordingOpener>();
    app.setUrlOpener(opener);
    for (const char* refused : {"--help", "-x", "/etc/passwd", "no scheme", "mailto:a\nb", ":x", "1http:x"})
        EXPECT_FALSE(app.openURL(refused)) << refused;
    EXPECT_TRUE(app.openURL("mailto:someone@example.com?subject=Level log"));
    EXPECT_TRUE(app.canOpenURL("sms:123"));
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"mailto:someone@example.com?subject=Level log"}));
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
    modal->dismissViewController(false);
    EXPECT_EQ(modal->view()->superview(), nullptr);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->log, (std::vector<std::string>{"appeared", "disappeared"}));
}

} // namespace
