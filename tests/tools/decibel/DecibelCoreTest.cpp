/*
 * Tests the shared decibel engine against a fake microphone on a virtual clock. Each test gets the
 * engine through DecibelCore::sharedInstance and pushes sample blocks, which update the current
 * and peak levels at once. It then fires the polling timer with tick, which drives averages,
 * maxima, peak holding, listener updates and the data log. Settings come from a fresh dictionary
 * of registered defaults, and the fixture destroys the shared instance and restores the microphone
 * configuration after every test. One real-time test feeds a WAV file through the capture thread
 * to check teardown while blocks are still arriving.
 */
#include "tools/decibel/DecibelCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "platform/foundation/SharedInstance.h"
#include "platform/media/AudioBufferList.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MicrophoneConfig.h"
#include "platform/media/MicrophoneInput.h"
#include "common/Dimens.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "tests/platform/media/FakeMicrophone.h"
#include "tests/platform/media/WavTestFiles.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/decibel/DecibelTestSupport.h"
#include "tools/decibel/DecibelNotifications.h"
#include "tools/decibel/DecibelSettings.h"

using foundation::Value;
using testing_support::literalLevel;
using testing_support::spikeBlock;
using testing_support::steadyBlock;

namespace {

// One delegate update, holding the four values in the order the engine passes them.
struct Update {
    float current, average, peak, max;
};

// Records every level update and counts each other callback, so tests can check how often the
// engine made each call.
class DecibelListener : public DecibelDelegate {
public:
    void updateWithCurrentValue(float current, float average, float peak, float max) override {
        updates.push_back({current, average, peak, max});
    }
    void onMicrophoneInitSuccessful() override { ++successes; }
    void onMicrophoneAccessDenied() override { ++denials; }
    void onSessionDataReset() override { ++resets; }
    std::vector<Update> updates;
    int successes = 0;
    int denials = 0;
    int resets = 0;
};

class DecibelCoreTest : public testing_support::AppEnvironmentTest {
protected:
    // Each test starts from the registered defaults, with a virtual-clock microphone whose
    // permission is granted.
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        configure(false);
    }
    void TearDown() override {
        // The engine is destroyed before the settings and microphone configuration it reads.
        // Resetting gIsIpad and passing an empty config return the globals to their defaults for
        // the next test.
        DecibelCore::destroyInstance();
        gSettings.reset();
        gIsIpad = false;
        std::string error;
        media::configureMicrophone({}, error);
        AppEnvironmentTest::TearDown();
    }
    // With virtualClock set, timers fire only when tick advances the clock; deny makes the
    // permission request answer with a refusal.
    void configure(bool deny) {
        media::MicrophoneConfig config;
        config.virtualClock = true;
        config.denyPermission = deny;
        std::string error;
        ASSERT_TRUE(media::configureMicrophone(config, error));
    }
    void setting(const char* key, Value value) { gSettings->set(key, std::move(value)); }

    // The engine after the meter screen's first use: permission answered, stream built and started.
    std::shared_ptr<DecibelCore> runningEngine() {
        auto engine = DecibelCore::sharedInstance();
        engine->initWithDelegate(mListener);
        // runOnce delivers the permission answer, which builds the stream; startDecibel then
        // starts the stream and its polling timer.
        loop().runOnce(0);
        engine->startDecibel();
        return engine;
    }
    // Moves the virtual clock to the next timer and fires it.
    void tick() {
        auto due = loop().nextTimerDue();
        // Fails the test if no timer is scheduled, for example when the engine is paused or was
        // never started.
        ASSERT_TRUE(due);
        mClock->advanceTo(*due);
        loop().runOnce(0);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i)
            tick();
    }

    testing_support::FakeMicrophone mMicrophone;
    std::shared_ptr<DecibelListener> mListener = std::make_shared<DecibelListener>();
};

