// The settings pages of the ruler and the protractor: the snapping rows follow the switch, the
// sensitivity row opens the steps of the unit snapping follows, and damaged values show a listed option.
#include <gtest/gtest.h>

#include <memory>

#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "settings/PickerType.h"
#include "tools/ruler/RulerSettingsView.h"

namespace {

class RulerSettingsViewTest : public ::testing::Test {
protected:
    // Each test starts from a fresh dictionary of the registered defaults, so values set by one
    // test never reach the next.
    void SetUp() override {
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
    }
    void TearDown() override { gSettings.reset(); }
    RulerSettingsView page;
};

// With the defaults, snapping is off, so its section holds only the switch row, which reloads the
// page so the other rows can appear once it is turned on.
TEST_F(RulerSettingsViewTest, SnappingRowsFollowTheSwitch) {
    auto sections = page.sections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[1].rows.size(), 2u);
    EXPECT_EQ(sections[2].rows.size(), 1u);
    EXPECT_TRUE(sections[2].rows[0].reloadsPage);
    gSettings->set(kSettingRulerSnapEnable, foundation::Value(true));
    // Unit 3 is the pica unit, as the cases table below shows, so the third row opens the pica
    // steps.
    gSettings->set(kSettingRulerUnitToSnap, foundation::Value(3));
    gSettings->set(kSettingRulerPicaSnap, foundation::Value(2));
    sections = page.sections();
    ASSERT_EQ(sections[2].rows.size(), 3u);
    EXPECT_EQ(sections[2].rows[2].pickerType, PickerRulerPicaSnap);
    EXPECT_EQ(sections[2].rows[2].choiceText(), "10 picas");
}

// Out-of-range values still show a listed option. A snapping unit of 9 shows as Pica, and the row
// below opens the pica steps to match.
TEST_F(RulerSettingsViewTest, DamagedValuesShowAListedOption) {
    gSettings->set(kSettingRulerSnapEnable, foundation::Value(true));
    gSettings->set(kSettingRulerUnitToSnap, foundation::Value(9));
    gSettings->set(kSettingRulerPrimaryUnit, foundation::Value(-3));
    gSettings->set(kSettingRulerPicaSnap, foundation::Value(40));
    const auto sections = page.sections();
    EXPECT_EQ(sections[1].rows[0].choiceText(), "Centimeter");
    EXPECT_EQ(sections[2].rows[1].choiceText(), "Pica (PostScript)");
    EXPECT_EQ(sections[2].rows[2].pickerType, PickerRulerPicaSnap);
    // Units outside 0 to 3, such as -1 and 99, fall back to the centimetre steps.
    struct Case {
        int unit, type;
    } cases[] = {{0, PickerRulerCentimeterSnap},  {1, PickerRulerInchSnap},
                 {2, PickerRulerPixelSnap},       {3, PickerRulerPicaSnap},
                 {-1, PickerRulerCentimeterSnap}, {99, PickerRulerCentimeterSnap}};
    for (const Case& c : cases)
        EXPECT_EQ(RulerSettingsView::sensitivityPickerType(c.unit), c.type) << c.unit;
}

} // namespace
