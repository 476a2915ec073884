// The barometer: its units and dial angles, and its screen on a fake pressure sensor (read-out,
// needle, unit by tap, and a new pressure during a two-part turn of the needle).

#include <gtest/gtest.h>

#include <cmath>

#include "common/HoleScreenView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/tools/seismometer/SensorScreenFixture.h"
#include "tools/barometer/BarometerUnits.h"
#include "tools/barometer/BarometerViewController.h"

namespace {

TEST(BarometerUnitsTest, ReadoutsInEveryUnit) {
    const struct {
        int unit;
        const char* text;
    } cases[] = {{0, "1013.25"}, {1, "1013.25"}, {2, "760.00"}, {3, "760.00"},
                 {4, "14.70"},   {5, "1.000"},   {6, "29.92"}};
    for (const auto& c : cases)
        EXPECT_EQ(BarometerUnits::readout(101.325, c.unit), c.text) << c.unit;
    EXPECT_EQ(BarometerUnits::readout(-1, 1), "N/A");
    EXPECT_EQ(BarometerUnits::readout(0, 1), "N/A");
}

TEST(BarometerUnitsTest, NeedleAnglesAndFaceAgree) {
    EXPECT_NEAR(BarometerUnits::needleAngle(1013.25, 0), -13.5, 1e-9);
    EXPECT_EQ(BarometerUnits::needleAngle(950, 0), -120);
    EXPECT_EQ(BarometerUnits::needleAngle(1100, 0), 120);
    EXPECT_EQ(BarometerUnits::needleAngle(1020, 0), 0);
    for (int unit = 0; unit < BarometerUnits::kCount; ++unit) {
        const BarometerUnit& u = BarometerUnits::unit(unit);
        // Each major label of the face stands where the needle points for its value: the face counts
        // from the right (270 up), the needle from upright.
        for (int i = 0; i <= u.divisions; ++i) {
            const double value = u.first + i * double(u.step);
            EXPECT_NEAR(BarometerUnits::faceAngle(i, u.divisions) - 270,
                        BarometerUnits::needleAngle(value, unit), 1e-3)
                << u.name << " " << value;
        }
    }
}

class BarometerScreenTest : public SensorScreenTest<BarometerViewController> {
protected:
    double needle() { return ChainedRotation::currentAngle(*view().handView()); }
    double shownNeedle() {
        const auto t = view().handView()->presentationTransform();
        return std::atan2(t.b, t.a) * 180 / M_PI;
    }
};

TEST_F(BarometerScreenTest, ShowsThePressureOnReadoutAndNeedle) {
    setSettingValue(kBarometerUnit, 0);
    openScreen();
    EXPECT_EQ(view().pressureLabel()->text(), "N/A");
    EXPECT_NEAR(needle(), -120, 1e-9);
    pressure->set(device::Pressure{101.325});
    advance(1.5);
    EXPECT_EQ(view().pressureLabel()->text(), "1013.25");
    EXPECT_EQ(view().unitLabel()->text(), "hPa");
    EXPECT_NEAR(shownNeedle(), -13.5, 1e-3);
    // A failed reading shows N/A and lays the needle down.
    pressure->set(std::nullopt);
    advance(1.5);
    EXPECT_EQ(view().pressureLabel()->text(), "N/A");
    EXPECT_NEAR(shownNeedle(), -120, 1e-3);
}

TEST_F(BarometerScreenTest, TappingTheReadoutStepsThroughTheUnits) {
    setSettingValue(kBarometerUnit, 1);
    openScreen();
    pressure->set(device::Pressure{101.325});
    advance(1.5);
    const char* units[] = {"mmHg", "Torr", "psi", "atm", "inHg", "hPa", "mbar"};
    for (const char* unit : units) {
        tapOn(*view().ledFrameView());
        EXPECT_EQ(view().unitLabel()->text(), unit);
    }
    EXPECT_EQ(settingValue(kBarometerUnit), 1);
}

TEST_F(BarometerScreenTest, ANewPressureCancelsThePendingHalfOfATurn) {
    setSettingValue(kBarometerUnit, 0);
    openScreen();
    advance(0.2);
    // From the bottom left to the bottom right: two halves over the top.
    pressure->set(device::Pressure{110});
    advance(0.55);
    ASSERT_TRUE(view().needleRotation().hasPendingHalf());
    // Halfway through the first half a new pressure comes: the needle goes there and stays.
    pressure->set(device::Pressure{100.5});
    advance(0.5);
    EXPECT_FALSE(view().needleRotation().hasPendingHalf());
    advance(2);
    EXPECT_NEAR(shownNeedle(), BarometerUnits::needleAngle(1005, 0), 1e-3);
}

TEST_F(BarometerScreenTest, AnEqualPressureRestartsNothing) {
    openScreen();
    pressure->set(device::Pressure{101.325});
    advance(2);
    const auto before = view().handView()->transform();
    advance(2);
    EXPECT_EQ(view().handView()->transform(), before);
    EXPECT_FLOAT_EQ(view().currentPressure(), 101.325f);
}

} // namespace
