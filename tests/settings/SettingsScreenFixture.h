#pragma once
// The settings screen as the shell shows it, on a device class: the real bundle and layout table, a
// fresh settings store and notification centre, the row images built, a window of the device's
// screen, a virtual clock and a stand-in shell that counts the flips back.

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedInstance.h"
#include "settings/SettingsViewController.h"
#include "common/CS_Extensions.h"
#include "common/CommonFunctions.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/ToolHost.h"
#include "common/UIViewStackManager.h"
#include "tests/common/PopupKitFixture.h"
#include "tests/support/TestSupport.h"

#include <string>
#include <vector>

class CountingHost : public ToolHost {
public:
    void switchToSettingsFromTool(const std::shared_ptr<ui::ViewController>&) override {}
    void switchFromSettingsToTool() override { ++flipsBack; }
    std::shared_ptr<ui::Window> getMainWindow() const override { return mainWindow.lock(); }
    int flipsBack = 0;
    std::weak_ptr<ui::Window> mainWindow;
};

// Every notification posted, by name, in order.
class NotificationLog {
public:
    NotificationLog() {
        mToken = foundation::NotificationCenter::defaultCenter().addObserver(
            "", [this](const foundation::Notification& n) { names.push_back(n.name); });
    }
    std::vector<std::string> names;

private:
    foundation::ObserverToken mToken;
};

class SettingsScreenTest : public PopupKitTest {
protected:
    void SetUp() override {
        foundation::Paths::setHomeOverride(mHome.path());
        foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
        PopupKitTest::SetUp();
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        host = std::make_shared<CountingHost>();
        host->mainWindow = window;
        gAppDelegate = host;
        buildListItemImages();
    }
    void TearDown() override {
        controller.reset();
        releaseListItemImages();
        gAppDelegate.reset();
        gSettings.reset();
        gSelectedTimerIndex = -1;
        PopupKitTest::TearDown();
        foundation::NotificationCenter::setDefault(nullptr);
        foundation::Paths::setHomeOverride("");
    }
    // Puts the settings screen up as the window's content.
    void openScreen() {
        controller = ui::ViewController::create<SettingsViewController>();
        root->addSubview(controller->view());
        frame();
    }
    void post(const std::string& name, foundation::Value object = {}) {
        foundation::NotificationCenter::defaultCenter().post(name, std::move(object));
        frame();
    }
    static foundation::Value request(std::initializer_list<foundation::Dictionary::Map::value_type> entries) {
        return foundation::Value(foundation::Dictionary(entries));
    }
    // The page on top of the stack, as its class.
    template <class T> std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(controller->viewStack()->headView());
    }

    testing_support::TempDir mHome;
    std::shared_ptr<CountingHost> host;
    std::shared_ptr<SettingsViewController> controller;
};
