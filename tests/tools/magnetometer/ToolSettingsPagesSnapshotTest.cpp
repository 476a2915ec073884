// The magnetometer's and the compass's settings pages as the settings screen shows them on each
// device class, written to the build folder (settings-<device>-<page>.png) for a person to look at.
#include "tests/settings/SettingsScreenFixture.h"

#include "common/NotificationNames.h"
#include "common/UIViewStackManager.h"
#include "platform/ui/TableView.h"
#include "settings/PickerType.h"
#include "settings/PickerView.h"
#include "settings/UIView_Settings.h"

namespace {

class ToolSettingsPagesSnapshotTest : public SettingsScreenTest,
                                      public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        SettingsScreenTest::SetUp();
        useDevice(GetParam());
        host->mainWindow = window;
        buildListItemImages();
        openScreen();
    }
    // Opens the page and writes its picture; answers the rows of each of its sections.
    std::vector<int> show(const char* pageClass, const std::string& name) {
        post(kNotifyOpenSettings, request({{"class", pageClass}, {"noAnimation", true}}));
        advance(1);
        window->render();
        const std::string file =
            std::string(METROVA_TEST_BINARY_DIR) + "/settings-" + GetParam() + "-" + name + ".png";
        EXPECT_TRUE(window->snapshot().writePNG(file)) << file;
        std::vector<int> rows;
        auto page = std::dynamic_pointer_cast<UIView_Settings>(controller->viewStack()->headView());
        if (!page)
            return rows;
        auto& table = *page->settingsTable();
        for (int s = 0; s < table.numberOfSections(); ++s)
            rows.push_back(table.numberOfRowsInSection(s));
        return rows;
    }
};

TEST_P(ToolSettingsPagesSnapshotTest, MagnetometerPageShowsTheLevelAndSoundOnlyWhileTheAlertIsOn) {
    EXPECT_EQ(show("TeslameterSettingsView", "teslameter"), (std::vector<int>{1, 1, 1, 3}));
    auto page = std::dynamic_pointer_cast<UIView_Settings>(controller->viewStack()->headView());
    ASSERT_TRUE(page);
    gSettings->set(kSettingTeslameterAlertEnable, foundation::Value(false));
    page->refreshData();
    EXPECT_EQ(page->settingsTable()->numberOfRowsInSection(3), 1);
}

// The alert's sound list holds "No sound" and the bundle's five sounds, the first choice marked.
TEST_P(ToolSettingsPagesSnapshotTest, MagnetometerSoundPickerListsTheBundlesSounds) {
    show("TeslameterSettingsView", "teslameter");
    post(kNotifyOpenUnitPicker,
         request({{"pickerType", PickerTeslameterAlertSound}, {"title", "Alert Sound"}}));
    advance(1);
    window->render();
    const std::string file =
        std::string(METROVA_TEST_BINARY_DIR) + "/settings-" + GetParam() + "-teslameter-sound.png";
    EXPECT_TRUE(window->snapshot().writePNG(file)) << file;
    auto picker = std::dynamic_pointer_cast<PickerView>(controller->viewStack()->headView());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->rowCount(), 6);
    EXPECT_EQ(picker->titleForRow(4), "Sound 4");
    EXPECT_EQ(picker->getCurrentValue(), 4);
}

TEST_P(ToolSettingsPagesSnapshotTest, CompassPageHasItsHeadingType) {
    EXPECT_EQ(show("CompassSettingsView", "compass"), (std::vector<int>{1}));
}

INSTANTIATE_TEST_SUITE_P(DeviceClasses, ToolSettingsPagesSnapshotTest,
                         ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));

} // namespace
