/*
 * Tests that the stopwatch and timer models save their sessions to per-model files and read them
 * back, on the fixture's virtual clock. Models come either from driving a live model and calling
 * saveLastSession or saveLastSessionWithID, or from KeyedArchiver files written by hand under a
 * class name. Every non-null model passes through keep, so TearDown can call preRelease on each
 * one before the references drop. Malformed, damaged or misplaced files must load as no session
 * and leave other models' files readable. Files dated ahead of the clock load and count from now.
 */
#include "tests/tools/time/TimeModelTestSupport.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/KeyedArchive.h"

#include <functional>
#include <sys/stat.h>

using namespace foundation;

namespace {

class TimeSessionFilesTest : public time_models::TimeModelTest {
protected:
    // Every kept model gets preRelease while the lists still hold it. Only then are both lists
    // emptied, and the base fixture tears down last.
    void TearDown() override {
        for (auto& model : mStopWatches)
            model->preRelease();
        for (auto& model : mTimers)
            model->preRelease();
        mStopWatches.clear();
        mTimers.clear();
        TimeModelTest::TearDown();
    }
    // Returns its argument unchanged. A null model is not stored, so a load that is expected to
    // fail can be wrapped as EXPECT_FALSE(keep(...)) without putting null into the list TearDown
    // walks.
    std::shared_ptr<CStopWatch> keep(std::shared_ptr<CStopWatch> model) {
        if (model)
            mStopWatches.push_back(model);
        return model;
    }
    std::shared_ptr<CTimer> keep(std::shared_ptr<CTimer> model) {
        if (model)
            mTimers.push_back(model);
        return model;
    }
    // Leaves a running stopwatch at 5 s in total: laps of 1.5 s and 2.5 s, one split at 4 s, and 1
    // s into the current lap.
    std::shared_ptr<CStopWatch> stopWatchWithTwoLaps() {
        auto sw = keep(CStopWatch::create());
        sw->start();
        wait(1.5);
        sw->lap();
        wait(2.5);
        sw->lap();
        sw->split();
        wait(1);
        return sw;
    }
    std::vector<std::shared_ptr<CStopWatch>> mStopWatches;
    std::vector<std::shared_ptr<CTimer>> mTimers;
};

// The timer's name adds its ID, so 4000 and 4009 get separate files. rfind(home(), 0) == 0 means
// the documents path starts with home().
TEST_F(TimeSessionFilesTest, FilesAreNamedPerModelInTheDocumentsFolder) {
    EXPECT_EQ(CStopWatch::sessionPath(), Paths::documents() + "/stopwatch_4.0.1b11.sav");
    EXPECT_EQ(CTimer::sessionPathWithID(4000), Paths::documents() + "/timer_4.0.1b11_4000.sav");
    EXPECT_EQ(CTimer::sessionPathWithID(4009), Paths::documents() + "/timer_4.0.1b11_4009.sav");
    EXPECT_EQ(Paths::documents().rfind(home(), 0), 0u);
}

// With nothing saved yet, both loads return null.
TEST_F(TimeSessionFilesTest, NoFileIsNoSession) {
    EXPECT_FALSE(CStopWatch::loadLastSession());
    EXPECT_FALSE(CTimer::loadLastSessionWithID(4000));
}

// The watch is saved and released at 5 s in total and 1 s into its lap, then 60 s pass with no
// model alive. The restored watch reads 5 + 60 = 65 s and its lap 1 + 60 = 61 s, with laps and
// splits as saved.
TEST_F(TimeSessionFilesTest, ARunningStopWatchCountsOnWhileClosed) {
    auto sw = stopWatchWithTwoLaps();
    sw->saveLastSession();
    sw->preRelease();
    wait(60);
    auto restored = keep(CStopWatch::loadLastSession());
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->isRunning());
    // A restored model has no delegate yet but is already polling.
    EXPECT_FALSE(restored->delegate());
    EXPECT_TRUE(restored->isPolling());
    EXPECT_NEAR(restored->elapsedSeconds(), 65, time_models::kInstantPrecision);
    EXPECT_NEAR(restored->getLapSeconds(), 61, time_models::kInstantPrecision);
    EXPECT_EQ(restored->getLapData(), (std::vector<double>{1.5, 2.5}));
    EXPECT_EQ(restored->getSplitData(), (std::vector<double>{4}));
    restored->resume();
    EXPECT_NEAR(restored->elapsedSeconds(), 65, time_models::kInstantPrecision)
        << "resume without a pause only confirms";
}

