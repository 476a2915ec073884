/*
 * Tests the CSV data log on its own, with wall times taken from the fixture's clock. Rows appear
 * only while recording is enabled, each under a fixed header, and a cap on data rows drops the
 * oldest reading first. The fixture sets the wall clock origin and enables recording before each
 * test, and record stamps each reading with the clock's current wall time.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>

#include "tests/support/FixedZone.h"
#include "tests/support/TestSupport.h"
#include "tools/decibel/DecibelDataLog.h"

namespace {

using testing_support::FixedZone;

class DecibelDataLogTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        mClock->setWallOrigin(1767225600.25); // 2026-01-01 00:00:00.250 UTC
        mLog.setRecordDataEnabled(true);
    }
    // Every reading takes the wall time at the moment of the call, so advancing the clock moves
    // the row's time stamp.
    void record(double level, double peak) { mLog.recordValue(mClock->wallTime(), level, peak); }
    FixedZone mZone;
    DecibelDataLog mLog;
};

// Counts the fields of a row as its commas plus one.
std::size_t fieldCount(const std::string& row) {
    return std::size_t(std::count(row.begin(), row.end(), ',')) + 1;
}

} // namespace

TEST_F(DecibelDataLogTest, RowsCarryDateTimeLevelAndPeakUnderTheirHeader) {
    struct Case {
        double advance, level, peak;
        std::string row;
    };
    // 100.1234567 prints as 100.123457 at six decimals. The three advances add up to 86,399.7504
    // s; together with the origin's 0.250 s, that lands 0.0004 s past a whole day, which shows as
    // .000 milliseconds.
    const Case cases[] = {
        {0, 45.9, 50, "2026:01:01,01:00:00.250,45.900000,50.000000\n"},
        {61.5, 100.1234567, 104.5, "2026:01:01,01:01:01.750,100.123457,104.500000\n"},
        {86400 - 61.5 - 0.25 + 0.0004, 0.000001, 7, "2026:01:02,01:00:00.000,0.000001,7.000000\n"},
    };
    for (const Case& c : cases) {
        mClock->advanceBy(c.advance);
        record(c.level, c.peak);
    }
    const DecibelDataLog::Rows* rows = mLog.decibelData();
    ASSERT_NE(rows, nullptr);
    // One header plus one row per reading.
    ASSERT_EQ(rows->size(), std::size(cases) + 1);
    EXPECT_EQ(rows->front(), "Date,Time,Level,Peak\n");
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ((*rows)[i + 1], cases[i].row);
        EXPECT_EQ(fieldCount((*rows)[i + 1]), fieldCount(rows->front()));
    }
    // csvText joins the header and every row, in order.
    EXPECT_EQ(mLog.csvText(), "Date,Time,Level,Peak\n" + cases[0].row + cases[1].row + cases[2].row);
}

TEST_F(DecibelDataLogTest, AtTheLimitTheOldestReadingGoesAndTheHeaderStays) {
    // Five readings beyond the limit, with levels 1 through total.
    const std::size_t total = DecibelDataLog::kMaxDataRows + 5;
    for (std::size_t i = 1; i <= total; ++i)
        record(double(i), 1);
    const DecibelDataLog::Rows& rows = *mLog.decibelData();
    ASSERT_EQ(rows.size(), DecibelDataLog::kMaxDataRows + 1);
    EXPECT_EQ(rows.front(), "Date,Time,Level,Peak\n");
    // The first five readings were dropped, so the oldest row kept has level 6.
    EXPECT_NE(rows[1].find(",6.000000,"), std::string::npos) << rows[1];
    EXPECT_NE(rows.back().find("," + std::to_string(total) + ".000000,"), std::string::npos) << rows.back();
}

TEST_F(DecibelDataLogTest, LoggingOffDropsTheLogAndClearingBringsTheHeaderBack) {
    // While recording is disabled, record adds nothing, decibelData is null and csvText is empty.
    mLog.setRecordDataEnabled(false);
    record(50, 60);
    EXPECT_EQ(mLog.decibelData(), nullptr);
    EXPECT_EQ(mLog.csvText(), "");

    mLog.setRecordDataEnabled(true);
    // Enabling recording gives an empty log; the header arrives with the first row.
    EXPECT_TRUE(mLog.decibelData()->empty());
    record(50, 60);
    mLog.setRecordDataEnabled(true); // already on: the rows stay
    EXPECT_EQ(mLog.decibelData()->size(), 2u);

    // removeAllRows empties the log, header included, and the next reading brings the header back.
    mLog.removeAllRows();
    EXPECT_TRUE(mLog.decibelData()->empty());
    record(51, 61);
    ASSERT_EQ(mLog.decibelData()->size(), 2u);
    EXPECT_EQ(mLog.decibelData()->front(), "Date,Time,Level,Peak\n");
}

TEST_F(DecibelDataLogTest, NumbersUseADecimalPointInEveryLocale) {
    // A German locale (decimal comma) built for this test alone.
    testing_support::TempDir locales;
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + locales.file("de_DE.UTF-8") + "' >/dev/null 2>&1";
    // The locale is built in the temporary folder; the test is skipped if localedef fails.
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 (Debian package locales)";
    ::setenv("LOCPATH", locales.path().c_str(), 1);
    bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    char probe[16];
    // The probe is formatted while the German locale is active.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);

    record(45.5, 99.25);
    std::string row = mLog.decibelData()->back();

    // The C locale is restored before any ASSERT can end the test early, so later tests do not run
    // under a decimal comma.
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    ASSERT_TRUE(german);
    ASSERT_STREQ(probe, "1,5"); // the locale really uses a decimal comma
    EXPECT_EQ(row, "2026:01:01,01:00:00.250,45.500000,99.250000\n");
}
