/*
 * Checks the compass's plain helpers: rounding a heading to whole degrees and naming its sector,
 * choosing between true and magnetic heading, and building a map link from a place.
 */
#include "tools/compass/CompassHeading.h"

#include <cmath>

#include <gtest/gtest.h>

#include "common/AngleText.h"

namespace {

TEST(CompassHeadingTest, WholeDegreesAndTheirSector) {
    struct Case {
        double heading;
        int shown;
        const char* sector;
    };
    // The sector comes from the rounded degree, so 23.5 becomes 24 and lands in NORTH EAST. 359.6
    // rounds to 360 and wraps to 0.
    const Case cases[] = {
        {23.4, 23, "NORTH"},   {23.5, 24, "NORTH EAST"}, {68, 68, "NORTH EAST"}, {90, 90, "EAST"},
        {180, 180, "SOUTH"},   {225, 225, "SOUTH WEST"}, {270, 270, "WEST"},     {338, 338, "NORTH WEST"},
        {338.6, 339, "NORTH"}, {359.6, 0, "NORTH"},      {0, 0, "NORTH"},
    };
    for (const Case& c : cases) {
        const int shown = AngleText::wholeHeading(c.heading);
        EXPECT_EQ(shown, c.shown) << c.heading;
        EXPECT_STREQ(CompassHeading::sectorKey(shown), c.sector) << c.heading;
    }
}

TEST(CompassHeadingTest, TrueNorthFallsBackToMagneticWhileUnknown) {
    using CompassHeading::chosenHeading;
    EXPECT_EQ(chosenHeading(CompassHeadingTrueNorth, 100, 102.5), 102.5);
    // A negative true heading means unknown, so the magnetic one is used.
    EXPECT_EQ(chosenHeading(CompassHeadingTrueNorth, 100, -1), 100);
    EXPECT_EQ(chosenHeading(CompassHeadingMagneticNorth, 100, 102.5), 100);
}

TEST(CompassHeadingTest, MapLinksAreHttpsAndNeedAPlace) {
    using CompassHeading::mapLink;
    EXPECT_EQ(mapLink(48.85, 2.35), "https://www.google.com/maps?q=48.849998,2.350000");
    EXPECT_EQ(mapLink(-33.8688, 151.2093), "https://www.google.com/maps?q=-33.868801,151.209305");
    // There is no link without a place, with a latitude past 90, or with NaN.
    EXPECT_FALSE(mapLink(std::nullopt, std::nullopt));
    EXPECT_FALSE(mapLink(91, 0));
    EXPECT_FALSE(mapLink(NAN, 0));
}

} // namespace
