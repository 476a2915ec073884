#pragma once
// The timers screen on a device class with the real bundle, on the test's virtual clock, with a
// notification service of its own whose deliveries the test counts.

#include <memory>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/services/LocalNotifications.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "tests/common/PopupKitFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/time/TimerCell.h"
#include "tools/time/TimerViewController.h"

namespace testing_support {

class TimerScreenTest : public PopupKitTest {
protected:
    void SetUp() override {
        foundation::Paths::setHomeOverride(mHome.path());
        foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
        foundation::resetSharedInstances();
        PopupKitTest::SetUp();
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        gTimerCount = 3;
        for (auto& timer : gTimerSettings)
            timer.clear();
        service = services::LocalNotifications::create(mHome.file("pending.plist"),
                                                       foundation::RunLoop::mainShared());
        services::LocalNotifications::setShared(service);
        service->start([this](const services::LocalNotification& n) { delivered.push_back(n); });
    }
    void TearDown() override {
        controller.reset();
        service->stop();
        services::LocalNotifications::setShared(nullptr);
        service.reset();
        foundation::resetSharedInstances();
        gSettings.reset();
        gTimerCount = kDefaultTimerCount;
        for (auto& timer : gTimerSettings)
            timer.clear();
        PopupKitTest::TearDown();
        foundation::NotificationCenter::setDefault(nullptr);
        foundation::Paths::setHomeOverride("");
    }
    void openScreen() {
        controller = ui::ViewController::create<TimerViewController>();
        root->addSubview(controller->view());
        frame();
    }
    TimerView& screen() { return *controller->timerView(); }
    TimerCell& row(int i) { return *screen().row(i); }
    // The tool leaves the screen as the shell takes it away: session first, then the pause.
    void leave() {
        screen().saveSession();
        screen().pause();
    }
    void comeBack() { screen().resume(); }
    std::size_t pending() const { return service->pending().size(); }
    // A point of the row, in window coordinates.
    graphics::Point inWindow(TimerCell& cell, graphics::Point p) {
        return cell.convertPointToView(p, window.get());
    }

    testing_support::TempDir mHome;
    std::shared_ptr<services::LocalNotifications> service;
    std::vector<services::LocalNotification> delivered;
    std::shared_ptr<TimerViewController> controller;
};

} // namespace testing_support
