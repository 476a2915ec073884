#pragma once
// A tool's screen alone in a 375 x 667 window at scale 2, on the application's environment (a private
// home, a virtual clock) with the layout table and the settings of a new settings file, help off. A
// tool's fixture chooses its fakes (chooseFacilities) and releases what they leave once the window
// has gone (releaseFacilities). Controller is the tool's ToolViewController.

#include <algorithm>
#include <memory>

#include "common/Dimens.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestSupport.h"

template <class Controller> class ToolWindowTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        loadDimens();
        chooseFacilities();
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        gSettings->set(kGeneralShowHelp, foundation::Value(false));
    }
    void TearDown() override {
        mController.reset();
        mWindow.reset();
        gSettings.reset();
        releaseFacilities();
        foundation::resetSharedInstances();
        ui::LayerContext::setCurrent(nullptr);
        AppEnvironmentTest::TearDown();
    }
    virtual void chooseFacilities() {}
    virtual void releaseFacilities() {}
    // Puts up the window with a new screen of the tool; the caller runs its first frames.
    void openWindow() {
        const ui::Screen screen({375, 667}, 2);
        ui::Screen::setMain(screen);
        ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>(screen));
        mWindow = ui::Window::create();
        mController = ui::ViewController::create<Controller>();
        mWindow->setRootViewController(mController);
        mWindow->makeKeyAndVisible();
    }
    // Runs frames at 30 a second on the virtual clock for the time.
    void run(double seconds) {
        const double end = loop().now() + seconds;
        while (loop().now() < end - 1e-9) {
            mWindow->runFrame(loop());
            mClock->advanceTo(std::min(end, loop().now() + 1.0 / 30));
        }
        mWindow->runFrame(loop());
    }
    auto& view() { return *mController->toolView(); }

    std::shared_ptr<ui::Window> mWindow;
    std::shared_ptr<Controller> mController;
};