TEST_F(DecibelCoreTest, LevelsCarryTheDeviceOffsetAndTheCalibration) {
    struct Case {
        const char* name;
        bool tablet;
        float calibration;
        double offset;
    };
    // A phone adds 7 dB and a tablet 0; a calibration of -2.5 on a phone gives 7 - 2.5 = 4.5.
    const Case cases[] = {
        {"phone", false, 0, 7}, {"tablet", true, 0, 0}, {"calibrated phone", false, -2.5f, 4.5}};
    const auto block = spikeBlock(60);
    const auto expected = literalLevel(block);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gIsIpad = c.tablet;
        setting(kSettingDecibelCalibration, Value(c.calibration));
        auto engine = runningEngine();
        // A push updates the current and peak values at once, without a tick: current follows the
        // block's last level, peak its best.
        ASSERT_TRUE(mMicrophone.push(block));
        EXPECT_DOUBLE_EQ(engine->currentValue(), expected.last + c.offset);
        EXPECT_DOUBLE_EQ(engine->peakValue(), expected.best + c.offset);
        // Destroyed per case so that the next sharedInstance reads the new device flag and
        // calibration.
        DecibelCore::destroyInstance();
    }
}

TEST_F(DecibelCoreTest, ABlockLargerThanTheBufferIsNeverReadPastTheBuffer) {
    auto engine = runningEngine();
    const auto first = steadyBlock(50);
    ASSERT_TRUE(mMicrophone.push(first));
    double before = engine->currentValue();
    // The render refuses it: the level is still the level of what the buffer holds.
    ASSERT_TRUE(mMicrophone.push(std::vector<std::int32_t>(4096, 1 << 24)));
    EXPECT_EQ(engine->currentValue(), before);
}

TEST_F(DecibelCoreTest, TheAverageIsTheIntegerMeanOfTruncatedSums) {
    auto engine = runningEngine();
    for (double level : {45.9, 46.9}) {
        // Each block is 7 dB quieter, so the phone offset brings the current to 45.9 and then
        // 46.9.
        ASSERT_TRUE(mMicrophone.push(steadyBlock(level - 7)));
        tick();
    }
    ASSERT_EQ(mListener->updates.size(), 2u);
    EXPECT_NEAR(mListener->updates[0].current, 45.9, 0.01);
    // Worked case: trunc(0 + 45.9) = 45 and 45 / 1 = 45; then trunc(45 + 46.9) = 91, and 91 / 2 =
    // 45 in integer division.
    EXPECT_EQ(mListener->updates[0].average, 45);
    EXPECT_NEAR(mListener->updates[1].current, 46.9, 0.01);
    EXPECT_EQ(mListener->updates[1].average, 45);
    EXPECT_EQ(engine->totalSampleValue(), 91);
    EXPECT_EQ(engine->totalSampleCount(), 2);

    // Pausing and starting keep the running average; only a session reset clears it.
    engine->pauseDecibel();
    engine->startDecibel();
    EXPECT_EQ(engine->totalSampleCount(), 2);
    EXPECT_EQ(mListener->resets, 0);
    engine->resetSessionData();
    EXPECT_EQ(engine->totalSampleCount(), 0);
    EXPECT_EQ(engine->maxValue(), 0);
    // The listeners hear of it, to empty what they show of the session.
    EXPECT_EQ(mListener->resets, 1);
}

TEST_F(DecibelCoreTest, LevelsAtOrBelowZeroUpdateNothingButThePeakIsStillCleared) {
    // A tablet calibrated at -10 in a quiet room: the buffer's best reaches +4 dB, its end -4.9 dB.
    gIsIpad = true;
    setting(kSettingDecibelCalibration, Value(-10.0f));
    auto engine = runningEngine();
    engine->setRecordDataEnabled(true);
    ASSERT_TRUE(mMicrophone.push(spikeBlock(14)));
    // Current is below zero, while the peak is 14 - 10 = 4 after the tablet's calibration.
    ASSERT_LT(engine->currentValue(), 0);
    ASSERT_NEAR(engine->peakValue(), 4, 1e-4);

    // At the default 0.1 s interval the hold counter runs for 20 ticks with the peak kept; the
    // 21st tick clears it.
    ticks(20);
    EXPECT_NEAR(engine->peakValue(), 4, 1e-4);
    tick();
    EXPECT_EQ(engine->peakValue(), 0);
    // There is no delegate update, no log row and no counted sample, because the current level
    // stayed at or below zero on every tick.
    EXPECT_TRUE(mListener->updates.empty());
    EXPECT_TRUE(engine->decibelData()->empty());
    EXPECT_EQ(engine->totalSampleCount(), 0);
    // The maximum rises only on ticks with a positive level.
    EXPECT_EQ(engine->maxValue(), 0);
}

