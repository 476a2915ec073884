#pragma once
// The application shell launched as a process would be: a home folder and virtual clock of the test's
// own, an iPhone 6 screen, fresh shared instances with the test's analytics, and the shell's end and
// the process-wide values undone afterwards. Its tools are the fakes of mTools (a test may put a
// tool's own description in a fake's place before it launches), or mRegistry where a test sets one.

#include "platform/foundation/SharedInstance.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "common/GlobalInfo.h"
#include "common/SettingsStore.h"
#include "shell/MetrovaAppDelegate.h"
#include "tests/support/FakeTool.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <memory>

class ShellEnvironmentTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        // The watch socket of the application under test lives in the test's own folder.
        setenv("XDG_RUNTIME_DIR", mHome.path().c_str(), 1);
        ui::Screen::setMain(ui::Screen({375, 667}, 2));
        mAnalytics = std::make_shared<services::UsageAnalytics>();
        freshSharedInstances();
        gLaunchedInBackground = false;
        gPauseInBackground = true;
    }
    void TearDown() override {
        if (auto shell = MetrovaAppDelegate::shared())
            shell->willTerminate();
        gAppDelegate.reset();
        mDelegate.reset();
        gSettings.reset();
        foundation::resetSharedInstances();
        AppEnvironmentTest::TearDown();
    }
    // What a new process starts from, with this test's analytics in place.
    void freshSharedInstances() {
        foundation::resetSharedInstances();
        services::UsageAnalytics::setShared(mAnalytics);
    }
    void launch(bool inBackground = false, foundation::Dictionary options = {}) {
        mDelegate = std::make_shared<MetrovaAppDelegate>(mRegistry ? mRegistry : mTools.registry());
        ui::Application::shared().setDelegate(mDelegate);
        ui::Application::shared().launch(options, inBackground);
        if (!inBackground)
            ui::Application::shared().becomeActive();
    }

    testing_support::FakeTools mTools;
    std::shared_ptr<const ToolRegistry> mRegistry;
    std::shared_ptr<MetrovaAppDelegate> mDelegate;
    std::shared_ptr<services::UsageAnalytics> mAnalytics;
};
