#include "common/AngleText.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(AngleTextTest, CoordinatesReadAsDegreesMinutesAndSeconds) {
    struct Case {
        double degrees;
        const char* text;
    };
    const Case cases[] = {
        {48.8584, "48~ 51' 30.24\""},
        {-33.8688, "-33~ 52' 7.68\""},
        {2.35, "2~ 21' 0.00\""},
        {0, "0~ 0' 0.00\""},
        // Between -1 and 0 degrees the place stays south or west.
        {-0.5, "-0~ 30' 0.00\""},
        {-0.0001, "-0~ 0' 0.36\""},
        // Too small to show: no minus before a zero.
        {-0.000001, "0~ 0' 0.00\""},
        // Seconds that round up to 60 carry into the minute, and minutes into the degree.
        {10.0 + 59.0 / 60 + 59.999 / 3600, "11~ 0' 0.00\""},
        {-(10.0 + 59.996 / 3600), "-10~ 1' 0.00\""},
        {179.99999999, "180~ 0' 0.00\""},
        {-90, "-90~ 0' 0.00\""},
        {std::numeric_limits<double>::quiet_NaN(), "N/A"},
        {std::numeric_limits<double>::infinity(), "N/A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AngleText::coordinate(c.degrees), c.text) << c.degrees;
}

TEST(AngleTextTest, HeadingsRoundToWholeDegreesAndNorthIsZero) {
    struct Case {
        double degrees;
        int shown;
    };
    const Case cases[] = {
        {23.4, 23}, {23.5, 24}, {338, 338}, {359.4, 359}, {359.5, 0},
        {359.6, 0}, {360, 0},   {0, 0},     {-1, -1},     {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AngleText::wholeHeading(c.degrees), c.shown) << c.degrees;
}

} // namespace
