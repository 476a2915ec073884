/*
 * Checks the magnetometer's pure model pieces without a window: TeslameterMeter turns one optional
 * field reading into read-out strings, an alert flag and a CSV log row; TeslameterHistory keeps
 * the newest samples with screen x positions; TeslameterTape slides and relabels its two strips as
 * values arrive. Each test feeds fixed numbers and compares exact results, so a change in
 * formatting, spacing or relabelling shows up here first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "tests/support/ScopedTimeZone.h"
#include "tools/magnetometer/TeslameterHistory.h"
#include "tools/magnetometer/TeslameterMeter.h"
#include "tools/magnetometer/TeslameterTape.h"

namespace {

// 2026-12-13 15:00:00.250 UTC.
constexpr double kWhen = 1797174000.25;

TEST(TeslameterMeterTest, ReadoutsUnitsAlertAndLogRowOfAReading) {
    // The log row's date and time come from kWhen, so the zone is pinned to UTC for the expected
    // rows to match on any machine.
    testing_support::ScopedTimeZone utc("UTC");
    using Options = TeslameterMeter::Options;
    // A null row skips the log check; an empty row means nothing is logged for that reading.
    struct Case {
        const char* what;
        std::optional<TeslameterField> field;
        Options options;
        const char *x, *magnitude, *unit;
        bool alert;
        const char* row;
    };
    // Worked numbers: {3, 4, 12} has magnitude 13 µT, and milligauss shows ten times that. In the
    // threshold cases 0.25 + 0.25 + (40000 - 0.5) = 40000, so the magnitude is exactly 200 and the
    // alert fires, still compared in µT when the display shows 2000 mG.
    const Case cases[] = {
        {"microtesla",
         TeslameterField{3, 4, 12},
         {},
         "X:   3.0",
         "13.0",
         "\u00b5T",
         false,
         "2026:12:13,15:00:00.250,3.0,4.0,12.0,13.0,\u00b5T\n"},
        {"milligauss",
         TeslameterField{3, 4, 12},
         {TeslameterUnitMilligauss, true, 200},
         "X:   30.0",
         "130.0",
         "mG",
         false,
         "2026:12:13,15:00:00.250,30.0,40.0,120.0,130.0,mG\n"},
        {"at the threshold",
         TeslameterField{0.5, 0.5, std::sqrt(200.0 * 200 - 0.5)},
         {},
         "X:   0.5",
         "200.0",
         "\u00b5T",
         true,
         nullptr},
        {"threshold in microtesla whatever the unit",
         TeslameterField{0.5, 0.5, std::sqrt(200.0 * 200 - 0.5)},
         {TeslameterUnitMilligauss, true, 200},
         "X:   5.0",
         "2000.0",
         "mG",
         true,
         nullptr},
        {"alert off",
         TeslameterField{1000, 1000, 1000},
         {TeslameterUnitMicrotesla, false, 30},
         "X:   1000.0",
         "1732.1",
         "\u00b5T",
         false,
         nullptr},
        {"a zero component is not logged",
         TeslameterField{0, 20, 0},
         {},
         "X:   0.0",
         "20.0",
         "\u00b5T",
         false,
         ""},
        {"no reading", std::nullopt, {}, "X:   NA", "NA", "\u00b5T", false, ""},
        {"a reading that is not a number",
         TeslameterField{NAN, 1, 1},
         {},
         "X:   NA",
         "NA",
         "\u00b5T",
         false,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TeslameterReadout shown = TeslameterMeter::readout(c.field, kWhen, c.options);
        EXPECT_EQ(shown.x, c.x);
        EXPECT_EQ(shown.magnitude, c.magnitude);
        EXPECT_EQ(shown.unit, c.unit);
        EXPECT_EQ(shown.alert, c.alert);
        if (c.row) {
            EXPECT_EQ(shown.logRow, c.row);
        }
        // A strength is reported only for a reading that exists and whose x is finite; NA readings
        // carry none.
        EXPECT_EQ(shown.strength.has_value(), c.field && std::isfinite(c.field->x));
    }
    // The header has as many fields as every row.
    const std::string header = TeslameterMeter::kLogHeader;
    const std::string row = TeslameterMeter::readout(TeslameterField{1, 2, 3}, kWhen, {}).logRow;
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), std::count(row.begin(), row.end(), ','));
}

TEST(TeslameterHistoryTest, NewestFirstOlderPointsMoveLeftAndTheOldestFallsOff) {
    TeslameterHistory history;
    // Fed 0.2 and 300, spacingFor gives 2 points, so samples recorded at x 280 sit at 280, 278,
    // 276, newest first.
    history.setPointSpacing(TeslameterHistory::spacingFor(0.2, 300));
    EXPECT_DOUBLE_EQ(history.pointSpacing(), 2);
    history.record(10, 280);
    history.record(20, 280);
    history.record(30, 280);
    ASSERT_EQ(history.sampleCount(), 3);
    EXPECT_EQ(history.magnitude(0), 30);
    EXPECT_EQ(history.magnitude(2), 10);
    EXPECT_EQ(history.xPosition(0), 280);
    EXPECT_EQ(history.xPosition(1), 278);
    EXPECT_EQ(history.xPosition(2), 276);
    // A new spacing moves the older points by the new step from here on.
    history.setPointSpacing(5);
    history.record(40, 280);
    EXPECT_EQ(history.xPosition(1), 275);
    EXPECT_EQ(history.xPosition(3), 271);
    // After 400 more records the newest is 399 at index 0 and index 299 holds 100, so the oldest
    // samples were dropped.
    for (int i = 0; i < 400; ++i)
        history.record(i, 280);
    EXPECT_EQ(history.sampleCount(), TeslameterHistory::kCapacity);
    EXPECT_EQ(history.magnitude(0), 399);
    EXPECT_EQ(history.magnitude(299), 100);
    history.clear();
    EXPECT_EQ(history.sampleCount(), 0);
}

TEST(TeslameterTapeTest, TheActiveStripSlidesAndTheSpareOneComesInBeyondItsRange) {
    struct Step {
        double value, previous;
        int relabelled, middle, minLevel, maxLevel;
        // activeX is the active strip's offset: minus 10 points per µT times the distance from the
        // strip's first label to the pointer.
        double activeX;
    };
    // A phone's tape: 10 points per µT, the pointer 14 µT in from a strip's first label.
    const Step steps[] = {
        {100, 0, -1, 0, 20, 180, -860},
        {180, 100, -1, 0, 20, 180, -1660},
        {180.1, 180, 1, 180, 100, 260, -10 * ((180.1 - 80) - 14)},
        {5, 180.1, 0, 0, -80, 80, -10 * ((5 - -100) - 14)},
        {5000, 5, 1, 5000, 4920, 5080, -10 * ((5000 - 4900) - 14)},
    };
    // Each step's expected levels and offsets depend on the tape state left by the steps before
    // it.
    TeslameterTape tape(false);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        // The strip and offset before the move show where the leaving strip parks and where the
        // spare one enters.
        const int before = tape.activeStrip();
        const double beforeX = tape.stripX(before);
        const auto move = tape.danceWithValue(s.value, s.previous);
        EXPECT_EQ(move.relabelled, s.relabelled);
        EXPECT_EQ(tape.minLevel(), s.minLevel);
        EXPECT_EQ(tape.maxLevel(), s.maxLevel);
        EXPECT_NEAR(move.x[tape.activeStrip()], s.activeX, 1e-9);
        // A relabelled value of -1 means the value stayed within the strip's range; 180.1, just
        // past 180, relabels strip 1 to centre on 180, covering 100 to 260.
        if (s.relabelled >= 0) {
            EXPECT_EQ(tape.middleValue(s.relabelled), s.middle);
            EXPECT_EQ(move.middle, s.middle);
            // The leaving strip parks left; the new one came in beside it, where it stood.
            EXPECT_EQ(move.x[before], -2100);
            // One strip's width: 2000 points, the 200 µT from minLevel to maxLevel at 10 points
            // per µT.
            const double width = 2000;
            EXPECT_NEAR(std::fabs(move.spareStartX - beforeX), width, 1e-9);
        }
    }
    EXPECT_EQ(TeslameterTape::labelValue(0, 0, 1), -100);
    EXPECT_EQ(TeslameterTape::labelValue(100, 20, 10), 2000);
}

} // namespace
