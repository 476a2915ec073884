/*
 * These tests check device::WorldMagneticModel in three ways. First, its static fieldAt must match
 * a table of published north, east and down components and declinations at two years, two heights
 * and three places. Second, declinationAt, which takes a Location and a wall-clock time in
 * seconds, must give believable values for three cities. It must also give nothing at either
 * geographic pole, outside the model's years, near the magnetic pole and for a NaN latitude.
 * Third, decimalYear must turn wall time into fractional years.
 */
#include "platform/device/WorldMagneticModel.h"

#include <cmath>
#include <ctime>

#include <gtest/gtest.h>

#include "platform/device/Location.h"

namespace {

// timegm reads the fields as UTC, so the result does not shift with the machine's time zone as
// mktime's would. tm_year counts from 1900 and tm_mon from 0, hence the two offsets.
double wallTimeOf(int year, int month, int day) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    return double(timegm(&date));
}

// The model's own published test values: the field to 0.1 nT and the declination to 0.01 degree.
TEST(WorldMagneticModelTest, ReproducesThePublishedTestValues) {
    struct Case {
        double year, heightKm, latitude, longitude, north, east, down, declination;
    };
    const Case cases[] = {
        {2025.0, 0, 80, 0, 6521.6, 145.9, 54791.5, 1.28},
        {2025.0, 0, 0, 120, 39677.8, -109.6, -10580.2, -0.16},
        {2025.0, 0, -80, 240, 6117.5, 15751.9, -52022.5, 68.78},
        {2025.0, 100, 80, 0, 6216.0, 92.4, 52598.8, 0.85},
        {2025.0, 100, 0, 120, 37688.6, -96.2, -10152.1, -0.15},
        {2025.0, 100, -80, 240, 5907.6, 14780.3, -49540.7, 68.21},
        {2027.5, 0, 80, 0, 6500.8, 294.5, 54869.4, 2.59},
        {2027.5, 0, 0, 120, 39701.6, -167.4, -10381.8, -0.24},
        {2027.5, 0, -80, 240, 6200.7, 15730.3, -51783.7, 68.49},
        {2027.5, 100, 80, 0, 6196.7, 233.8, 52670.5, 2.16},
        {2027.5, 100, 0, 120, 37711.5, -148.7, -9969.8, -0.23},
        {2027.5, 100, -80, 240, 5984.0, 14760.1, -49317.7, 67.93},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.year << " " << c.latitude << "," << c.longitude << " " << c.heightKm);
        // The year is decimal and the height is in kilometres. ASSERT_TRUE stops this case before
        // an empty result would be dereferenced.
        auto field = device::WorldMagneticModel::fieldAt(c.latitude, c.longitude, c.heightKm, c.year);
        ASSERT_TRUE(field);
        // The tolerance is half of the 0.1 nT rounding, plus a hair so a value lying exactly on
        // the rounding edge still passes. For example, 6521.6 accepts anything from 6521.55 to
        // 6521.65.
        EXPECT_NEAR(field->north, c.north, 0.05 + 1e-9);
        EXPECT_NEAR(field->east, c.east, 0.05 + 1e-9);
        EXPECT_NEAR(field->down, c.down, 0.05 + 1e-9);
        // Half of the 0.01 degree rounding of the published declination.
        EXPECT_NEAR(field->declination(), c.declination, 0.005 + 1e-9);
    }
}

TEST(WorldMagneticModelTest, DeclinationAtPlacesAndWhereItIsUnknown) {
    const device::WorldMagneticModel model;
    const double when = wallTimeOf(2026, 10, 1);
    auto at = [&](double latitude, double longitude, double wallTime) {
        device::Location place;
        place.coordinate = {latitude, longitude};
        return model.declinationAt(place, wallTime);
    };
    // Sydney lies about 13 degrees east, Perth a little west, Paris a little east.
    ASSERT_TRUE(at(-33.87, 151.21, when));
    EXPECT_NEAR(*at(-33.87, 151.21, when), 12.8, 0.5);
    EXPECT_NEAR(*at(-31.95, 115.86, when), -1.5, 0.5);
    EXPECT_GT(*at(48.85, 2.35, when), 0);
    EXPECT_LT(*at(48.85, 2.35, when), 4);
    // At a geographic pole, outside the model's years, and near the magnetic pole: unknown.
    EXPECT_FALSE(at(90, 0, when));
    EXPECT_FALSE(at(-90, 0, when));
    // Two times that fall on either side of the years the model accepts.
    EXPECT_FALSE(at(48.85, 2.35, wallTimeOf(2024, 12, 31)));
    EXPECT_FALSE(at(48.85, 2.35, wallTimeOf(2030, 1, 1)));
    // Near the magnetic pole the horizontal field is weak, and the model reports no declination
    // there.
    EXPECT_FALSE(at(86, 140, when));
    EXPECT_FALSE(at(NAN, 0, when));

    EXPECT_DOUBLE_EQ(device::WorldMagneticModel::decimalYear(wallTimeOf(2027, 1, 1)), 2027.0);
    // Adding 12 hours to the second day of July gives 182.5 days into a 365-day year, which is
    // exactly half of it, so 2027.5.
    EXPECT_NEAR(device::WorldMagneticModel::decimalYear(wallTimeOf(2027, 7, 2) + 12 * 3600), 2027.5, 1e-9);
}

} // namespace
