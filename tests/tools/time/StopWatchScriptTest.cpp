// The stopwatch driven through the program itself, as a user would: opened with --tool 6, laps taken,
// the program ended; started again a minute later, the stopwatch is still running with its laps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/foundation/Files.h"
#include "tests/support/TestSupport.h"
#include "tools/time/CStopWatch.h"

namespace {

std::string errors(const testing_support::TempDir& home) {
    return foundation::readTextFile(home.file("err")).value_or("");
}

// 2026-01-01 00:00:00 UTC.
constexpr double kFirstStart = 1767225600;

// Runs metrova headless on the iPhone 6 class with its home in the folder, its virtual clock starting
// at the wall time given; returns its exit status.
int runScript(const testing_support::TempDir& home, const std::string& script, double startTime) {
    std::ofstream(home.file("script.txt")) << script;
    const std::string command = "METROVA_HOME='" + home.path() +
                                "' " METROVA_TEST_BINARY_DIR
                                "/metrova --headless --virtual-clock --device iphone6 "
                                "--tool 6 --start-time " +
                                std::to_string(startTime) + " --script '" + home.file("script.txt") +
                                "' >/dev/null 2>'" + home.file("err") + "'";
    return WEXITSTATUS(std::system(command.c_str()));
}

// Keys of the iPhone 6 screen: the mode switch, start/pause and lap/split in the recesses at the
// bottom.
constexpr const char* kModeSwitch = "245 633";
constexpr const char* kStartPause = "58 623";
constexpr const char* kLap = "317 623";

class StopWatchScriptTest : public testing_support::AppEnvironmentTest {};

TEST_F(StopWatchScriptTest, AStopwatchLeftRunningIsRunningWithItsLapsWhenTheProgramStartsAgain) {
    testing_support::TempDir home;
    // Lap mode, start at 1 s, laps of 2 s and 1.5 s, then the program ends at about 5.5 s.
    const std::string first = std::string("wait 0.5\ntap ") + kModeSwitch + "\nwait 0.5\ntap " + kStartPause +
                              "\nwait 2\ntap " + kLap + "\nwait 1.5\ntap " + kLap + "\nwait 1\nsnapshot " +
                              home.file("first.png") + "\nterminate\n";
    ASSERT_EQ(runScript(home, first, kFirstStart), 0) << errors(home);

    // A minute later: one second after the start, the stopwatch is paused to read it.
    const std::string second = std::string("wait 1\nsnapshot ") + home.file("second.png") + "\ntap " +
                               kStartPause + "\nwait 0.5\nsnapshot " + home.file("paused.png") +
                               "\nterminate\n";
    ASSERT_EQ(runScript(home, second, kFirstStart + 60), 0) << errors(home);
    EXPECT_TRUE(foundation::fileExists(home.file("second.png")));

    foundation::Paths::setHomeOverride(home.path());
    auto stopWatch = CStopWatch::loadLastSession();
    ASSERT_TRUE(stopWatch) << errors(home);
    EXPECT_TRUE(stopWatch->isPaused());
    // Within the few frames a scripted tap takes.
    ASSERT_EQ(stopWatch->getLapCount(), 2);
    EXPECT_NEAR(stopWatch->getLapAtIndex(0), 2.0, 0.12);
    EXPECT_NEAR(stopWatch->getLapAtIndex(1), 1.5, 0.12);
    ASSERT_TRUE(stopWatch->startTime() && stopWatch->pauseTime());
    EXPECT_NEAR(stopWatch->startTime()->secondsSince1970, kFirstStart + 1, 0.12);
    // Started at 1 s of the first run, paused at 1 s of the second, a minute later.
    EXPECT_NEAR(stopWatch->lastElapsedSeconds(), 60, 0.12);
    stopWatch->preRelease();
}

} // namespace