// The clock jumps 101 hours. The restored watch still runs and keeps its two laps, but the first
// report to a newly set delegate, after a 0.01 s tick, is exactly 0.
TEST_F(TimeSessionFilesTest, AStopWatchClosedForOverOneHundredHoursRestartsOnItsFirstTick) {
    auto sw = stopWatchWithTwoLaps();
    sw->saveLastSession();
    sw->preRelease();
    wait(101 * 3600);
    auto restored = keep(CStopWatch::loadLastSession());
    ASSERT_TRUE(restored);
    auto delegate = std::make_shared<time_models::RecordingStopWatchDelegate>();
    restored->setDelegate(delegate);
    wait(0.01);
    ASSERT_FALSE(delegate->reports.empty());
    EXPECT_EQ(delegate->reports.front(), 0);
    EXPECT_TRUE(restored->isRunning());
    EXPECT_EQ(restored->getLapCount(), 2);
}

// The watch is paused at 5 s with 1 s in the current lap, so the 60 s that follow do not count.
// Resuming at once still reads 5.
TEST_F(TimeSessionFilesTest, APausedStopWatchStaysAtItsTotal) {
    auto sw = stopWatchWithTwoLaps();
    sw->pause();
    sw->saveLastSession();
    wait(60);
    auto restored = keep(CStopWatch::loadLastSession());
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->isPaused());
    EXPECT_NEAR(restored->lastElapsedSeconds(), 5, time_models::kInstantPrecision);
    EXPECT_NEAR(restored->getLastLapSeconds(), 1, time_models::kInstantPrecision);
    restored->resume();
    EXPECT_NEAR(restored->elapsedSeconds(), 5, time_models::kInstantPrecision);
    EXPECT_EQ(restored->getLapCount(), 2);
}

// A pause followed by a resume leaves pauseTime set on the live model. saveLastSession clears it
// there as well, and the restored copy has none.
TEST_F(TimeSessionFilesTest, SavingAClockThatIsNotPausedForgetsItsPause) {
    auto sw = stopWatchWithTwoLaps();
    sw->pause();
    sw->resume();
    ASSERT_TRUE(sw->pauseTime());
    sw->saveLastSession();
    EXPECT_FALSE(sw->pauseTime());
    auto restored = keep(CStopWatch::loadLastSession());
    ASSERT_TRUE(restored);
    EXPECT_FALSE(restored->pauseTime());

    // A save after reset replaces the earlier file, so the reload is stopped with no laps.
    sw->reset();
    sw->saveLastSession();
    restored = keep(CStopWatch::loadLastSession());
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->isStopped());
    EXPECT_EQ(restored->getLapCount(), 0);
}

// This uses a count-up timer of 90.25 s paused after 10 s, and a 30 s countdown saved the moment
// it starts. Twenty seconds later the first still reads 10 s elapsed, the second 30 - 20 = 10 s
// remaining, and the unused ID 4001 loads nothing.
TEST_F(TimeSessionFilesTest, TimersRoundTripPerIdentifier) {
    auto up = keep(CTimer::create());
    up->setCountdownMode(false);
    up->setTimeInterval(90.25);
    up->start();
    wait(10);
    up->pause();
    up->saveLastSessionWithID(4000);
    auto down = keep(CTimer::create());
    down->setTimeInterval(30);
    down->start();
    down->saveLastSessionWithID(4009);
    wait(20);

    auto first = keep(CTimer::loadLastSessionWithID(4000));
    auto last = keep(CTimer::loadLastSessionWithID(4009));
    ASSERT_TRUE(first && last);
    EXPECT_FALSE(first->isCountdownMode());
    EXPECT_DOUBLE_EQ(first->timeInterval(), 90.25);
    EXPECT_TRUE(first->isPaused());
    EXPECT_NEAR(first->lastElapsedSeconds(), 10, time_models::kInstantPrecision);
    // down never called setCountdownMode, yet it reloads in countdown mode.
    EXPECT_TRUE(last->isCountdownMode());
    EXPECT_TRUE(last->isRunning());
    EXPECT_NEAR(last->remainedSeconds(), 10, time_models::kInstantPrecision);
    EXPECT_FALSE(CTimer::loadLastSessionWithID(4001));
}

// Files this application never wrote: each reads as no session, stays where it is, and the other
// model's file still reads.
struct BadModelFile {
    // Label that SCOPED_TRACE shows for the case.
    const char* what;
    // Class name the archive is written under. A file under the other model's class must be
    // refused.
    const char* className;
    // Writes the case's keys into the archiver. An empty body writes none.
    std::function<void(KeyedArchiver&)> encode;
};

// A fixed instant, used wherever a case needs a Date value.
const double kAnInstant = 1767225600;

