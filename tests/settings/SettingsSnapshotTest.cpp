// Renders the settings pages as the screen shows them, on each device class, and writes the pictures
// to the build folder (settings-<device>-<page>.png) for a person to look at. The checks are the few
// that a missing image or a page out of place would fail.
#include "tests/settings/SettingsScreenFixture.h"

#include "settings/PickerType.h"
#include "sources/Common/NotificationNames.h"
#include "sources/Common/UIViewStackManager.h"

namespace {

class SettingsSnapshotTest : public SettingsScreenTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        SettingsScreenTest::SetUp();
        useDevice(GetParam());
        host->mainWindow = window;
        buildListItemImages();
        gSettings->set(kGeneralSoundEnable, foundation::Value(true));
        gSettings->set(kSettingDecibelCalibration, foundation::Value(2.5f));
        openScreen();
    }
    void write(const std::string& page) {
        advance(1);
        window->render();
        const std::string file =
            std::string(METROVA_TEST_BINARY_DIR) + "/settings-" + GetParam() + "-" + page + ".png";
        ASSERT_TRUE(window->snapshot().writePNG(file)) << file;
    }
    // A pixel of the page area is not the bare window: the page's background is drawn.
    void expectPageDrawn() {
        const graphics::Rect stack = controller->viewStack()->frame();
        EXPECT_NE(pixelAt({stack.midX(), stack.maxY() - 2}), 0u);
        EXPECT_EQ(controller->viewStack()->headView()->frame(), graphics::Rect({0, 0}, stack.size));
    }
};

TEST_P(SettingsSnapshotTest, MeterPage) {
    write("meter");
    expectPageDrawn();
}

TEST_P(SettingsSnapshotTest, RootListAndGeneralPage) {
    post(kNotifyOpenSettings,
         request({{"class", "SettingsView"}, {"title", "Settings"}, {"noAnimation", true}}));
    write("list");
    expectPageDrawn();
    post(kNotifyOpenSettings, request({{"class", "GeneralSettingsView"}, {"title", "General"}}));
    write("general");
    expectPageDrawn();
}

TEST_P(SettingsSnapshotTest, Picker) {
    gSettings->set(kSettingBarometerUnit, foundation::Value(2));
    post(kNotifyOpenUnitPicker, request({{"pickerType", int(PickerBarometerUnit)}, {"title", "Barometer"}}));
    write("picker");
    expectPageDrawn();
}

INSTANTIATE_TEST_SUITE_P(DeviceClasses, SettingsSnapshotTest,
                         ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));

} // namespace
