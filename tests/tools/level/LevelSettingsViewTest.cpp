// The settings pages of the levels and the plumb bob: made from their class names, the slider against
// the stored sensitivity with the smoothing that goes with it, and the reset after its question.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "common/SettingsKeys.h"
#include "common/UICustomSlider.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "settings/SettingsPageRegistry.h"
#include "tests/settings/SettingsScreenFixture.h"
#include "tools/level/LevelSettingsView.h"
#include "tools/plumbbob/PlumbBobCalibration.h"
#include "tools/plumbbob/PlumbBobSettings.h"
#include "tools/plumbbob/PlumbBobSettingsView.h"

namespace {

class LevelSettingsViewTest : public SettingsScreenTest {
protected:
    template <class Page> std::shared_ptr<Page> showPage(const char* name) {
        auto page = std::dynamic_pointer_cast<Page>(createSettingsPage(name, root->bounds()));
        if (page) {
            root->addSubview(page);
            frame();
        }
        return page;
    }
    // Where METROVA_SNAPSHOTS names a folder, the page is written there to be looked at.
    void keepSnapshot(const std::string& name) {
        if (const char* folder = std::getenv("METROVA_SNAPSHOTS")) {
            window->render();
            const auto png = window->snapshot().pngData();
            std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        }
    }
    void slideTo(UICustomSlider& slider, double value) {
        slider.setValue(value);
        slider.sendActionsForControlEvents(ui::ControlEventValueChanged);
        frame();
    }
};

TEST_F(LevelSettingsViewTest, SurfaceSliderSetsSensitivitySmoothingAndRescalesOffsets) {
    auto page = showPage<SurfaceLevelSettingsView>("SurfaceLevelSettingsView");
    ASSERT_TRUE(page);
    keepSnapshot("surface_level_settings");
    EXPECT_EQ(page->sectionTitle(1), "Unit Display");
    EXPECT_EQ(page->sectionTitle(2), "Sensitivity");
    EXPECT_EQ(page->sectionTitle(3), "Calibration");
    EXPECT_EQ(page->sectionTitle(4), "Theme");
    auto slider = page->sliderFor(kSettingSurfaceLevelSensitivityFactor);
    ASSERT_TRUE(slider);
    // The default sensitivity, 90°, puts the thumb at the left end.
    EXPECT_NEAR(slider->value(), kLevelLeastSensitivity, 1e-4);
    setSettingValue(kSurfaceLevelLeftOffsets.pointX, 10);
    // To 30°: the smoothing follows, and the point offsets double (the ratio of the sines).
    slideTo(*slider, LevelSettingsView::sliderValueForSensitivity(kLevelPi / 6));
    EXPECT_NEAR(settingValue(kSurfaceLevelSettings.sensitivity), kLevelPi / 6, 1e-4);
    EXPECT_NEAR(settingValue(kSurfaceLevelSettings.filteringFactor),
                LevelSettingsView::filteringFactorForSensitivity(kLevelPi / 6), 1e-5);
    EXPECT_NEAR(settingValue(kSurfaceLevelLeftOffsets.pointX), 20, 1e-3);
    // The right end: 3° and the least smoothing weight.
    slideTo(*slider, kLevelMostSensitivity);
    EXPECT_NEAR(settingValue(kSurfaceLevelSettings.sensitivity), kLevelLeastSensitivity, 1e-5);
    EXPECT_NEAR(settingValue(kSurfaceLevelSettings.filteringFactor), 0.02, 1e-5);
}

TEST_F(LevelSettingsViewTest, ResetAsksFirst) {
    auto page = showPage<SpiritLevelSettingsView>("SpiritLevelSettingsView");
    ASSERT_TRUE(page);
    keepSnapshot("spirit_level_settings");
    setSettingValue(kSpiritLevelCalibrationSlots[4], 0.2);
    page->onResetCalibration();
    frame();
    ASSERT_TRUE(page->confirmation());
    pressAlertButton(page->confirmation(), 1);
    EXPECT_FLOAT_EQ(float(settingValue(kSpiritLevelCalibrationSlots[4])), 0.2f);
    page->onResetCalibration();
    frame();
    pressAlertButton(page->confirmation(), 0);
    EXPECT_EQ(settingValue(kSpiritLevelCalibrationSlots[4]), 0);

    // The plumb bob's page writes the default calibration after an OK.
    auto plumb = showPage<PlumbBobSettingsView>("PlumbBobSettingsView");
    ASSERT_TRUE(plumb);
    keepSnapshot("plumb_bob_settings");
    plumb->onResetCalibration();
    frame();
    pressAlertButton(plumb->confirmation(), 1);
    EXPECT_FALSE(foundation::fileExists(plumbBobCalibrationPath()));
    plumb->onResetCalibration();
    frame();
    pressAlertButton(plumb->confirmation(), 0);
    EXPECT_EQ(foundation::readFile(plumbBobCalibrationPath())->size(), kPlumbBobCalibrationFileBytes);
}

} // namespace
