#pragma once
// A tool's screen in a window of a device class (the pop-up kit's fixture: the real bundle's artwork
// and layout table, a virtual clock, a synthetic finger) over the settings of a new settings file,
// help off. Controller is the tool's ToolViewController.

#include <memory>
#include <string>

#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "tests/common/PopupKitFixture.h"

template <class Controller> class ToolScreenTest : public PopupKitTest {
protected:
    void SetUp() override {
        foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        gSettings->set(kGeneralShowHelp, foundation::Value(false));
        PopupKitTest::SetUp();
    }
    void TearDown() override {
        closeScreen();
        PopupKitTest::TearDown();
        gSettings.reset();
        foundation::NotificationCenter::setDefault(nullptr);
    }
    // Becomes the device and shows a new screen of the tool in its window.
    void openScreen(const std::string& device = "iphone6") {
        closeScreen();
        useDevice(device);
        ui::Screen::setMain(window->screen());
        controller = ui::ViewController::create<Controller>();
        root->addSubview(controller->view());
        frame();
    }
    void closeScreen() {
        if (controller && controller->isViewLoaded())
            controller->view()->removeFromSuperview();
        controller.reset();
    }
    auto& view() { return *controller->toolView(); }
    void tapOn(const ui::View& v) {
        tap(v.convertPointToView({v.bounds().midX(), v.bounds().midY()}, nullptr));
    }

    std::shared_ptr<Controller> controller;
};
