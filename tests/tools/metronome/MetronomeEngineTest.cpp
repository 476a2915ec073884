// The metronome's beat: ticks on the samples the tempo puts them on, the sounds and flash of each tick
// in the bar, the place in the bar kept across a stop, never two beats at once, and every setting read
// held to what can be played.
#include "tools/metronome/MetronomeEngine.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/media/ClockedBeatOutput.h"
#include "platform/media/OfflineBeatOutput.h"
#include "platform/media/PcmSound.h"
#include "common/SettingsStore.h"
#include "tests/support/TestSupport.h"

namespace {

struct Heard {
    MetronomeCounters counters;
    double at;
};

class Recorder : public MetronomeEngineDelegate {
public:
    void metronomeDidTick(const MetronomeCounters& counters, const MetronomeTempo&, double) override {
        heard.push_back({counters, foundation::RunLoop::main().now()});
    }
    std::vector<Heard> heard;
};

class MetronomeEngineTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        mRecorder = std::make_shared<Recorder>();
    }
    void TearDown() override {
        gSettings.reset();
        AppEnvironmentTest::TearDown();
    }
    std::shared_ptr<MetronomeEngine> makeEngine(std::shared_ptr<media::BeatOutput> output) {
        auto engine = MetronomeEngine::create(std::move(output));
        engine->setDelegate(mRecorder);
        return engine;
    }
    void set(const char* key, foundation::Value value) { gSettings->set(key, std::move(value)); }
    std::shared_ptr<Recorder> mRecorder;
};

TEST(MetronomeBeat, SoundsAndFlashOfEachTick) {
    // Meter 3, two ticks a beat: first, sub, main, sub, main, sub.
    const MetronomeSound expected[] = {MetronomeSound::FirstBeat, MetronomeSound::SubBeat,
                                       MetronomeSound::MainBeat,  MetronomeSound::SubBeat,
                                       MetronomeSound::MainBeat,  MetronomeSound::SubBeat};
    for (int step = 0; step < 6; ++step)
        EXPECT_EQ(soundOfTick(MetronomeCounters::ofStep(step, 3, 2)), expected[step]) << step;
    EXPECT_EQ(MetronomeCounters::ofStep(6, 3, 2), (MetronomeCounters{0, 0}));
    EXPECT_EQ(MetronomeCounters::ofStep(-1, 3, 2), (MetronomeCounters{2, 1}));

    using Kind = MetronomeFlash::Kind;
    const double d = 0.1;
    struct Case {
        bool firstOnly;
        int beat, tick, subdivision;
        MetronomeFlash flash;
    };
    const Case cases[] = {
        {true, 0, 0, 4, {Kind::Full, d * 0.5}}, {true, 0, 1, 4, {Kind::Dim, d * 3}},
        {true, 0, 3, 4, {Kind::Dim, d * 3}},    {true, 1, 0, 4, {}},
        {false, 2, 0, 3, {Kind::Full, d * 0.5}}, {false, 2, 1, 3, {Kind::Dim, d * 2}},
        {false, 2, 2, 3, {}},                   {false, 1, 1, 2, {Kind::Dim, d * 0.5}},
        {false, 1, 2, 4, {Kind::Dim, d * 3}},   {false, 1, 3, 4, {}},
    };
    for (const auto& c : cases) {
        const auto flash = flashOfTick(c.firstOnly, {c.beat, c.tick}, c.subdivision, d);
        EXPECT_EQ(flash.kind, c.flash.kind) << c.firstOnly << c.beat << c.tick << c.subdivision;
        EXPECT_DOUBLE_EQ(flash.seconds, c.flash.seconds);
    }
}

TEST(MetronomeBeat, LampRows) {
    // Four lamps of 10 between 20 and 120: gaps of 12 at both ends and between.
    const auto xs = lampPositions<kMetronomeBeatLamps>(130, 20, 10, 4, 10);
    EXPECT_DOUBLE_EQ(xs[0], 32);
    EXPECT_DOUBLE_EQ(xs[3], 98);
    // A count from outside never reaches past the lamps there are.
    const auto many = lampPositions<kMetronomeSubBeatLamps>(130, 20, 10, 1000, 1);
    EXPECT_LT(many[7], 130);
}

