#pragma once
// The stopwatch's screen in a window of a device class (the pop-up kit's fixture: the real bundle's
// artwork and layout table, a virtual clock, a synthetic finger), with a private home folder for its
// session file and the settings of a new settings file.

#include <algorithm>
#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "tests/common/PopupKitFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/time/CStopWatch.h"
#include "tools/time/LEDView.h"
#include "tools/time/StopWatchViewController.h"

class StopWatchScreenTest : public PopupKitTest {
protected:
    void SetUp() override {
        foundation::Paths::setHomeOverride(mHome.path());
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
        foundation::Paths::setHomeOverride("");
    }

    void setSetting(const char* key, bool on) { gSettings->set(key, foundation::Value(on)); }

    // Becomes the device and shows a new stopwatch screen filling its window.
    void openScreen(const std::string& device = "iphone6") {
        closeScreen();
        useDevice(device);
        ui::Screen::setMain(window->screen());
        controller = ui::ViewController::create<StopWatchViewController>();
        root->addSubview(controller->view());
        frame();
    }
    // Releases the screen as the shell does when it drops the tool: the session is written.
    void closeScreen() {
        if (controller && controller->isViewLoaded())
            controller->view()->removeFromSuperview();
        controller.reset();
    }
    StopWatchView& view() { return *controller->stopWatchView(); }
    CStopWatch& model() { return *view().model(); }

    static graphics::Rect inWindow(const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); }
    void tapOn(const ui::View& target) {
        const graphics::Rect r = inWindow(target);
        tap({r.midX(), r.midY()});
    }
    // The eight digits a clock shows ("01020599"), "?" where a position shows no digit picture.
    static std::string digits(const LEDView& clock) {
        std::string out;
        const auto& images = clock.digitImages();
        for (const auto& pair : clock.digitViews())
            for (const auto& digit : pair) {
                const auto found = std::find_if(images.begin(), images.end(), [&](const graphics::Image& i) {
                    return digit->image().image.sameStorage(i);
                });
                out += found == images.end() ? '?' : char('0' + (found - images.begin()));
            }
        return out;
    }
    static bool lit(const LEDView& clock) { return !clock.digitViews()[0][0]->isHidden(); }

    testing_support::TempDir mHome;
    std::shared_ptr<StopWatchViewController> controller;
};
