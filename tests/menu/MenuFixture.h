#pragma once
// The tool menu on a device class: the real bundle and layout table, a fresh settings store and
// notification centre, a window of the device's screen on a virtual clock, synthetic fingers, and a
// stand-in shell that records what the menu asks of it.

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "common/GlobalInfo.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/ToolHost.h"
#include "common/ToolIndex.h"
#include "menu/MenuView.h"
#include "menu/MenuWheel.h"
#include "menu/WheelView.h"
#include "tests/common/PopupKitFixture.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

class MenuHost : public ToolHost {
public:
    void switchToSettingsFromTool(const std::shared_ptr<ui::ViewController>&) override {}
    void switchFromSettingsToTool() override {}
    std::shared_ptr<ui::Window> getMainWindow() const override { return nullptr; }
    void precreateTool(int index) override { precreated.push_back(index); }
    void hideCurrentTool() override { ++hidden; }
    void resume() override { ++resumed; }

    std::vector<int> precreated;
    int hidden = 0;
    int resumed = 0;
};

class MenuTest : public PopupKitTest {
protected:
    void SetUp() override {
        foundation::Paths::setHomeOverride(mHome.path());
        foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
        mSaved = {gScreenWidth, gScreenHeight, gUseLedFont, gDigitFontName};
        PopupKitTest::SetUp();
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        host = std::make_shared<MenuHost>();
        gAppDelegate = host;
        gUseLedFont = true;
        gDigitFontName = "MyLed-Digital";
        takeScreen();
    }
    void TearDown() override {
        menu.reset();
        gAppDelegate.reset();
        gSettings.reset();
        PopupKitTest::TearDown();
        gScreenWidth = mSaved.width;
        gScreenHeight = mSaved.height;
        gUseLedFont = mSaved.led;
        gDigitFontName = mSaved.font;
        foundation::NotificationCenter::setDefault(nullptr);
        foundation::Paths::setHomeOverride("");
    }
    void useMenuDevice(const std::string& name) {
        useDevice(name);
        takeScreen();
    }
    void takeScreen() {
        gScreenWidth = int(root->bounds().width());
        gScreenHeight = int(root->bounds().height());
    }
    // Makes the menu and lays it over the window's content; opened, it has run its whole opening.
    void makeMenu() {
        menu = MenuView::create(root->bounds());
        root->addSubview(menu);
        frame();
    }
    void openMenu() {
        if (!menu)
            makeMenu();
        else
            root->addSubview(menu);
        menu->show();
        advance(1.5);
    }
    MenuWheel& wheel() { return *menu->wheel(); }
    // A point of the wheel at a finger angle (clockwise from straight up) and a distance from its
    // centre, in window points.
    graphics::Point onWheel(double degrees, double radius) {
        const double a = degrees * std::numbers::pi / 180;
        const graphics::Point c = wheel().centre();
        return wheel().convertPointToView({c.x + radius * std::sin(a), c.y - radius * std::cos(a)}, nullptr);
    }
    // One finger along the points, lifted at the last.
    void drag(const std::vector<graphics::Point>& points, ui::TouchPhase end = ui::TouchPhase::Ended) {
        ++mFinger;
        press(points.front(), ui::TouchPhase::Began);
        for (std::size_t i = 1; i < points.size(); ++i)
            press(points[i], ui::TouchPhase::Moved);
        press(points.back(), end);
    }
    // A finger from one angle to another round the wheel, in steps of at most `step` degrees.
    std::vector<graphics::Point> arc(double from, double to, double radius, double step = 10) {
        std::vector<graphics::Point> points;
        const int n = std::max(1, int(std::ceil(std::abs(to - from) / step)));
        for (int i = 0; i <= n; ++i)
            points.push_back(onWheel(from + (to - from) * i / n, radius));
        return points;
    }
    void tapView(const ui::View& view) { tap(view.convertPointToView(view.bounds().center(), nullptr)); }

    testing_support::TempDir mHome;
    std::shared_ptr<MenuHost> host;
    std::shared_ptr<MenuView> menu;

private:
    struct Saved {
        int width = 0, height = 0;
        bool led = false;
        std::string font;
    } mSaved;
};
