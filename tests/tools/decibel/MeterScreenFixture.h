#pragma once
// A meter screen in a window of the given screen, with the level engine on the test's virtual clock.

#include "platform/ui/LayerContext.h"
#include "platform/ui/Window.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "tests/support/TestSupport.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelViewController.h"

namespace testing_support {

class MeterScreenTest : public AppEnvironmentTest {
protected:
    // Call after the layout table and the microphone are set up as the test wants them.
    void openMeter(const ui::Screen& screen, bool showHelp) {
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        gSettings->set(kGeneralShowHelp, foundation::Value(showHelp));
        ui::Screen::setMain(screen);
        ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>(screen));
        mWindow = ui::Window::create();
        mController = ui::ViewController::create<DecibelViewController>();
        mWindow->setRootViewController(mController);
        mWindow->makeKeyAndVisible();
    }
    void TearDown() override {
        mController.reset();
        mWindow.reset();
        DecibelCore::destroyInstance();
        gSettings.reset();
        ui::LayerContext::setCurrent(nullptr);
        AppEnvironmentTest::TearDown();
    }
    DecibelView& view() { return *mController->decibelView(); }

    std::shared_ptr<ui::Window> mWindow;
    std::shared_ptr<DecibelViewController> mController;
};

} // namespace testing_support
