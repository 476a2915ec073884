// The stopwatch's settings page: made from its class name, its one switch showing the stored choice
// whenever the row is shown and storing what the user sets.
#include "tools/time/StopWatchSettingsView.h"

#include "settings/SettingsPageRegistry.h"
#include "common/SettingsKeys.h"
#include "common/UICustomSwitch.h"
#include "tests/settings/SettingsScreenFixture.h"

using foundation::Value;

namespace {

class StopWatchSettingsViewTest : public SettingsScreenTest {
protected:
    std::shared_ptr<StopWatchSettingsView> showPage() {
        auto page = std::dynamic_pointer_cast<StopWatchSettingsView>(
            createSettingsPage("StopWatchSettingsView", root->bounds()));
        if (page) {
            root->addSubview(page);
            frame();
        }
        return page;
    }
    graphics::Point centreOf(const ui::View& v) {
        const graphics::Rect r = v.convertRectToView(v.bounds(), nullptr);
        return {r.midX(), r.midY()};
    }
};

TEST_F(StopWatchSettingsViewTest, TheSwitchShowsAndStoresWhetherTheStopwatchKeepsRunning) {
    auto page = showPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->sectionTitle(0), "Keep Running When App Closed");
    EXPECT_EQ(page->settingsTable()->numberOfSections(), 1);
    EXPECT_EQ(page->settingsTable()->numberOfRowsInSection(0), 1);
    auto toggle = page->toggleFor(kSettingStopWatchRetainEnable);
    ASSERT_TRUE(toggle);
    // A new settings file keeps the stopwatch.
    EXPECT_TRUE(toggle->isOn());

    tap(centreOf(*toggle));
    advance(0.5);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE((*gSettings)[kSettingStopWatchRetainEnable].boolValue());
    tap(centreOf(*toggle));
    advance(0.5);
    EXPECT_TRUE((*gSettings)[kSettingStopWatchRetainEnable].boolValue());

    // Changed elsewhere, the row shows the stored value when it is shown again.
    gSettings->set(kSettingStopWatchRetainEnable, Value(false));
    page->refreshData();
    frame();
    EXPECT_FALSE(page->toggleFor(kSettingStopWatchRetainEnable)->isOn());
}

} // namespace
