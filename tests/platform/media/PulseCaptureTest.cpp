// The PulseAudio capture where there is no server, and the gathering of what a device hands over into
// the meter's blocks.
#include "platform/media/PulseCapture.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MicrophoneConfig.h"
#include "platform/media/SampleBlocks.h"
#include "tests/platform/media/SilentPulseServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

namespace {

class PulseCaptureTest : public testing_support::AppEnvironmentTest {};

TEST_F(PulseCaptureTest, WithoutAServerOpeningFailsWithAReason) {
    const char* server = std::getenv("PULSE_SERVER");
    const std::string saved = server ? server : "";
    setenv("PULSE_SERVER", ("unix:" + home() + "/no-such-socket").c_str(), 1);
    std::string error;
    auto capture = media::PulseCapture::open(error);
    server ? setenv("PULSE_SERVER", saved.c_str(), 1) : unsetenv("PULSE_SERVER");
    EXPECT_FALSE(capture);
    EXPECT_FALSE(error.empty());
}

// A server that takes the connection and never answers: asking whether it is back must not wait for
// the open's time-out (2 s), and the answer, once the server is gone, is no.
TEST_F(PulseCaptureTest, AskingWhetherAServerIsBackNeverWaitsForIt) {
    testing_support::SilentPulseServer server(home() + "/silent-server");
    ASSERT_TRUE(server.listening());
    auto probe = media::PulseCapture::serverProbe();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_FALSE(probe());
    EXPECT_FALSE(probe());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));

    // The server goes: the ask under way ends, and says no.
    server.stop();
    bool answered = false;
    for (int i = 0; i < 400 && !answered; ++i) {
        answered = probe();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(answered);
}

// A server of its own (pulseaudio, in the fixture's home) whose source is a tone, which it hands over
// for as long as it runs, at least at the source's rate; and a capture opened on it.
struct ToneServer {
    testing_support::Child server;
    std::unique_ptr<media::PulseCapture> capture;
    std::string error;

    explicit ToneServer(const std::string& home) {
        const std::string socket = home + "/pulse.sock";
        mkdir((home + "/run").c_str(), 0700);
        if (!server.spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                           "--use-pid-file=no", "--load=module-native-protocol-unix socket=" + socket,
                           "--load=module-sine-source source_name=tone frequency=440"},
                          testing_support::environmentWith({"HOME=" + home, "XDG_RUNTIME_DIR=" + home + "/run"}),
                          home + "/server.log"))
            return;
        const char* savedServer = std::getenv("PULSE_SERVER");
        const std::string restoreServer = savedServer ? savedServer : "";
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        setenv("PULSE_SOURCE", "tone", 1);
        for (int i = 0; i < 50 && !capture; ++i) {
            capture = media::PulseCapture::open(error);
            if (!capture)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        savedServer ? setenv("PULSE_SERVER", restoreServer.c_str(), 1) : unsetenv("PULSE_SERVER");
        unsetenv("PULSE_SOURCE");
    }
};

// Read ten times a second, as the meter reads it: none of the run's samples is missing, and readings
// keep bringing them.
TEST_F(PulseCaptureTest, ReadTenTimesASecondNoSampleOfTheRunIsMissing) {
    if (std::system("command -v pulseaudio >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no PulseAudio server (package pulseaudio)";
    ToneServer tone(home());
    auto& capture = tone.capture;
    ASSERT_TRUE(capture) << tone.error;

    std::size_t frames = 0;
    bool heard = false;
    ASSERT_TRUE(capture->start([&](const std::int32_t* samples, std::size_t count) {
        frames += count;
        heard = heard || std::any_of(samples, samples + count, [](std::int32_t s) { return s != 0; });
    }));
    const auto started = std::chrono::steady_clock::now();
    std::size_t firstHalf = 0;
    for (int reading = 0; reading < 30; ++reading) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        capture->catchUp();
        if (reading == 14)
            firstHalf = frames;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    capture->stop();
    // All but the stream's last fragments in flight.
    EXPECT_GT(double(frames), seconds * media::kMicrophoneSampleRate - 3 * 4 * media::kMicrophoneBlockFrames)
        << seconds << " s";
    EXPECT_GT(frames, firstHalf);
    EXPECT_TRUE(heard);
}

TEST(SampleBlocksTest, PiecesOfAnySizeMakeWholeBlocksInOrder) {
    constexpr std::size_t kBlock = media::kMicrophoneBlockFrames;
    // Two and a half blocks of samples, handed over in uneven pieces (one odd byte out of line).
    std::vector<std::int16_t> samples(kBlock * 5 / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(int(i % 30000) - 15000);
    std::vector<std::uint8_t> bytes(samples.size() * 2 + 1);
    std::memcpy(bytes.data() + 1, samples.data(), samples.size() * 2);

    media::SampleBlocks blocks;
    std::vector<std::int32_t> heard;
    int full = 0;
    auto take = [&](const std::int32_t* block, std::size_t frames) {
        EXPECT_EQ(frames, kBlock);
        heard.insert(heard.end(), block, block + frames);
        ++full;
    };
    std::size_t at = 0;
    for (std::size_t piece : {std::size_t(1), std::size_t(700), kBlock, std::size_t(3), samples.size()}) {
        piece = std::min(piece, samples.size() - at);
        blocks.add(bytes.data() + 1 + at * 2, piece, take);
        at += piece;
    }
    ASSERT_EQ(full, 2);
    for (std::size_t i = 0; i < heard.size(); ++i)
        ASSERT_EQ(heard[i], media::sampleFromInt16(samples[i])) << i;

    // A block begun and forgotten does not reach into the next.
    blocks.reset();
    heard.clear();
    blocks.add(bytes.data() + 1, kBlock, take);
    ASSERT_EQ(full, 3);
    EXPECT_EQ(heard.front(), media::sampleFromInt16(samples[0]));
}

// The server goes away while the meter reads: the next readings see it (the context and the stream
// tell of their failure as they fail) and the capture device is reported lost, once.
TEST_F(PulseCaptureTest, AServerThatGoesAwayIsSeenByTheReadingsAfter) {
    if (std::system("command -v pulseaudio >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no PulseAudio server (package pulseaudio)";
    ToneServer tone(home());
    ASSERT_TRUE(tone.capture) << tone.error;
    int interruptions = 0;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        media::kAudioSessionInterruptionNotification, [&](const foundation::Notification& n) {
            if (n.userInfo[media::kAudioSessionInterruptionTypeKey].intValue() ==
                int(media::AudioSession::InterruptionType::Began))
                ++interruptions;
        });
    std::size_t frames = 0;
    ASSERT_TRUE(tone.capture->start([&](const std::int32_t*, std::size_t count) { frames += count; }));
    for (int reading = 0; reading < 5; ++reading) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        tone.capture->catchUp();
        loop().runFor(0.01);
    }
    EXPECT_GT(frames, 0u);
    EXPECT_EQ(interruptions, 0);
    tone.server.stop();
    for (int reading = 0; reading < 10 && interruptions == 0; ++reading) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        tone.capture->catchUp();
        loop().runFor(0.01);
    }
    EXPECT_EQ(interruptions, 1);
    // Later readings of the lost capture do nothing more.
    tone.capture->catchUp();
    loop().runFor(0.01);
    EXPECT_EQ(interruptions, 1);
}

} // namespace
