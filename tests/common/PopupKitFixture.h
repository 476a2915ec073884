#pragma once
// Runs the pop-up kit and the LED views as on a device class: the real bundle's artwork and layout
// table, a window of the device's screen, a virtual clock that drives timers and animations, and
// synthetic fingers.

#include "app/DeviceScreen.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "common/CustomAlertView.h"
#include "tests/common/DeviceClassFixture.h"
#include "tests/support/FreshRepaint.h"

#include <memory>
#include <string>

class PopupKitTest : public DeviceClassTest {
protected:
    void SetUp() override {
        DeviceClassTest::SetUp();
        mClock = std::make_shared<foundation::VirtualClock>();
        foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>(mClock));
        useDevice("iphone6");
    }
    void TearDown() override {
        root.reset();
        window.reset();
        ui::LayerContext::setCurrent(nullptr);
        foundation::RunLoop::setMain(nullptr);
        DeviceClassTest::TearDown();
    }

    // Becomes the device and puts up a window whose root view is `root`, zoomed as a window on the
    // desktop may be.
    void useDevice(const std::string& name, double zoom = 1) {
        becomeBuiltIn(name);
        loadDimens();
        const auto& profile = device::DeviceProfile::current();
        const ui::Screen screen = deviceScreen(profile, profile.scale * zoom);
        ui::LayerContext::setCurrent(std::make_shared<ui::LayerContext>(screen));
        window = ui::Window::create(screen);
        auto controller = ui::ViewController::create();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        root = controller->view();
        frame();
    }
    foundation::RunLoop& loop() { return foundation::RunLoop::main(); }
    void frame() { window->runFrame(loop()); }
    // Lets time pass in frames of a sixtieth of a second.
    void advance(double seconds) {
        const double end = mClock->now() + seconds;
        while (mClock->now() < end - 1e-9) {
            mClock->advanceTo(std::min(end, mClock->now() + 1.0 / 60));
            frame();
        }
    }
    void press(graphics::Point p, ui::TouchPhase phase) {
        window->sendTouch({mFinger, phase, p, mClock->now()});
        frame();
    }
    void tap(graphics::Point p) {
        ++mFinger;
        press(p, ui::TouchPhase::Began);
        press(p, ui::TouchPhase::Ended);
    }
    // Presses a button of a message box, as a finger would, and lets the box fade out: its delegate
    // hears of the press then, and the box lets go of itself.
    void pressAlertButton(const std::shared_ptr<CustomAlertView>& alert, int index) {
        auto button =
            std::dynamic_pointer_cast<ui::Control>(alert->view()->viewWithTag(kAlertButtonTagBase + index));
        ASSERT_TRUE(button);
        alert->dismiss(*button);
        advance(1);
    }
    // The window's pixel under a point, in premultiplied ARGB.
    uint32_t pixelAt(graphics::Point p) {
        window->render();
        const double s = window->screen().scale();
        return testsupport::shownPixel(*window, int(p.x * s), int(p.y * s));
    }

    std::shared_ptr<foundation::VirtualClock> mClock;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> root;
    int mFinger = 0;
};
