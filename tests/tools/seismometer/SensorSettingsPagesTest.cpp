// The settings pages of the seismometer, the barometer and the altimeter: made from their class names,
// showing the stored choices, the seismometer's rate slider storing what the user sets (held within
// its range) and telling the screen.

#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/UICustomSlider.h"
#include "settings/SettingsPageRegistry.h"
#include "settings/SettingsRowPage.h"
#include "tests/settings/SettingsScreenFixture.h"

namespace {

// Pages are built by class name inside the settings screen fixture, and the tests read the choice
// text shown in their rows.
class SensorSettingsPagesTest : public SettingsScreenTest {
protected:
    std::shared_ptr<SettingsRowPage> showPage(const char* name) {
        // If createSettingsPage gives no page, or a page that is not a SettingsRowPage, the cast
        // yields null, and callers assert on that.
        auto page = std::dynamic_pointer_cast<SettingsRowPage>(createSettingsPage(name, root->bounds()));
        if (page) {
            // Only a page that exists is added under root, and one frame is run after adding it,
            // before its rows are read.
            root->addSubview(page);
            frame();
        }
        return page;
    }
    static std::string detail(const SettingsRowPage& page, const char* key) {
        const auto at = page.indexPathForKey(key);
        // A key with no row gives "(none)", so a missing row fails the comparison with a readable
        // value instead of dereferencing an empty index path.
        return at ? page.rowAt(*at)->choiceText() : "(none)";
    }
};

TEST_F(SensorSettingsPagesTest, PagesShowTheStoredChoices) {
    // Each case names a page class, a settings key and the text that key's row must show for the
    // stored choice.
    const struct {
        const char* page;
        const char* key;
        const char* shown;
    } cases[] = {
        {"SeismometerSettingsView", kSettingSeismometerScaleType, "Linear"},
        {"SeismometerSettingsView", kSettingSeismometerAlarmLevel, "High"},
        {"SeismometerSettingsView", kSettingSeismometerAlarmSound, "Alarm 3"},
        {"BarometerSettingsView", kSettingBarometerUnit, "mbar"},
        {"AltimeterSettingsView", kSettingAltimeterMeasurementSystem, "Meter"},
    };
    for (const auto& c : cases) {
        auto page = showPage(c.page);
        ASSERT_TRUE(page) << c.page;
        EXPECT_EQ(detail(*page, c.key), c.shown) << c.page << " " << c.key;
        // Each page is removed before the next is built, so only one page sits under root.
        page->removeFromSuperview();
    }
    // A choice made in the picker shows when it closes.
    auto page = showPage("AltimeterSettingsView");
    // The setting is changed directly and the picker-closing notification is posted, so the row
    // must refresh from the settings on that notification; the value 1 shows as Foot.
    gSettings->set(kSettingAltimeterMeasurementSystem, foundation::Value(1));
    foundation::NotificationCenter::defaultCenter().post(kNotifyCloseUnitPicker);
    EXPECT_EQ(detail(*page, kSettingAltimeterMeasurementSystem), "Foot");
}

TEST_F(SensorSettingsPagesTest, TheRateSliderStoresItsValueWithinRangeAndTellsTheScreen) {
    auto page = showPage("SeismometerSettingsView");
    ASSERT_TRUE(page);
    auto slider = page->sliderFor(kSettingSeismometerFrequency);
    ASSERT_TRUE(slider);
    // The slider starts at the stored rate of 30.
    EXPECT_DOUBLE_EQ(slider->value(), 30);
    int told = 0;
    // Counts each kNotifyUpdateSettingsChanged posted while the slider changes.
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyUpdateSettingsChanged, [&told](const foundation::Notification&) { ++told; });
    // Both 20 and 47.25 must be stored as set, within 1e-4, so the page does not round them to
    // whole steps.
    for (double value : {20.0, 47.25}) {
        slider->setValue(value);
        // The value-changed event is sent by hand, as a user drag would send it.
        slider->sendActionsForControlEvents(ui::ControlEventValueChanged);
        EXPECT_NEAR((*gSettings)[kSettingSeismometerFrequency].doubleValue(), value, 1e-4);
    }
    // Two changes give exactly two notifications.
    EXPECT_EQ(told, 2);
}

} // namespace
