/*
 * Tests that a recording capture hands its recording to a callback in blocks of 1024 samples. With
 * true as the second constructor argument, the fixture's loop drives delivery: blocks arrive at
 * their due times on the virtual clock, the recording loops, and a missing recording gives zeros.
 * With false, the real-time test expects delivery on a thread other than the main one, with
 * nothing delivered once stop() has returned.
 */
#include "platform/media/RecordingCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/support/TestSupport.h"

using media::RecordingCapture;
using media::WavAudio;

namespace {

// One block lasts 1024 frames at 44,100 Hz, about 23.22 ms, so block k is due at the start time
// plus k+1 of these.
constexpr double kBlockSeconds = 1024.0 / 44100.0;

// Frame i holds i*256, so each delivered sample shows where in the loop it came from; for example,
// frame 3 holds 768.
std::shared_ptr<const WavAudio> rampRecording(std::size_t frames) {
    auto audio = std::make_shared<WavAudio>();
    audio->format = {media::SampleEncoding::Int16, 1, 44100};
    for (std::size_t i = 0; i < frames; ++i)
        audio->samples.push_back(std::int32_t(i) * 256);
    return audio;
}

class RecordingCaptureTest : public testing_support::AppEnvironmentTest {};

TEST_F(RecordingCaptureTest, UnderTheVirtualClockEachBlockArrivesAtItsDueTimeInOrder) {
    mClock->advanceTo(1.5);
    const std::size_t frames = 3000; // not a whole number of blocks: the loop wraps inside a block
    RecordingCapture capture(rampRecording(frames), true);
    std::vector<double> times;
    std::vector<std::int32_t> heard;
    capture.start([&](const std::int32_t* samples, std::size_t count) {
        ASSERT_EQ(count, 1024u);
        times.push_back(mClock->now());
        heard.insert(heard.end(), samples, samples + count);
    });
    loop().runFor(0.5);
    capture.stop();
    // Running on after stop() lets the size check below show that no block was delivered once
    // capture stopped.
    loop().runFor(0.5);

    // 0.5 / 0.023220 is about 21.53, so only 21 whole blocks fall due before the loop stops.
    ASSERT_EQ(times.size(), 21u); // 0.5 s holds 21.5 blocks
    for (std::size_t k = 0; k < times.size(); ++k)
        EXPECT_NEAR(times[k], 1.5 + double(k + 1) * kBlockSeconds, 1e-9) << k;
    for (std::size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], std::int32_t(i % frames) * 256) << i;
}

TEST_F(RecordingCaptureTest, WithoutARecordingItDeliversSilence) {
    RecordingCapture capture(nullptr, true);
    int blocks = 0;
    capture.start([&](const std::int32_t* samples, std::size_t count) {
        ++blocks;
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(samples[i], 0);
    });
    loop().runFor(0.1);
    // 0.1 s holds 4.31 blocks, so four silent blocks are due.
    EXPECT_EQ(blocks, 4);
}

TEST(RecordingCaptureRealTime, DeliversOnItsOwnThreadAndNothingAfterStop) {
    // This test has no fixture, so it installs its own main run loop and clears it once the
    // capture has been destroyed.
    foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>());
    std::atomic<int> blocks{0};
    std::atomic<bool> otherThread{true};
    std::atomic<bool> stopped{false};
    std::atomic<bool> lateDelivery{false};
    auto mainThread = std::this_thread::get_id();
    {
        RecordingCapture capture(rampRecording(5000), false);
        capture.start([&](const std::int32_t*, std::size_t) {
            if (std::this_thread::get_id() == mainThread)
                otherThread = false;
            if (stopped)
                lateDelivery = true;
            ++blocks;
        });
        foundation::RunLoop::main().runUntil([&] { return blocks >= 3; }, 5);
        capture.stop();
        stopped = true;
        // 60 ms is more than two blocks, long enough for a block sent after stop() to set
        // lateDelivery.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
    foundation::RunLoop::setMain(nullptr);
    EXPECT_GE(blocks, 3);
    EXPECT_TRUE(otherThread);
    EXPECT_FALSE(lateDelivery);
}

} // namespace
