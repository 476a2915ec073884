#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tools/time/CStopWatch.h"
#include "tools/time/CTimer.h"

namespace {

struct ClockTextCase {
    double seconds;
    const char* stopWatch; // doubleToString with ":"
    const char* timer;     // CTimer::doubleToString
};

// The stopwatch rounds hundredths and carries a full second on; the timers cut them.
const ClockTextCase kClockTexts[] = {
    {0, "00:00:00.00", "00 : 00 : 00 00"},
    {0.005, "00:00:00.01", "00 : 00 : 00 00"},
    {1.236, "00:00:01.24", "00 : 00 : 01 23"},
    {59.996, "00:01:00.00", "00 : 00 : 59 99"},
    {3599.999, "01:00:00.00", "00 : 59 : 59 99"},
    {3725.25, "01:02:05.25", "01 : 02 : 05 25"},
    {3725.999, "01:02:06.00", "01 : 02 : 05 99"},
    {100 * 3600 - 0.01, "99:59:59.99", "99 : 59 : 59 98"},
    {125 * 3600 + 1, "125:00:01.00", "125 : 00 : 01 00"},
    // A clock set back gives negative times; they read as zero rather than as "-1:-1".
    {-61.5, "00:00:00.00", "00 : 00 : 00 00"},
    {std::numeric_limits<double>::quiet_NaN(), "00:00:00.00", "00 : 00 : 00 00"},
};

TEST(ClockText, StopWatchAndTimerTexts) {
    for (const auto& c : kClockTexts) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(CStopWatch::doubleToString(c.seconds, ":"), c.stopWatch);
        EXPECT_EQ(CTimer::doubleToString(c.seconds), c.timer);
    }
    EXPECT_EQ(CStopWatch::doubleToString(3725.25, " : "), "01 : 02 : 05.25");
    EXPECT_FALSE(CStopWatch::doubleToString(std::numeric_limits<double>::infinity(), ":").empty());
}

} // namespace