TEST_F(MetronomeEngineTest, SettingsAreHeldToWhatCanBePlayed) {
    struct Case {
        const char* key;
        foundation::Value stored;
        int bpm, meter, subBeat, subdivision;
    };
    const Case cases[] = {
        {kSettingMetronomeBPM, foundation::Value(0), 40, 3, 4, 1},
        {kSettingMetronomeBPM, foundation::Value("999"), 208, 3, 4, 1},
        {kSettingMetronomeBPM, foundation::Value("fast"), 40, 3, 4, 1},
        {kSettingMetronomeMeter, foundation::Value("0"), 120, 1, 4, 1},
        {kSettingMetronomeMeter, foundation::Value("99"), 120, 13, 4, 1},
        {kSettingMetronomeSubBeat, foundation::Value("16"), 120, 3, 4, 1},
        {kSettingMetronomeSubBeat, foundation::Value("8"), 120, 3, 8, 1},
        {kSettingMetronomeSubdivision, foundation::Value(-3), 120, 3, 4, 1},
        {kSettingMetronomeSubdivision, foundation::Value("7"), 120, 3, 4, 4},
    };
    for (const auto& c : cases) {
        gSettings = std::make_shared<foundation::Dictionary>(registeredSettingsDefaults());
        gSettings->set(c.key, c.stored);
        const auto tempo = MetronomeTempo::fromSettings();
        EXPECT_EQ(tempo.bpm, c.bpm) << c.key;
        EXPECT_EQ(tempo.meter, c.meter) << c.key;
        EXPECT_EQ(tempo.subBeat, c.subBeat) << c.key;
        EXPECT_EQ(tempo.subdivision, c.subdivision) << c.key;
    }
}

TEST_F(MetronomeEngineTest, TicksLandOnTheirSamplesAndThePlaceInTheBarOutlastsAStop) {
    set(kSettingMetronomeBPM, 120);
    set(kSettingMetronomeMeter, "3");
    set(kSettingMetronomeSubdivision, "2");
    auto output = std::make_shared<media::OfflineBeatOutput>(48000);
    auto engine = makeEngine(output);
    ASSERT_TRUE(engine->start());
    // A tick every quarter second: 12,000 samples. Render through the fourth tick.
    output->render(3 * 12000 + 1);
    loop().runOnce();
    ASSERT_EQ(mRecorder->heard.size(), 4u);
    EXPECT_EQ(mRecorder->heard[3].counters, (MetronomeCounters{1, 1}));

    // Suspended and resumed: the bar goes on from the tick after the last one heard.
    engine->stop();
    EXPECT_FALSE(engine->isPlaying());
    ASSERT_TRUE(engine->start());
    output->render(1);
    loop().runOnce();
    ASSERT_EQ(mRecorder->heard.size(), 5u);
    EXPECT_EQ(mRecorder->heard[4].counters, (MetronomeCounters{2, 0}));

    // Stopped by the user: back to the first beat.
    engine->stop();
    engine->reset();
    ASSERT_TRUE(engine->start());
    output->render(1);
    loop().runOnce();
    EXPECT_EQ(mRecorder->heard.back().counters, (MetronomeCounters{0, 0}));
}

TEST_F(MetronomeEngineTest, StartingAgainNeverLeavesASecondBeat) {
    auto output = std::make_shared<media::OfflineBeatOutput>(48000);
    auto engine = makeEngine(output);
    ASSERT_TRUE(engine->start());
    ASSERT_TRUE(engine->start());
    ASSERT_TRUE(engine->start());
    // 120 a minute, one tick a beat: two ticks in 0.5 s and a sample, from one beat only.
    output->render(24001);
    loop().runOnce();
    EXPECT_EQ(mRecorder->heard.size(), 2u);
}

TEST_F(MetronomeEngineTest, FollowsTheVirtualClockAndTakesANewTempoFromTheNextTick) {
    auto output = std::make_shared<media::ClockedBeatOutput>(48000);
    auto engine = makeEngine(output);
    set(kSettingMetronomeBPM, 60);
    ASSERT_TRUE(engine->start());
    loop().runFor(2.5);
    ASSERT_EQ(mRecorder->heard.size(), 3u);
    set(kSettingMetronomeBPM, 120);
    engine->tempoChanged();
    loop().runFor(1.6);
    std::vector<double> times;
    for (const auto& h : mRecorder->heard)
        times.push_back(h.at);
    // 0, 1, 2 at 60 a minute; then 3 (a beat after the last heard) and every half second.
    const std::vector<double> expected = {0, 1, 2, 2.5, 3, 3.5, 4};
    ASSERT_EQ(times.size(), expected.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 1e-3) << i;
}

} // namespace