// Most cases write state 2 next to one field of the wrong type. The rest give a state that is not
// an in-range integer, no state at all, or a state without the instants it needs.
const BadModelFile kBadStopWatches[] = {
    {"another class", "CTimer", [](KeyedArchiver& c) { c.encodeInt32("state", 2); }},
    {"state a string", "CStopWatch", [](KeyedArchiver& c) { c.encodeObject("state", Value("running")); }},
    {"state out of range", "CStopWatch", [](KeyedArchiver& c) { c.encodeInt32("state", 7); }},
    {"negative state", "CStopWatch", [](KeyedArchiver& c) { c.encodeInt32("state", -1); }},
    {"start a number", "CStopWatch",
     [](KeyedArchiver& c) {
         c.encodeInt32("state", 2);
         c.encodeObject("startTime", Value(12.0));
     }},
    {"laps not a list", "CStopWatch",
     [](KeyedArchiver& c) {
         c.encodeInt32("state", 2);
         c.encodeObject("lapData", Value(Date{kAnInstant}));
     }},
    {"a lap a string", "CStopWatch",
     [](KeyedArchiver& c) {
         c.encodeInt32("state", 2);
         c.encodeObject("lapData", Value(Array{Value(1.0), Value("two")}));
     }},
    {"a split a list", "CStopWatch",
     [](KeyedArchiver& c) {
         c.encodeInt32("state", 2);
         c.encodeObject("splitData", Value(Array{Value(Array{})}));
     }},
    {"running without instants", "CStopWatch", [](KeyedArchiver& c) { c.encodeInt32("state", 0); }},
    {"no state at all", "CStopWatch", [](KeyedArchiver&) {}},
    {"paused without pause", "CStopWatch",
     [](KeyedArchiver& c) {
         c.encodeObject("startTime", Value(Date{kAnInstant}));
         c.encodeInt32("state", 1);
         c.encodeObject("lastLap", Value(Date{kAnInstant}));
     }},
};

// The duration given as a string is refused. So is the countdown flag written as an int32, while
// SessionsStartedAheadOfTheClockCountFromNow writes it with encodeBool.
const BadModelFile kBadTimers[] = {
    {"another class", "CStopWatch", [](KeyedArchiver& c) { c.encodeInt32("state", 2); }},
    {"duration a string", "CTimer",
     [](KeyedArchiver& c) {
         c.encodeObject("timeInterval", Value("ten"));
         c.encodeInt32("state", 2);
     }},
    {"countdown a number", "CTimer",
     [](KeyedArchiver& c) {
         c.encodeInt32("state", 2);
         c.encodeInt32("isCountdown", 1);
     }},
    {"running without start", "CTimer",
     [](KeyedArchiver& c) {
         c.encodeDouble("timeInterval", 10);
         c.encodeInt32("state", 0);
     }},
    {"paused without pause", "CTimer",
     [](KeyedArchiver& c) {
         c.encodeObject("startTime", Value(Date{kAnInstant}));
         c.encodeInt32("state", 1);
     }},
};

// A valid timer file with a 5 s duration is saved first. After each bad file overwrites the
// stopwatch path, the load fails, the file stays in place, and the timer still reloads with 5 s.
TEST_F(TimeSessionFilesTest, MalformedStopWatchFilesAreNoSession) {
    auto timer = keep(CTimer::create());
    timer->setTimeInterval(5);
    timer->saveLastSessionWithID(4000);
    for (const auto& c : kBadStopWatches) {
        SCOPED_TRACE(c.what);
        KeyedArchiver coder(c.className);
        c.encode(coder);
        ASSERT_TRUE(coder.writeToFile(CStopWatch::sessionPath()));
        EXPECT_FALSE(keep(CStopWatch::loadLastSession()));
        EXPECT_TRUE(fileExists(CStopWatch::sessionPath()));
        auto other = keep(CTimer::loadLastSessionWithID(4000));
        ASSERT_TRUE(other);
        EXPECT_DOUBLE_EQ(other->timeInterval(), 5);
    }
}

// Each case overwrites the same file for ID 4003.
TEST_F(TimeSessionFilesTest, MalformedTimerFilesAreNoSession) {
    for (const auto& c : kBadTimers) {
        SCOPED_TRACE(c.what);
        KeyedArchiver coder(c.className);
        c.encode(coder);
        ASSERT_TRUE(coder.writeToFile(CTimer::sessionPathWithID(4003)));
        EXPECT_FALSE(keep(CTimer::loadLastSessionWithID(4003)));
    }
}

