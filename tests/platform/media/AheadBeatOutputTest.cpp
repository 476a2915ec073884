// The output that writes far ahead: an order rewrites only what is not yet heard, and the stream it
// leaves, with the steps told, is what an output that renders as it goes makes with the order given at
// the position the rewrite began.
#include "platform/media/AheadBeatOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/media/BeatPlayer.h"
#include "platform/media/OfflineBeatOutput.h"
#include "platform/media/PcmSound.h"
#include "tests/support/TestSupport.h"

namespace {

using media::BeatSchedule;
using media::TickInterval;

constexpr int kRate = 8000;

// Keeps what it is written by position; what is heard is the loop's clock.
class RecordedAheadOutput final : public media::AheadBeatOutput {
public:
    // Written in pieces of chunkFrames at most (0: the output's own choice).
    explicit RecordedAheadOutput(int chunkFrames = 0) : AheadBeatOutput(kRate, 1) {
        if (chunkFrames > 0)
            setChunkFrames(chunkFrames);
    }
    std::string name() const override { return "recorded"; }
    // What the transport does when asked for more: the steps rendered are told when heard.
    void request(std::int64_t frames) {
        renderAhead(frames);
        deliverEvents();
    }

    std::vector<float> stream;
    // The earliest position any write began at, against what was heard then.
    std::int64_t earliestWriteBeforeHeard = 0;
    int largestWrite = 0;

private:
    std::int64_t heard() const { return std::int64_t(foundation::RunLoop::main().now() * kRate); }
    std::int64_t earliestChangeable() const override { return heard(); }
    double secondsUntilHeard(std::int64_t position) const override {
        return double(position) / kRate - foundation::RunLoop::main().now();
    }
    void write(const float* samples, int frames, std::int64_t back) override {
        const std::int64_t at = mEnd - back;
        earliestWriteBeforeHeard = std::max(earliestWriteBeforeHeard, heard() - at);
        largestWrite = std::max(largestWrite, frames);
        stream.resize(std::max(stream.size(), std::size_t(at + frames)));
        std::copy(samples, samples + frames, stream.begin() + at);
        mEnd = at + frames;
    }
    std::int64_t mEnd = 0;
};

class Steps : public media::BeatPlayerDelegate {
public:
    void beatPlayerDidSoundStep(media::BeatPlayer&, std::uint64_t count, int step) override {
        told.emplace_back(count, step);
    }
    std::vector<std::pair<std::uint64_t, int>> told;
};

class AheadBeatOutputTest : public testing_support::AppEnvironmentTest {};

TEST_F(AheadBeatOutputTest, AnOrderRewritesFromTheFirstUnheardStateAsIfGivenThere) {
    // A sound longer than a tick, so that a stop's fade and a volume change show in the samples.
    const auto sound = std::make_shared<media::PcmSound>(std::vector<float>(3000, 0.5f), kRate);
    const auto schedule = BeatSchedule::metronome(4, 1, sound, sound, sound);
    const auto slow = TickInterval::ofTempo(120); // a beat every 4000 samples
    using Order = std::function<void(media::BeatPlayer&)>;
    const struct {
        const char* name;
        bool playing;
        Order order;
    } cases[] = {
        {"faster", true, [](media::BeatPlayer& p) { p.setInterval(TickInterval::ofTempo(208)); }},
        {"stop", true, [](media::BeatPlayer& p) { p.stop(); }},
        {"quieter", true, [](media::BeatPlayer& p) { p.setVolume(0.25f); }},
        {"start", false, [&](media::BeatPlayer& p) { p.play(schedule, slow); }},
        // Two orders in one turn: the second rewrites from the same state and keeps the first.
        {"slower and quieter", true,
         [](media::BeatPlayer& p) {
             p.setInterval(TickInterval::ofTempo(90));
             p.setVolume(0.5f);
         }},
    };
    // Orders come while this much is heard and twice a second is written ahead; they take effect at
    // the first kept state after it.
    constexpr std::int64_t kHeard = 5000;
    constexpr std::int64_t kTakesEffect = 5120;
    static_assert(kTakesEffect % media::AheadBeatOutput::kStateFrames == 0);
    // Pieces as the output writes them by default, pieces that end off the kept states, and pieces
    // as large as a whole request (as a sound server's block of shared memory may be).
    for (const int chunk : {0, 1000, 16000})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(chunk));
            foundation::RunLoop::setMain(
                std::make_shared<foundation::RunLoop>(std::make_shared<foundation::VirtualClock>()));
            auto ahead = std::make_shared<RecordedAheadOutput>(chunk);
            auto aheadSteps = std::make_shared<Steps>();
            auto aheadPlayer = media::BeatPlayer::create(ahead);
            aheadPlayer->setDelegate(aheadSteps);
            if (c.playing) {
                ASSERT_TRUE(aheadPlayer->play(schedule, slow));
            }
            ahead->request(2 * kRate);
            loop().runFor(double(kHeard) / kRate);
            c.order(*aheadPlayer);
            ahead->request(3 * kRate);
            loop().runFor(10);

            auto reference = std::make_shared<media::OfflineBeatOutput>(kRate);
            auto referenceSteps = std::make_shared<Steps>();
            auto referencePlayer = media::BeatPlayer::create(reference);
            referencePlayer->setDelegate(referenceSteps);
            if (c.playing) {
                ASSERT_TRUE(referencePlayer->play(schedule, slow));
            }
            auto expected = reference->render(std::size_t(kTakesEffect), 1000);
            loop().runOnce();
            c.order(*referencePlayer);
            const auto rest = reference->render(ahead->stream.size() - std::size_t(kTakesEffect), 1000);
            expected.insert(expected.end(), rest.begin(), rest.end());
            loop().runFor(10);

            EXPECT_EQ(ahead->earliestWriteBeforeHeard, 0) << "nothing heard is written over";
            if (chunk > 0) {
                EXPECT_LE(ahead->largestWrite, chunk);
            }
            ASSERT_EQ(ahead->stream.size(), expected.size());
            std::size_t differ = 0;
            while (differ < expected.size() && ahead->stream[differ] == expected[differ])
                ++differ;
            EXPECT_EQ(differ, expected.size()) << "the streams part at sample " << differ;
            EXPECT_EQ(aheadSteps->told, referenceSteps->told) << "each step told once, in order";
        }
}

} // namespace