TEST_F(DecibelCoreTest, TheMaximumRisesOnlyFromThePeak) {
    gIsIpad = true;
    setting(kSettingDecibelCalibration, Value(-10.0f));
    auto engine = runningEngine();
    ASSERT_TRUE(mMicrophone.push(spikeBlock(18))); // peak 8, current below 0
    tick();
    // The first tick's current is below zero, so max stays 0 even though the peak is 8.
    EXPECT_EQ(engine->maxValue(), 0);
    ASSERT_TRUE(mMicrophone.push(steadyBlock(15))); // current 5, still under the held peak
    tick();
    // The second tick is positive, and max takes the held peak of 8 rather than the current of 5.
    EXPECT_NEAR(engine->maxValue(), 8, 1e-4);
    ASSERT_EQ(mListener->updates.size(), 1u);
    EXPECT_NEAR(mListener->updates[0].current, 5, 0.01);
    EXPECT_NEAR(mListener->updates[0].max, 8, 1e-4);
    EXPECT_NEAR(mListener->updates[0].peak, 8, 1e-4);
}

TEST_F(DecibelCoreTest, ThePeakIsHeldOneTickLongerThanTwoSecondsOfTicks) {
    struct Case {
        float interval;
        int clearedOnTick;
    };
    // The hold lasts lround(2 / interval) ticks and the peak clears on the tick after: 20 + 1 = 21
    // at 0.1 s, 4 + 1 = 5 at 0.5 s, 8 + 1 = 9 at 0.25 s.
    for (const Case& c : {Case{0.1f, 21}, Case{0.5f, 5}, Case{0.25f, 9}}) {
        SCOPED_TRACE(c.interval);
        setting(kSettingDecibelSensitivity, Value(c.interval));
        auto engine = runningEngine();
        ASSERT_TRUE(mMicrophone.push(steadyBlock(50)));
        double started = mClock->now();
        int tickCount = 0;
        // The cap of 100 ticks ends the loop if the peak never clears.
        while (engine->peakValue() != 0 && tickCount < 100) {
            tick();
            ++tickCount;
        }
        EXPECT_EQ(tickCount, c.clearedOnTick);
        // Ticks fall exactly one interval apart, so the elapsed time is the interval times the
        // tick count.
        EXPECT_NEAR(mClock->now() - started, c.interval * c.clearedOnTick, 1e-5);
        DecibelCore::destroyInstance();
    }
}

TEST_F(DecibelCoreTest, StoredSettingsAreHeldWithinTheSettingsPagesRanges) {
    // The settings page offers updates every 0.1 to 0.5 s and a calibration of -10 to +10 dB; a stored
    // number beyond them is held at the nearer end, something that is not a number reads as the default.
    const double nan = std::nan("");
    // Numbers are held to [0.1, 0.5]; a numeric string such as "0.25" is parsed, while NaN, an
    // empty Value and "fast" read as 0.1. Float inputs are expected as double(0.5f) and
    // double(0.2f), meaning the widened float value is kept as it is.
    const std::pair<Value, double> intervals[] = {
        {Value(0.0), 0.1},       {Value(-0.5), 0.1},
        {Value("fast"), 0.1},    {Value(nan), 0.1},
        {Value(1e30), 0.5},      {Value(1e-9), 0.1},
        {Value(), 0.1},          {Value(0.5f), double(0.5f)},
        {Value("0.25"), 0.25},   {Value(0.2f), double(0.2f)},
        {Value(0.05), 0.1},      {Value(0.75), 0.5},
        {Value(10), 0.5},        {Value(INFINITY), 0.5},
        {Value(-INFINITY), 0.1},
    };
    for (const auto& [value, expected] : intervals) {
        setting(kSettingDecibelSensitivity, value);
        EXPECT_DOUBLE_EQ(decibelUpdateInterval(), expected) << value.stringValue();
    }
    // The calibration is held to [-10, 10], with 0 for anything that is not a number; the string
    // "3" parses to 3.
    const std::pair<Value, double> calibrations[] = {
        {Value("loud"), 0},   {Value(nan), 0},   {Value(INFINITY), 10}, {Value(-INFINITY), -10},
        {Value(-2.5f), -2.5}, {Value("3"), 3},   {Value(10.5), 10},     {Value(-40), -10},
        {Value(-10), -10},    {Value(1e30), 10},
    };
    for (const auto& [value, expected] : calibrations) {
        setting(kSettingDecibelCalibration, value);
        EXPECT_DOUBLE_EQ(decibelCalibrationSetting(), expected) << value.stringValue();
    }

    // The engine itself takes the held values: its calibration, and the time between its ticks.
    setting(kSettingDecibelSensitivity, Value(3.0));
    setting(kSettingDecibelCalibration, Value(25.0));
    {
        auto engine = runningEngine();
        EXPECT_EQ(engine->calibrationValue(), 10);
        double before = mClock->now();
        tick();
        // One tick moves the clock by exactly the held interval.
        EXPECT_NEAR(mClock->now() - before, 0.5, 1e-9);
        DecibelCore::destroyInstance();
    }

    // An engine started with a nonsensical interval ticks every 0.1 s, not in a busy loop.
    setting(kSettingDecibelSensitivity, Value(-1));
    setting(kSettingDecibelCalibration, Value("loud"));
    auto engine = runningEngine();
    EXPECT_EQ(engine->calibrationValue(), 0);
    double before = mClock->now();
    tick();
    EXPECT_NEAR(mClock->now() - before, 0.1, 1e-9);
}

