// The timers' settings pages on the settings screen: the timer list, each timer's page, and the
// length limits of the name and the message.
#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "settings/PickerType.h"
#include "common/NotificationNames.h"
#include "common/UICustomSwitch.h"
#include "common/UICustomTextField.h"
#include "common/UICustomTextView.h"
#include "tests/settings/SettingsScreenFixture.h"
#include "tools/time/TimerSettingsView.h"

using foundation::Dictionary;
using foundation::Value;

namespace {

class TimerSettingsViewTest : public SettingsScreenTest {
protected:
    void SetUp() override {
        SettingsScreenTest::SetUp();
        // Every test starts from three timers with empty per-timer settings. TearDown restores the
        // default count.
        gTimerCount = 3;
        for (auto& timer : gTimerSettings)
            timer.clear();
    }
    void TearDown() override {
        gTimerCount = kDefaultTimerCount;
        for (auto& timer : gTimerSettings)
            timer.clear();
        SettingsScreenTest::TearDown();
    }
    void openTimersPage() {
        openScreen();
        // Opens the timers page by naming its class in the open-settings request. advance(1) lets
        // the posted request be handled.
        post(kNotifyOpenSettings, request({{"class", Value("TimerSettingsView")}}));
        advance(1);
    }
};

// An edit is allowed when current - removed + inserted stays at or under the limit. With limit 32:
// 32 - 5 + 5 = 32 passes, and 32 - 5 + 6 = 33 is refused.
TEST(TimerTextLimits, TypingAndPastingNeverGrowATextPastItsLimit) {
    struct Case {
        const char* what;
        std::size_t current, removed, inserted;
        bool allowed;
    };
    const Case cases[] = {
        {"a 33rd character", 32, 0, 1, false},
        {"a 32nd character", 31, 0, 1, true},
        {"deleting from a full name", 32, 1, 0, true},
        {"a paste that fits", 10, 0, 22, true},
        {"a paste that would overflow", 10, 0, 23, false},
        {"a paste over a selection", 32, 5, 5, true},
        {"a paste over a selection, too long", 32, 5, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(timerTextEditAllowed(c.current, c.removed, c.inserted, 32), c.allowed);
    }
    EXPECT_EQ(timerTextLength("Tee \xc3\xa9t\xc3\xa9"), 7u); // characters, not bytes
}

TEST_F(TimerSettingsViewTest, TheToolsPageListsTheTimersAndOpensTheChosenOne) {
    gTimerSettings[1].set(kSettingTimerName, Value("Tea"));
    openTimersPage();
    auto page = top<TimerSettingsView>();
    ASSERT_TRUE(page);
    auto& table = *page->settingsTable();
    // Section 1 holds one row per timer, three here.
    ASSERT_EQ(table.numberOfRowsInSection(1), 3);
    auto second = table.cellForRowAtIndexPath({1, 1});
    ASSERT_TRUE(second);
    // Titles count from 1, so index 1 reads "Timer 2", and its detail shows the stored name.
    EXPECT_EQ(second->textLabel()->text(), "Timer 2");
    EXPECT_EQ(second->detailTextLabel()->text(), "Tea");
    page->tableViewDidSelectRowAtIndexPath(table, {1, 1});
    advance(1);
    // Selecting a row records the timer index before the timer's own page opens.
    EXPECT_EQ(gSelectedTimerIndex, 1);
    auto timerPage = top<TimerCellSettingsView>();
    ASSERT_TRUE(timerPage);
    EXPECT_EQ(timerPage->nameField()->text(), "Tea");
}

TEST_F(TimerSettingsViewTest, AnIndexOutsideTheTimersOpensNoPage) {
    openTimersPage();
    // With three timers only indexes 0 to 2 open a page. Each of these leaves the timer list on
    // top.
    for (int index : {3, 10, -1}) {
        post(kNotifyOpenTimerCellSettings, Value(index));
        advance(1);
        EXPECT_TRUE(top<TimerSettingsView>()) << index;
    }
}

TEST_F(TimerSettingsViewTest, ATimersPageStoresItsValuesAsTheyChange) {
    // A stored default-duration value of 6 is the preset at index 6, 300 seconds, shown as "5
    // minutes".
    gTimerSettings[2] =
        Dictionary{{kSettingTimerAlarmSound, Value("alarm 3.mp3")}, {kSettingTimerDefaultDuration, Value(6)}};
    openTimersPage();
    post(kNotifyOpenTimerCellSettings, Value(2));
    advance(1);
    auto page = top<TimerCellSettingsView>();
    ASSERT_TRUE(page);
    auto& table = *page->settingsTable();
    EXPECT_EQ(table.cellForRowAtIndexPath({1, 0})->detailTextLabel()->text(), "5 minutes");
    // The sound's file name is shown as a title, not as the stored string.
    EXPECT_EQ(table.cellForRowAtIndexPath({3, 1})->detailTextLabel()->text(), "Alarm 3");

    auto field = page->nameField();
    field->setText("Boiled eggs");
    // The name is stored when editing ends, not on each keystroke.
    page->textFieldDidEndEditing(*field);
    EXPECT_EQ(gTimerSettings[2][kSettingTimerName].stringValue(), "Boiled eggs");

    // The name field refuses what would make the name longer than 32 characters, typed or pasted.
    field->setText(std::string(30, 'x'));
    // 30 characters plus 2 reach the 32 limit, and plus 3 would exceed it.
    EXPECT_TRUE(page->textFieldShouldChangeCharactersInRange(*field, {30, 0}, "ab"));
    EXPECT_FALSE(page->textFieldShouldChangeCharactersInRange(*field, {30, 0}, "abc"));

    auto editor = page->messageEditor();
    ASSERT_TRUE(editor);
    editor->becomeFirstResponder();
    editor->setText("Eggs!");
    page->textViewDidChange(*editor);
    // The counter shows the message length against its 128 limit.
    EXPECT_NE(page->limitLabel()->text().find("5/128"), std::string::npos);
    // 5 + 124 = 129 is one over the message limit.
    EXPECT_FALSE(page->textViewShouldChangeTextInRange(*editor, {5, 0}, std::string(124, 'y')));
    // Return ends the editing and keeps the message.
    EXPECT_FALSE(page->textViewShouldChangeTextInRange(*editor, {5, 0}, "\n"));
    // The message reaches the timer's settings only after the clock advances.
    advance(1);
    EXPECT_EQ(gTimerSettings[2][kSettingTimerMessage].stringValue(), "Eggs!");
}

TEST_F(TimerSettingsViewTest, TheDurationTipReadsAsTextOnEveryDeviceClass) {
    for (const char* device : {"iphone6", "ipad"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        gSelectedTimerIndex = 0;
        // The page is built directly for timer 0, without the settings screen, so each device
        // class is checked in isolation.
        auto page = ui::View::create<TimerCellSettingsView>({0, 0, 320, 400});
        auto tip = std::dynamic_pointer_cast<ui::Label>(
            page->tableViewViewForFooterInSection(*page->settingsTable(), 1));
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->text(), "This will be the default value when tapped on \"Reset to default\" button.");
    }
}

// A timer's page for a person to look at, on a phone and a tablet.
TEST_F(TimerSettingsViewTest, SnapshotsOfATimersPage) {
    const std::string folder = std::string(METROVA_TEST_BINARY_DIR) + "/snapshots/timers";
    // The snapshot folder must exist before any PNG is written into it.
    ASSERT_TRUE(foundation::createFolder(folder));
    gTimerSettings[0] = Dictionary{{kSettingTimerName, Value("Tea")},
                                   {kSettingTimerMessage, Value("The tea is ready")},
                                   {kSettingTimerRepeat, Value(true)}};
    for (const char* device : {"iphone6", "ipad"}) {
        SCOPED_TRACE(device);
        useDevice(device);
        openTimersPage();
        post(kNotifyOpenTimerCellSettings, Value(0));
        advance(1);
        ASSERT_TRUE(top<TimerCellSettingsView>());
        window->render();
        EXPECT_TRUE(window->snapshot().writePNG(folder + "/" + device + "-timer-page.png"));
        // Dropping the controller lets the next device class open a fresh screen.
        controller.reset();
    }
}

} // namespace
