#pragma once
// A tool's screen in a window of a device class (the pop-up kit's fixture: the real bundle's artwork
// and layout table, a virtual clock, a synthetic finger), with a private home folder and the settings
// of a new settings file, help off. A tool's fixture chooses its fakes before the window goes up
// (chooseFacilities) and releases what they leave once the screen is gone (releaseFacilities).
// ToolScreenTest holds one screen; its Controller is the tool's ToolViewController.

#include <memory>
#include <string>

#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/ui/Screen.h"
#include "tests/common/PopupKitFixture.h"
#include "tests/support/TestSupport.h"

class ToolScreenEnvironmentTest : public PopupKitTest {
protected:
    void SetUp() override {
        foundation::Paths::setHomeOverride(mHome.path());
        foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        gSettings->set(kGeneralShowHelp, foundation::Value(false));
        chooseFacilities();
        PopupKitTest::SetUp();
    }
    void TearDown() override {
        closeScreen();
        releaseFacilities();
        PopupKitTest::TearDown();
        if (mResetsSharedInstances)
            foundation::resetSharedInstances();
        gSettings.reset();
        foundation::NotificationCenter::setDefault(nullptr);
        foundation::Paths::setHomeOverride("");
    }
    virtual void chooseFacilities() {}
    virtual void releaseFacilities() {}
    // Releases the screens as the shell does when it drops the tool.
    virtual void closeScreen() {}

    static graphics::Rect inWindow(const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); }
    void tapOn(const ui::View& target) {
        const graphics::Rect r = inWindow(target);
        tap({r.midX(), r.midY()});
    }

    testing_support::TempDir mHome;
    // Whether the shared instances (the fakes' managers among them) go once the window has gone.
    bool mResetsSharedInstances = false;
};

template <class Controller> class ToolScreenTest : public ToolScreenEnvironmentTest {
protected:
    // Becomes the device and shows a new screen of the tool in its window.
    // `zoom`: device pixels a point, over the device's own (a window at one pixel a point: 1 / its scale).
    void openScreen(const std::string& device = "iphone6", double zoom = 1) {
        closeScreen();
        useDevice(device, zoom);
        ui::Screen::setMain(window->screen());
        controller = ui::ViewController::create<Controller>();
        root->addSubview(controller->view());
        frame();
    }
    void closeScreen() override {
        if (controller && controller->isViewLoaded())
            controller->view()->removeFromSuperview();
        controller.reset();
    }
    auto& view() { return *controller->toolView(); }

    std::shared_ptr<Controller> controller;
};
