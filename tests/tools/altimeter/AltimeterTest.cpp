// The altimeter: its units, read-out texts, decades and hand, and its screen on a fake place (valid
// and invalid fixes, the unit by touch).

#include <gtest/gtest.h>

#include <cmath>

#include "common/HoleScreenView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/tools/seismometer/SensorScreenFixture.h"
#include "tools/altimeter/AltimeterModel.h"
#include "tools/altimeter/AltimeterViewController.h"

namespace {

using namespace AltimeterModel;

// Each case is metres, a system (0 metres, 1 feet) and the number shown. Conversion comes before
// truncation, so 1.9 m is 6.23 ft and shows 6, not the 3 that 1 m would give. Negatives truncate
// towards zero: -1.9 m shows -6.
TEST(AltimeterModelTest, UnitsConvertBeforeTruncating) {
    const struct {
        double metres;
        int system, shown;
    } cases[] = {{0, 0, 0},     {1234, 1, 4048}, {1.9, 1, 6},     {1.9, 0, 1},
                 {-20, 0, -20}, {-1.9, 1, -6},   {1600, 1, 5249}, {0.5, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(nativeAltitude(c.metres, c.system), c.shown) << c.metres << " " << c.system;
    // The accuracy converts and truncates the same way: 5 m is 16.4 ft, so it shows 16, and 5.9 m
    // shows 5.
    EXPECT_EQ(accuracyText(5.0, 1), "`16");
    EXPECT_EQ(accuracyText(5.9, 0), "`5");
    EXPECT_EQ(accuracyText(std::nullopt, 0), "N/A");
    EXPECT_EQ(altitudeText(std::nullopt, 1), "N/A");
}

TEST(AltimeterModelTest, TheUnitWordIsTheUnitShown) {
    // The word goes by the number shown: 0, 1 and -20 take the singular, 2 and 3 the plural.
    EXPECT_EQ(unitWord(0, 0), "METER");
    EXPECT_EQ(unitWord(0, -20), "METER");
    EXPECT_EQ(unitWord(0, 2), "METERS");
    // 1 m shows as 3 ft: plural, in feet.
    EXPECT_EQ(unitWord(1, nativeAltitude(1, 1)), "FEET");
    EXPECT_EQ(unitWord(1, 1), "FOOT");
}

TEST(AltimeterModelTest, DecadesAndHand) {
    const struct {
        int shown, scale;
        double scaler, hand;
    } cases[] = {{0, 1, 74.88, 0},        {95, 10, 56.16, 342},
                 {105, 100, 37.44, 37.8}, {4048, 1000, 18.72, 145.728},
                 {-20, 10, 56.16, 72},    {99999, 10000, 0, 359.9964},
                 {1000000, 1, 0, 0}};
    for (const auto& c : cases) {
        const Decade d = decade(c.shown);
        EXPECT_EQ(d.scale, c.scale) << c.shown;
        EXPECT_DOUBLE_EQ(d.scalerAngle, c.scaler) << c.shown;
        EXPECT_NEAR(handAngle(c.shown, d.scale), c.hand, 1e-3) << c.shown;
    }
    // The flag picks the direction: clockwise from 342 to 37.8 wraps past 360 for +55.8, and
    // anticlockwise from 10 to 300 is -70.
    EXPECT_NEAR(handTurn(342, 37.8, true), 55.8, 1e-9);
    EXPECT_NEAR(handTurn(10, 300, true), 290, 1e-9);
    EXPECT_NEAR(handTurn(10, 300, false), -70, 1e-9);
    EXPECT_NEAR(handTurn(300, 10, false), -290, 1e-9);
}

class AltimeterScreenTest : public SensorScreenTest<AltimeterViewController> {
protected:
    void fix(double lat, double lon, double altitude, double verticalAccuracy) {
        device::Location l;
        l.coordinate = {lat, lon};
        l.altitude = altitude;
        l.verticalAccuracy = verticalAccuracy;
        ASSERT_TRUE(place->update);
        place->update(l);
        advance(1);
    }
    double hand() {
        const auto t = view().handView()->presentationTransform();
        // Reads the shown angle from the rotation matrix and folds it into 0 to 360, as handAngle
        // gives.
        double a = std::atan2(t.b, t.a) * 180 / M_PI;
        return a < 0 ? a + 360 : a;
    }
};

TEST_F(AltimeterScreenTest, ValidFixShowsAltitudeAccuracyAndPlace) {
    openScreen();
    EXPECT_EQ(view().altitudeLabel()->text(), "N/A");
    // 1600 m falls in the 1000 scale, so the hand settles at 1.6 × 36 = 57.6 degrees.
    fix(46.0, 7.7, 1600, 5);
    EXPECT_EQ(view().altitudeLabel()->text(), "1600");
    EXPECT_EQ(view().accuracyUnitLabel()->accuracy(), "`5");
    EXPECT_EQ(view().accuracyUnitLabel()->unit(), "METERS");
    EXPECT_EQ(view().currentScale(), 1000);
    EXPECT_NEAR(hand(), 57.6, 1e-3);
    EXPECT_EQ(view().locationLabel()->text(), "Zermatt");
    EXPECT_EQ(view().latLabel()->text(), "46~ 0' 0.00\"");
}

TEST_F(AltimeterScreenTest, AFixWithoutAValidAltitudeKeepsTheDial) {
    openScreen();
    fix(46.0, 7.7, 1600, 5);
    // A negative vertical accuracy makes the altitude invalid. The texts fall back to N/A, but the
    // scale and hand keep the last valid fix.
    fix(46.0, 7.7, 0, -1);
    EXPECT_EQ(view().altitudeLabel()->text(), "N/A");
    EXPECT_EQ(view().accuracyUnitLabel()->accuracy(), "N/A");
    EXPECT_EQ(view().currentScale(), 1000);
    EXPECT_NEAR(hand(), 57.6, 1e-3);
    fix(46.0, 7.7, 1600, 4);
    EXPECT_EQ(view().altitudeLabel()->text(), "1600");
}

TEST_F(AltimeterScreenTest, TouchingTheAltitudeSwitchesTheUnit) {
    openScreen();
    // 1234 m shows 4048 in feet, and the tap also stores the system in the settings.
    fix(46.0, 7.7, 1234, 5);
    tapOn(*view().altimeterLed());
    EXPECT_EQ(view().altitudeLabel()->text(), "4048");
    EXPECT_EQ(view().accuracyUnitLabel()->accuracy(), "`16");
    EXPECT_EQ(view().accuracyUnitLabel()->unit(), "FEET");
    EXPECT_EQ(settingValue(kAltimeterMeasurementSystem), 1);
    advance(1);
    EXPECT_NEAR(hand(), 145.728, 1e-3);
    // The coordinates' read-out takes no part.
    tapOn(*view().locationLed());
    EXPECT_EQ(view().currentSystem(), 1);
    tapOn(*view().altimeterLed());
    EXPECT_EQ(view().altitudeLabel()->text(), "1234");
}

} // namespace
