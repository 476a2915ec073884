/*
 * Checks that the protractor settings page grows a snap-step row once snapping is switched on, and
 * that this row's picker and shown choice follow whichever unit is chosen for snapping. A fixture
 * gives each test a store built from the registered defaults and drops it afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "settings/PickerType.h"
#include "tools/protractor/ProtractorSettingsView.h"

namespace {

class ProtractorSettingsViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh store for each test, so settings written here never reach another test.
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
    }
    void TearDown() override { gSettings.reset(); }
    ProtractorSettingsView page;
};

TEST_F(ProtractorSettingsViewTest, EachSnapUnitKeepsItsOwnStep) {
    // With the default settings, the snap section holds a single row.
    EXPECT_EQ(page.sections()[2].rows.size(), 1u);
    gSettings->set(kSettingProtractorSnapEnable, foundation::Value(true));
    gSettings->set(kSettingProtractorUnitToSnap, foundation::Value(4));
    // Nothing stored for revolutions yet: the first step.
    auto sections = page.sections();
    ASSERT_EQ(sections[2].rows.size(), 3u);
    EXPECT_EQ(sections[2].rows[2].pickerType, PickerProtractorRevolutionSnap);
    EXPECT_EQ(sections[2].rows[2].choiceText(), "1/36");
    gSettings->set(kSettingProtractorRadianSnap, foundation::Value(2));
    gSettings->set(kSettingProtractorUnitToSnap, foundation::Value(1));
    // Read again so that the rows reflect the stored radian step and the new unit.
    sections = page.sections();
    EXPECT_EQ(sections[2].rows[2].pickerType, PickerProtractorRadianSnap);
    EXPECT_EQ(sections[2].rows[2].choiceText(), "0.1");
    // A slope code from a damaged file snaps in degrees.
    EXPECT_EQ(ProtractorSettingsView::sensitivityPickerType(3), PickerProtractorDegreeSnap);
    EXPECT_EQ(ProtractorSettingsView::sensitivityPickerType(2), PickerProtractorGradianSnap);
}

} // namespace