TEST_F(DecibelCoreTest, ACalibrationChangedInTheSettingsTakesEffectAtOnce) {
    auto engine = runningEngine();
    const auto block = steadyBlock(40);
    // literalLevel(block).last + 7 is the phone's level with no calibration.
    const double level = literalLevel(block).last + 7;
    setting(kSettingDecibelCalibration, Value(4.5f));
    // The notification makes the running engine read the setting again, so the very next push
    // already carries the 4.5 dB.
    foundation::NotificationCenter::defaultCenter().post(kNotifyDecibelCalibrationChanged);
    ASSERT_TRUE(mMicrophone.push(block));
    EXPECT_DOUBLE_EQ(engine->currentValue(), 4.5 + level);

    setting(kSettingDecibelCalibration, Value("garbage"));
    foundation::NotificationCenter::defaultCenter().post(kNotifyDecibelCalibrationChanged);
    ASSERT_TRUE(mMicrophone.push(block));
    // An unreadable calibration falls back to 0, which leaves only the phone offset.
    EXPECT_DOUBLE_EQ(engine->currentValue(), level);
}

TEST_F(DecibelCoreTest, PermissionGrantedBuildsTheStreamAndRefusedBuildsNothing) {
    auto engine = DecibelCore::sharedInstance();
    engine->initWithDelegate(mListener);
    // isInitialized is true right after initWithDelegate, before runOnce handles the permission
    // answer.
    EXPECT_TRUE(engine->isInitialized());
    loop().runOnce(0);
    EXPECT_EQ(mListener->successes, 1);
    EXPECT_TRUE(engine->isMicrophoneAccessGranted());
    EXPECT_TRUE(engine->hasAudioUnit());
    // Granted permission builds the audio unit but does not start it; only startDecibel starts
    // streaming.
    EXPECT_FALSE(engine->isRunning());
    EXPECT_FALSE(mMicrophone.streaming());
    DecibelCore::destroyInstance();

    configure(true);
    auto refused = DecibelCore::sharedInstance();
    auto listener = std::make_shared<DecibelListener>();
    refused->initWithDelegate(listener);
    loop().runOnce(0);
    EXPECT_EQ(listener->denials, 1);
    EXPECT_EQ(listener->successes, 0);
    EXPECT_FALSE(refused->isMicrophoneAccessGranted());
    EXPECT_FALSE(refused->hasAudioUnit());
    // Zero live MicrophoneInput objects shows that the refusal created none.
    EXPECT_EQ(media::MicrophoneInput::liveCount(), 0);
}