// A real saved file is replaced by its first half, by a few bytes, by 300 bytes of 0xFF and by
// nothing, and each must load as no session.
TEST_F(TimeSessionFilesTest, DamagedFilesAreNoSessionAndTheNextSaveReplacesThem) {
    auto sw = stopWatchWithTwoLaps();
    sw->saveLastSession();
    auto bytes = readFile(CStopWatch::sessionPath());
    ASSERT_TRUE(bytes);
    const std::vector<Data> damaged = {
        Data(bytes->begin(), bytes->begin() + std::ptrdiff_t(bytes->size() / 2)),
        Data{'b', 'p', 'l', 'i', 's', 't', '0', '0'},
        Data(300, 0xFF),
        Data{},
    };
    for (const Data& d : damaged) {
        ASSERT_TRUE(writeFileAtomically(CStopWatch::sessionPath(), d));
        EXPECT_FALSE(keep(CStopWatch::loadLastSession()));
    }
    // Flip every byte in turn: whatever it does, reading never crashes and never half-reads.
    for (std::size_t i = 0; i < bytes->size(); ++i) {
        // Each pass corrupts one byte of a fresh copy by XOR with 0x5A. The load's result goes
        // unchecked, but keep retains anything that loads so TearDown releases it.
        Data d = *bytes;
        d[i] ^= 0x5A;
        ASSERT_TRUE(writeFileAtomically(CStopWatch::sessionPath(), d));
        keep(CStopWatch::loadLastSession());
    }
    // A fresh save from the live watch replaces the corrupted file and reloads with both laps.
    sw->saveLastSession();
    auto restored = keep(CStopWatch::loadLastSession());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->getLapCount(), 2);
}

TEST_F(TimeSessionFilesTest, SessionsStartedAheadOfTheClockCountFromNow) {
    // Written by a clock a day ahead of this one: the running clocks count from now, a pause that
    // came before its start shows nothing elapsed, and the timers end within their durations.
    const double now = mClock->wallTime();
    // One day (86400 s) ahead of the virtual wall clock.
    const Date tomorrow{now + 86400};
    KeyedArchiver stopWatchFile("CStopWatch");
    stopWatchFile.encodeObject("startTime", Value(tomorrow));
    stopWatchFile.encodeInt32("state", kRunStateRunning);
    stopWatchFile.encodeObject("lastLap", Value(tomorrow));
    ASSERT_TRUE(stopWatchFile.writeToFile(CStopWatch::sessionPath()));
    // Timer 4000 runs. Timer 4001 is paused, with a pauseTime ten seconds before now and so before
    // its own start.
    const std::pair<int, RunState> timerFiles[] = {{4000, kRunStateRunning}, {4001, kRunStatePaused}};
    for (const auto& [id, state] : timerFiles) {
        KeyedArchiver timerFile("CTimer");
        timerFile.encodeDouble("timeInterval", 30);
        timerFile.encodeObject("startTime", Value(tomorrow));
        timerFile.encodeInt32("state", state);
        if (state == kRunStatePaused)
            timerFile.encodeObject("pauseTime", Value(Date{now - 10}));
        timerFile.encodeBool("isCountdown", true);
        ASSERT_TRUE(timerFile.writeToFile(CTimer::sessionPathWithID(id)));
    }

    auto sw = keep(CStopWatch::loadLastSession());
    auto running = keep(CTimer::loadLastSessionWithID(4000));
    auto paused = keep(CTimer::loadLastSessionWithID(4001));
    ASSERT_TRUE(sw && running && paused);
    auto stopWatchReports = std::make_shared<time_models::RecordingStopWatchDelegate>();
    auto timerReports = std::make_shared<time_models::RecordingTimerDelegate>();
    sw->setDelegate(stopWatchReports);
    // Only the stopwatch and the running timer get delegates. The paused timer is checked by
    // reading it.
    running->setDelegate(timerReports);
    // Right after loading, the future start counts as now: 0 s elapsed, the full 30 s left, and
    // the paused timer also shows all 30.
    EXPECT_NEAR(sw->elapsedSeconds(), 0, time_models::kInstantPrecision);
    EXPECT_NEAR(running->remainedSeconds(), 30, time_models::kInstantPrecision);
    EXPECT_NEAR(paused->lastRemainedSeconds(), 30, time_models::kInstantPrecision);
    // After 5 s the stopwatch reports 5 and the timer 30 - 5 = 25 remaining. Another 25 s reaches
    // the 30 s end and finishes the timer exactly once.
    wait(5);
    EXPECT_NEAR(stopWatchReports->reports.back(), 5, time_models::kInstantPrecision);
    EXPECT_NEAR(timerReports->remained.back(), 25, time_models::kInstantPrecision);
    wait(25);
    EXPECT_EQ(timerReports->done, 1);
}

// With a folder at the session path, loading returns null, and saving leaves the folder in place
// as a directory.
TEST_F(TimeSessionFilesTest, AFolderInPlaceOfTheFileIsNoSession) {
    ASSERT_TRUE(createFolder(CStopWatch::sessionPath()));
    EXPECT_FALSE(keep(CStopWatch::loadLastSession()));
    auto sw = keep(CStopWatch::create());
    sw->saveLastSession(); // fails quietly
    struct stat st {};
    ASSERT_EQ(::stat(CStopWatch::sessionPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

} // namespace
