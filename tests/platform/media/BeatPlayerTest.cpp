// The beat player: steps on their exact samples for minutes on end, tempo changes that keep the count,
// the tone switched on time, the steps told on the main loop (offline, on the run loop's clock, and
// from a real audio thread), and the sounds it is given decoded from files.
#include "platform/media/BeatPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/media/ClockedBeatOutput.h"
#include "platform/media/DeviceBeatOutput.h"
#include "platform/media/OfflineBeatOutput.h"
#include "platform/media/PcmSound.h"
#include "tests/platform/media/WavTestFiles.h"
#include "tests/support/TestSupport.h"

namespace {

using media::BeatSchedule;
using media::TickInterval;

// One-sample sounds, so that every non-zero sample of a render is a step, and its value says which.
std::shared_ptr<const media::PcmSound> click(float value, int rate) {
    return std::make_shared<media::PcmSound>(std::vector<float>{value}, rate);
}

// The sample where a step units x (60 / (bpm x subdivision)) seconds after anchor lands: the exact
// fraction rounded to the nearest sample, halves up, in integers.
std::int64_t ideal(std::int64_t anchor, std::int64_t units, std::int64_t bpm, std::int64_t subdivision,
                   std::int64_t rate) {
    const std::int64_t numerator = units * 60 * rate, denominator = bpm * subdivision;
    return anchor + (2 * numerator + denominator) / (2 * denominator);
}

struct Told {
    std::uint64_t count;
    int step;
    double at;
};

class Listener : public media::BeatPlayerDelegate {
public:
    void beatPlayerDidSoundStep(media::BeatPlayer&, std::uint64_t count, int step) override {
        told.push_back({count, step, foundation::RunLoop::main().now()});
        onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
    }
    void beatPlayerDidFinish(media::BeatPlayer&) override { ++finished; }
    std::vector<Told> told;
    int finished = 0;
    bool onMainThread = true;
    std::thread::id mainThread = std::this_thread::get_id();
};

class BeatPlayerTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        mListener = std::make_shared<Listener>();
    }
    std::shared_ptr<media::BeatPlayer> makePlayer(std::shared_ptr<media::BeatOutput> output) {
        auto player = media::BeatPlayer::create(std::move(output));
        player->setDelegate(mListener);
        return player;
    }
    // Renders frames more in device-sized blocks, lets the loop tell the steps, and returns every
    // non-zero sample as (position, value).
    std::vector<std::pair<std::int64_t, float>> renderOnsets(media::OfflineBeatOutput& output,
                                                             std::int64_t frames, std::size_t block = 512) {
        std::vector<std::pair<std::int64_t, float>> onsets;
        while (frames > 0) {
            const std::int64_t start = output.position();
            const auto n = std::min<std::int64_t>(frames, 1 << 16);
            const auto samples = output.render(std::size_t(n), block);
            for (std::size_t i = 0; i < samples.size(); ++i)
                if (samples[i] != 0)
                    onsets.emplace_back(start + std::int64_t(i), samples[i]);
            frames -= n;
            loop().runOnce();
        }
        return onsets;
    }
    std::shared_ptr<Listener> mListener;
};

TEST(BeatSchedule, PositionsAreTheExactFractionRoundedHalfUp) {
    struct Case {
        std::int64_t units;
        TickInterval interval;
        int rate;
        std::int64_t sample;
    };
    const Case cases[] = {
        {1, TickInterval::ofTempo(208, 4), 44100, 3180},       // 3180.29
        {2, TickInterval::ofTempo(208, 4), 44100, 6361},       // 6360.58
        {1664, TickInterval::ofTempo(208, 4), 44100, 5292000}, // two minutes, exactly
        {1, {1, 88200}, 44100, 1},                             // half a sample rounds up
        {-1, {1, 88200}, 44100, 0},                            // and before the anchor too
        {-3, {1, 88200}, 44100, -1},
        {7, {6, 5 * 20}, 48000, 20160}, // seven Morse units at 20 words a minute
    };
    for (const auto& c : cases)
        EXPECT_EQ(media::samplesForUnits(c.units, c.interval, c.rate), c.sample)
            << c.units << " units at " << c.rate;
}