TEST_F(DecibelCoreTest, PausingAndStartingNeverLeaveMoreThanOneStreamOrBuffer) {
    auto engine = runningEngine();
    for (int i = 0; i < 5; ++i) {
        // startDecibel and initAudioUnit on a running engine must not add a second stream, buffer
        // or timer.
        engine->startDecibel();
        engine->initAudioUnit();
        EXPECT_EQ(media::MicrophoneInput::liveCount(), 1);
        EXPECT_EQ(media::AudioBufferList::liveCount(), 1);
        EXPECT_EQ(mMicrophone.state().live, 1);
        EXPECT_EQ(loop().timerCount(), 1u);
        engine->pauseDecibel();
        // A second pause in a row must change nothing.
        engine->pauseDecibel();
        EXPECT_EQ(media::MicrophoneInput::liveCount(), 0);
        EXPECT_EQ(media::AudioBufferList::liveCount(), 0);
        EXPECT_EQ(loop().timerCount(), 0u);
        // startStopDecibel on a paused engine starts it again for the next round.
        engine->startStopDecibel();
        EXPECT_TRUE(engine->isRunning());
    }
    // Six starts: one from runningEngine and one from each round's startStopDecibel; the repeated
    // startDecibel and initAudioUnit calls add none.
    EXPECT_EQ(mMicrophone.state().starts, 6);
}

TEST_F(DecibelCoreTest, InterruptionsPauseAndResumeOnlyWhatWasRunning) {
    using Type = media::AudioSession::InterruptionType;
    auto& session = media::AudioSession::shared();
    auto engine = runningEngine();

    session.postInterruption(Type::Began);
    // The interruption is handled on runOnce; its beginning pauses the engine and removes the
    // polling timer.
    loop().runOnce(0);
    EXPECT_FALSE(engine->isRunning());
    EXPECT_FALSE(engine->hasPollingTimer());
    // An end with the resume flag set to true restarts the stream.
    session.postInterruption(Type::Ended, true);
    loop().runOnce(0);
    EXPECT_TRUE(engine->isRunning());
    EXPECT_TRUE(mMicrophone.streaming());

    session.postInterruption(Type::Began);
    // Both are posted before one runOnce and are handled in order; with the resume flag false the
    // engine stays paused.
    session.postInterruption(Type::Ended, false);
    loop().runOnce(0);
    EXPECT_FALSE(engine->isRunning());

    // Paused by the user, then interrupted: the end of the interruption does not start it.
    engine->startDecibel();
    engine->pauseDecibel();
    session.postInterruption(Type::Began);
    session.postInterruption(Type::Ended, true);
    loop().runOnce(0);
    EXPECT_FALSE(engine->isRunning());
    EXPECT_EQ(media::MicrophoneInput::liveCount(), 0);

    // Interrupted while running, then paused (the application went to the background): the pause
    // wins, and the end of the interruption leaves the microphone off.
    engine->startDecibel();
    session.postInterruption(Type::Began);
    loop().runOnce(0);
    // The engine is marked as held by the interruption alone; a user pause clears that mark, so
    // the interruption's end does not restart it.
    EXPECT_TRUE(engine->isHeldByInterruption());
    engine->pauseDecibel();
    EXPECT_FALSE(engine->isHeldByInterruption());
    session.postInterruption(Type::Ended, true);
    loop().runOnce(0);
    EXPECT_FALSE(engine->isRunning());
    EXPECT_EQ(media::MicrophoneInput::liveCount(), 0);
}

TEST_F(DecibelCoreTest, DestroyingARunningEngineStopsItsTimerAndStreamFirst) {
    // Released by the shell, or with every shared instance by a reset.
    for (auto release : {+[] { DecibelCore::destroyInstance(); }, +[] { foundation::resetSharedInstances(); }}) {
        // The weak_ptr shows whether the release dropped the last owner.
        std::weak_ptr<DecibelCore> weak = runningEngine();
        ASSERT_TRUE(mMicrophone.streaming());
        const int stops = mMicrophone.state().stops;
        release();
        EXPECT_TRUE(weak.expired());
        // Exactly one more stop on the fake microphone shows the stream was stopped during
        // destruction.
        EXPECT_EQ(mMicrophone.state().stops, stops + 1);
        EXPECT_EQ(media::MicrophoneInput::liveCount(), 0);
        EXPECT_EQ(media::AudioBufferList::liveCount(), 0);
        EXPECT_EQ(loop().timerCount(), 0u);
        // sharedInstance builds a fresh engine after either kind of release, and the next round
        // uses it.
        EXPECT_NE(DecibelCore::sharedInstance(), nullptr);
    }
}

