// Renders the settings pages as the screen shows them, on each device class, and writes the pictures
// to the build folder (settings-<device>-<page>.png) for a person to look at. The checks are the few
// that a missing image or a page out of place would fail.
#include "tests/settings/SettingsScreenFixture.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "settings/PickerType.h"
#include "settings/PickerView.h"
#include "settings/UILabel_VerticalAlignmentSupported.h"
#include "settings/UIView_Settings.h"
#include "common/NotificationNames.h"
#include "common/UIViewStackManager.h"
#include "tests/support/Pixels.h"
#include "tools/time/TimerSettingsView.h"

#include <cmath>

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
    // The left edge of the page's section titles and of its rows' titles, in window points: they line
    // up. Every row of the page's first section is checked.
    void expectTitlesLineUpWithRows() {
        auto page = std::dynamic_pointer_cast<UIView_Settings>(controller->viewStack()->headView());
        ASSERT_TRUE(page);
        auto& table = *page->settingsTable();
        std::shared_ptr<UILabel_VerticalAlignmentSupported> title;
        for (auto& sub : table.subviews())
            if (!title)
                title = std::dynamic_pointer_cast<UILabel_VerticalAlignmentSupported>(sub);
        ASSERT_TRUE(title);
        auto leftInWindow = [](const ui::Label& label, const graphics::Rect& text) {
            return label.convertRectToView(text, nullptr).x();
        };
        const double titleX = leftInWindow(*title, title->textRectForBounds(title->bounds(), 1));
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
            auto cell = table.cellForRowAtIndexPath({0, row});
            ASSERT_TRUE(cell);
            const auto& text = *cell->textLabel();
            EXPECT_NEAR(leftInWindow(text, text.textRectForBounds(text.bounds())), titleX, 0.5)
                << "row " << row;
        }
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
    expectTitlesLineUpWithRows();
}

TEST_P(SettingsSnapshotTest, StopwatchAndTimersPages) {
    post(kNotifyOpenSettings, request({{"class", "StopWatchSettingsView"}, {"noAnimation", true}}));
    write("stopwatch");
    expectPageDrawn();
    expectTitlesLineUpWithRows();
    gTimerSettings[1].set(kSettingTimerName, foundation::Value("Tea"));
    post(kNotifyOpenSettings, request({{"class", "TimerSettingsView"}, {"noAnimation", true}}));
    write("timers");
    expectPageDrawn();
    gTimerSettings[1] = foundation::Dictionary();
}

TEST_P(SettingsSnapshotTest, Picker) {
    gSettings->set(kSettingBarometerUnit, foundation::Value(2));
    post(kNotifyOpenUnitPicker, request({{"pickerType", int(PickerBarometerUnit)}, {"title", "Barometer"}}));
    write("picker");
    expectPageDrawn();
}

// A timer's page: the name box is white from edge to edge, and a duration chosen in the picker shows
// whole on the row it returns to, though the row is the same cell that showed a shorter one.
TEST_P(SettingsSnapshotTest, TimerPageAndItsDurationPicker) {
    const auto savedTimers = gTimerSettings;
    gTimerSettings[0] = foundation::Dictionary{{kSettingTimerName, foundation::Value("Tea")},
                                               {kSettingTimerMessage, foundation::Value("The tea is ready")},
                                               {kSettingTimerDefaultDuration, foundation::Value(0)}};
    post(kNotifyOpenSettings, request({{"class", "TimerSettingsView"}, {"noAnimation", true}}));
    advance(1);
    post(kNotifyOpenTimerCellSettings, foundation::Value(0));
    write("timer");
    auto page = top<TimerCellSettingsView>();
    ASSERT_TRUE(page);

    auto nameRow = page->settingsTable()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(nameRow);
    const graphics::Rect box = nameRow->convertRectToView(nameRow->bounds(), nullptr);
    const uint32_t fill = pixelAt({box.midX(), box.minY() + 8});
    for (double y = box.minY() + 8; y < box.maxY() - 8; y += 0.5)
        EXPECT_TRUE(testsupport::near(pixelAt({box.midX(), y}), fill, 3)) << "y " << y;

    page->tableViewDidSelectRowAtIndexPath(*page->settingsTable(), {1, 0});
    advance(1);
    auto picker = top<PickerView>();
    ASSERT_TRUE(picker);
    picker->tableViewDidSelectRowAtIndexPath(*picker->settingsTable(), {0, 4});
    advance(1);
    page = top<TimerCellSettingsView>();
    ASSERT_TRUE(page);
    auto durationRow = page->settingsTable()->cellForRowAtIndexPath({1, 0});
    ASSERT_TRUE(durationRow);
    const auto& detail = *durationRow->detailTextLabel();
    EXPECT_EQ(detail.text(), "45 seconds");
    EXPECT_GE(detail.bounds().width(), std::ceil(detail.sizeThatFits({1e6, 1e6}).width));
    write("timer-45-seconds");
    gTimerSettings = savedTimers;
}

INSTANTIATE_TEST_SUITE_P(DeviceClasses, SettingsSnapshotTest,
                         ::testing::Values("iphone", "iphone6", "iphone6plus", "ipad"));

} // namespace