TEST(BeatSchedule, RefusesWhatWouldNeverAdvance) {
    auto sound = click(1, 44100);
    EXPECT_TRUE(
        BeatSchedule::metronome(4, 4, sound, sound, sound).canPlay(TickInterval::ofTempo(208, 4), 44100));
    EXPECT_FALSE(BeatSchedule::metronome(4, 4, sound, sound, sound).canPlay({0, 1}, 44100));
    // A loop shorter than one sample would sound for ever inside one buffer.
    EXPECT_FALSE(BeatSchedule::metronome(1, 1, sound, sound, sound).canPlay({1, 1000000}, 44100));
    EXPECT_FALSE(BeatSchedule::looped(nullptr).canPlay(TickInterval::ofSample(44100), 44100));
    BeatSchedule missing;
    missing.steps = {{1, media::BeatStep::Action::Sound, 2}};
    EXPECT_FALSE(missing.canPlay({1, 10}, 44100));
}

TEST_F(BeatPlayerTest, TwoMinutesAt208WithFourTicksABeatLandOnTheirIdealSamples) {
    const struct {
        int rate;
        std::size_t block;
    } runs[] = {{44100, 512}, {48000, 441}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.rate);
        mListener->told.clear();
        auto output = std::make_shared<media::OfflineBeatOutput>(run.rate);
        auto player = makePlayer(output);
        ASSERT_TRUE(player->play(
            BeatSchedule::metronome(4, 4, click(1, run.rate), click(0.5f, run.rate), click(0.25f, run.rate)),
            TickInterval::ofTempo(208, 4)));
        // Through the sample where the tick of the two-minute mark sounds.
        const auto onsets = renderOnsets(*output, std::int64_t(120) * run.rate + 1, run.block);

        ASSERT_EQ(onsets.size(), 1665u);
        int wrong = 0;
        for (std::size_t k = 0; k < onsets.size(); ++k) {
            const float accent = k % 16 == 0 ? 1.0f : k % 4 == 0 ? 0.5f : 0.25f;
            if (onsets[k].first != ideal(0, std::int64_t(k), 208, 4, run.rate) ||
                onsets[k].second != accent) {
                EXPECT_LE(++wrong, 3)
                    << "tick " << k << " at " << onsets[k].first << " (" << onsets[k].second << ")";
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(onsets.back().first, std::int64_t(120) * run.rate) << "no drift over two minutes";

        ASSERT_EQ(mListener->told.size(), 1665u);
        for (std::size_t k = 0; k < mListener->told.size(); ++k)
            if (mListener->told[k].count != k || mListener->told[k].step != int(k % 16))
                ADD_FAILURE() << "told " << mListener->told[k].count << "/" << mListener->told[k].step
                              << " for tick " << k;
    }
}

TEST_F(BeatPlayerTest, TempoChangesMidBarTakeEffectFromTheNextBeatAndKeepTheCount) {
    constexpr int kRate = 44100;
    const struct {
        int from, to;
        std::int64_t changeAt;
        // The last beat before the change, which the new tempo counts from.
        std::int64_t anchor;
        int beatsBefore;
    } cases[] = {
        {120, 208, 30000, 22050, 2}, // faster: the next beat one new beat after beat 1
        {120, 40, 30000, 22050, 2},  // slower
        {40, 208, 50000, 50000, 1},  // its moment has passed: the next beat sounds at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        mListener->told.clear();
        auto output = std::make_shared<media::OfflineBeatOutput>(kRate);
        auto player = makePlayer(output);
        const auto sound = click(1, kRate);
        ASSERT_TRUE(
            player->play(BeatSchedule::metronome(4, 1, sound, sound, sound), TickInterval::ofTempo(c.from)));
        auto onsets = renderOnsets(*output, c.changeAt, 1000);
        ASSERT_EQ(int(onsets.size()), c.beatsBefore);
        player->setInterval(TickInterval::ofTempo(c.to));
        const auto after = renderOnsets(*output, 4 * kRate, 1000);
        onsets.insert(onsets.end(), after.begin(), after.end());

        const std::int64_t anchorUnits = c.anchor == c.changeAt ? c.beatsBefore : c.beatsBefore - 1;
        for (std::size_t k = std::size_t(c.beatsBefore); k < onsets.size(); ++k)
            EXPECT_EQ(onsets[k].first, ideal(c.anchor, std::int64_t(k) - anchorUnits, c.to, 1, kRate))
                << "beat " << k;
        ASSERT_GE(mListener->told.size(), 4u);
        for (std::size_t k = 0; k < mListener->told.size(); ++k) {
            EXPECT_EQ(mListener->told[k].count, k);
            EXPECT_EQ(mListener->told[k].step, int(k % 4)) << "the bar goes on where it was";
        }
    }
}

TEST_F(BeatPlayerTest, StopSilencesAndTellsNoMoreAndPlayResumesMidBar) {
    constexpr int kRate = 8000;
    auto output = std::make_shared<media::OfflineBeatOutput>(kRate);
    auto player = makePlayer(output);
    // A long sound, so that the stop's fade can be heard.
    const auto tone = std::make_shared<media::PcmSound>(std::vector<float>(kRate, 0.5f), kRate);
    const auto schedule = BeatSchedule::metronome(3, 2, tone, tone, tone);
    const auto interval = TickInterval::ofTempo(120, 2); // a tick every 2000 samples
    ASSERT_TRUE(player->play(schedule, interval));
    output->render(5000);
    loop().runOnce();
    ASSERT_EQ(mListener->told.size(), 3u);
    EXPECT_EQ(player->nextStep(), 3);

    player->stop();
    const auto tail = output->render(4000);
    loop().runOnce();
    EXPECT_EQ(mListener->told.size(), 3u) << "nothing is told after stop";
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NE(tail[0], 0.0f);
    EXPECT_EQ(tail[100], 0.0f) << "the sounds fade out within a few milliseconds";

    ASSERT_TRUE(player->play(schedule, interval, player->nextStep()));
    output->render(4500);
    loop().runOnce();
    ASSERT_EQ(mListener->told.size(), 6u);
    EXPECT_EQ(mListener->told[3].count, 0u);
    EXPECT_EQ(mListener->told[3].step, 3);
    EXPECT_EQ(mListener->told[5].step, 5);
    EXPECT_EQ(mListener->finished, 0);
}

TEST_F(BeatPlayerTest, TheToneSoundsBetweenItsSwitchesAndAScheduleOnceFinishes) {
    constexpr int kRate = 48000;
    auto output = std::make_shared<media::OfflineBeatOutput>(kRate);
    auto player = makePlayer(output);
    // Morse at 20 words a minute: a unit is 1.2 / 20 s, 2880 samples.
    const auto schedule =
        BeatSchedule::toneSwitching({{1, true}, {1, false}, {3, true}, {3, false}}, {600, 0.5f}, false);
    ASSERT_TRUE(player->play(schedule, {6, 5 * 20}));
    const auto samples = output->render(8 * 2880 + 100);
    loop().runOnce();
    auto peak = [&](int fromUnit, int toUnit) {
        float p = 0;
        // Away from the switches' fades.
        for (int i = fromUnit * 2880 + 200; i < toUnit * 2880 - 200; ++i)
            p = std::max(p, std::fabs(samples[std::size_t(i)]));
        return p;
    };
    EXPECT_NEAR(peak(0, 1), 0.5f, 0.01f);
    EXPECT_EQ(peak(1, 2), 0.0f);
    EXPECT_NEAR(peak(2, 5), 0.5f, 0.01f);
    EXPECT_EQ(peak(5, 8), 0.0f);
    EXPECT_EQ(mListener->told.size(), 4u);
    EXPECT_EQ(mListener->finished, 1);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(BeatPlayerTest, OnTheRunLoopsClockEachStepIsToldAtItsTime) {
    auto output = std::make_shared<media::ClockedBeatOutput>(44100);
    auto player = makePlayer(output);
    const double start = loop().now();
    const auto sound = click(1, 44100);
    ASSERT_TRUE(player->play(BeatSchedule::metronome(2, 1, sound, sound, sound), TickInterval::ofTempo(208)));
    loop().runFor(1.0);
    player->setInterval(TickInterval::ofTempo(60));
    loop().runFor(3.0);
    // 208 a minute for a second (4 beats), then one a second from the last of them.
    ASSERT_EQ(mListener->told.size(), 7u);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(mListener->told[k].at - start, double(ideal(0, std::int64_t(k), 208, 1, 44100)) / 44100,
                    1e-6);
    for (std::size_t k = 4; k < 7; ++k)
        EXPECT_NEAR(mListener->told[k].at - mListener->told[3].at, double(k - 3), 1e-4);
}

TEST_F(BeatPlayerTest, FromARealAudioThreadTheStepsReachTheMainLoopInOrder) {
    foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>());
    // The test's own, silent audio driver: its thread calls the output as a sound card's would.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto output = media::DeviceBeatOutput::open(44100, error);
    driver ? setenv("SDL_AUDIODRIVER", saved.c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(output) << error;
    auto player = makePlayer(output);
    const auto sound = click(1, 44100);
    // 50 steps a second, tempo changed on the way.
    ASSERT_TRUE(
        player->play(BeatSchedule::metronome(4, 1, sound, sound, sound), TickInterval::ofTempo(3000)));
    EXPECT_TRUE(loop().runUntil([&] { return mListener->told.size() >= 5; }, 10));
    player->setInterval(TickInterval::ofTempo(6000));
    EXPECT_TRUE(loop().runUntil([&] { return mListener->told.size() >= 20; }, 10));
    player.reset();
    output.reset();
    EXPECT_TRUE(mListener->onMainThread);
    for (std::size_t k = 0; k < mListener->told.size(); ++k) {
        EXPECT_EQ(mListener->told[k].count, k);
        EXPECT_EQ(mListener->told[k].step, int(k % 4));
    }
}

TEST_F(BeatPlayerTest, SoundsAreDecodedTrimmedAndRefusedWithAReason) {
    using testing_support::writeWav16;
    // Stereo at half the rate, after 100 frames of silence: mixed down, trimmed and resampled.
    std::vector<std::int16_t> stereo(2 * 200, 0);
    for (int i = 100; i < 200; ++i)
        stereo[std::size_t(2 * i)] = stereo[std::size_t(2 * i + 1)] = 16384;
    writeWav16(mHome.file("stereo.wav"), stereo, 22050, 2);
    std::string error;
    auto sound = media::PcmSound::load(mHome.file("stereo.wav"), 44100, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->sampleRate(), 44100);
    EXPECT_EQ(sound->frameCount(), 200u);
    EXPECT_NEAR(sound->samples()[0], 0.5f, 1e-3f);

    auto bell =
        media::PcmSound::load(foundation::Paths::bundleResource("timer_alarm/bell.mp3"), 48000, error);
    ASSERT_TRUE(bell) << error;
    EXPECT_EQ(bell->sampleRate(), 48000);
    EXPECT_GT(bell->duration(), 0.1);

    writeWav16(mHome.file("long.wav"), std::vector<std::int16_t>(8000 * 61, 1000), 8000);
    std::ofstream(mHome.file("text.mp3")) << "no sound in here, only words\n";
    const std::pair<std::string, std::string> refused[] = {
        {"missing.wav", "does not exist"},
        {"long.wav", "lasts longer than 60 seconds"},
        {"text.mp3", "is not a WAV or MP3 sound"},
    };
    for (const auto& [name, reason] : refused) {
        error.clear();
        EXPECT_FALSE(media::PcmSound::load(mHome.file(name), 44100, error)) << name;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

} // namespace