TEST_F(DecibelCoreTest, ListenersAreKeptOnceInOrderAndMayBeReplaced) {
    auto engine = DecibelCore::sharedInstance();
    auto a = std::make_shared<DecibelListener>(), b = std::make_shared<DecibelListener>();
    engine->addDelegate(a);
    engine->addDelegate(a);
    engine->addDelegate(nullptr);
    engine->addDelegates({b, a});
    // The duplicate and the null are dropped, and first-insertion order is kept: a, then b.
    EXPECT_EQ(engine->delegates(), (std::vector<std::shared_ptr<DecibelDelegate>>{a, b}));
    // setDelegate replaces the whole list with the one listener.
    engine->setDelegate(b);
    EXPECT_EQ(engine->delegates(), (std::vector<std::shared_ptr<DecibelDelegate>>{b}));
    engine->setDelegates({a, b});
    // delegatesPerformSelector calls the member function once on every listener in the list.
    engine->delegatesPerformSelector(&DecibelDelegate::onMicrophoneAccessDenied);
    EXPECT_EQ(a->denials, 1);
    EXPECT_EQ(b->denials, 1);
}

TEST_F(DecibelCoreTest, TheDataLogGetsARowOnEveryPositiveTickWhileLoggingIsOn) {
    gIsIpad = true;
    setting(kSettingDecibelCalibration, Value(-10.0f));
    auto engine = runningEngine();
    // The data log is null until recording is enabled.
    EXPECT_EQ(engine->decibelData(), nullptr);
    engine->setRecordDataEnabled(true);
    ASSERT_TRUE(mMicrophone.push(steadyBlock(50)));
    // 50 - 10 = 40 dB is positive, so each of the two ticks adds a row.
    ticks(2);
    ASSERT_TRUE(mMicrophone.push(steadyBlock(5))); // below 0 after the calibration: no row
    ticks(2);
    const auto* rows = engine->decibelData();
    ASSERT_NE(rows, nullptr);
    // The header plus the two rows from the positive ticks.
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ(rows->front(), DecibelDataLog::headerRow());
    engine->resetSessionData();
    // After resetSessionData the log still exists but is empty, with no header either.
    EXPECT_TRUE(engine->decibelData()->empty());
    engine->setRecordDataEnabled(false);
    EXPECT_EQ(engine->decibelData(), nullptr);
}

// The capture thread of a recording keeps delivering until the stream stops: destroying the engine
// without pausing it must stop the stream before its buffer goes.
TEST(DecibelCoreRealTime, DestroyingWithoutPausingIsSafeWhileBlocksArrive) {
    // This test has no fixture, so it installs its own run loop and notification center and clears
    // them at the end.
    testing_support::TempDir dir;
    // 4,410 samples, all of value 3000, fed through the real capture thread.
    testing_support::writeWav16(dir.file("tone.wav"), std::vector<std::int16_t>(4410, 3000));
    foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>());
    foundation::NotificationCenter::setDefault(std::make_shared<foundation::NotificationCenter>());
    media::MicrophoneConfig config;
    config.audioFile = dir.file("tone.wav");
    std::string error;
    ASSERT_TRUE(media::configureMicrophone(config, error)) << error;
    // Three rounds, so that each destruction is followed by a fresh engine and stream.
    for (int round = 0; round < 3; ++round) {
        auto engine = DecibelCore::sharedInstance();
        engine->initWithDelegate(std::make_shared<DecibelListener>());
        foundation::RunLoop::main().runOnce(0);
        engine->startDecibel();
        // Waits on the real loop, with 5 as the limit, until a block has raised the level.
        foundation::RunLoop::main().runUntil([&] { return engine->currentValue() > 0; }, 5);
        EXPECT_GT(engine->currentValue(), 0);
        // Dropping the local reference leaves the shared instance as the only owner, so
        // destroyInstance destroys the engine while blocks are still being delivered.
        engine.reset();
        DecibelCore::destroyInstance();
        EXPECT_EQ(media::MicrophoneInput::liveCount(), 0);
        EXPECT_EQ(media::AudioBufferList::liveCount(), 0);
    }
    // Restores the default microphone configuration and clears the globals set above.
    media::configureMicrophone({}, error);
    foundation::RunLoop::setMain(nullptr);
    foundation::NotificationCenter::setDefault(nullptr);
}

} // namespace
