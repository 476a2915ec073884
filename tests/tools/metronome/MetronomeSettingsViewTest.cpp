// The metronome's and the flashlight's settings pages as rows: the flash type row follows the flash
// switch, the sound rows open the beat-sound lists, and the Morse speed stops at whole words a minute.
#include <gtest/gtest.h>

#include "settings/PickerType.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "tools/flashlight/FlashlightSettingsView.h"
#include "tools/metronome/MetronomeSettingsView.h"

namespace {

class MetronomePagesTest : public ::testing::Test {
protected:
    void SetUp() override { gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults()); }
    void TearDown() override { gSettings.reset(); }
};

TEST_F(MetronomePagesTest, FlashTypeRowFollowsTheFlashSwitch) {
    MetronomeSettingsView page;
    for (bool flash : {true, false}) {
        gSettings->set(kSettingMetronomeFlashEnable, foundation::Value(flash));
        const auto sections = page.sections();
        ASSERT_EQ(sections.size(), 3u);
        EXPECT_EQ(sections[1].rows.size(), flash ? 2u : 1u);
        EXPECT_TRUE(sections[1].rows[0].reloadsPage);
        ASSERT_EQ(sections[2].rows.size(), 3u);
        EXPECT_EQ(sections[2].rows[0].pickerType, PickerMetronomeSoundFirstBeat);
        EXPECT_EQ(sections[2].rows[2].pickerType, PickerMetronomeSoundSubBeat);
    }
}

TEST_F(MetronomePagesTest, MorseSpeedStopsAtWholeWordsAMinute) {
    FlashlightSettingsView page;
    const auto sections = page.sections();
    ASSERT_EQ(sections.size(), 4u);
    const auto& speed = sections[1].rows[0].slider;
    EXPECT_DOUBLE_EQ(speed.stopFor(29.6), 30);
    EXPECT_DOUBLE_EQ(speed.minimum, 1);
    EXPECT_DOUBLE_EQ(speed.maximum, 30);
    EXPECT_EQ(FlashlightSettingsView::speedTitle(8), "8");
}

} // namespace
