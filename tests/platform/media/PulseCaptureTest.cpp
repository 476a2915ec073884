// The PulseAudio capture where there is no server, and the gathering of what a device hands over into
// the meter's blocks.
#include "platform/media/PulseCapture.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/media/SampleBlocks.h"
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
    const std::string path = home() + "/silent-server";
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);

    const char* server = std::getenv("PULSE_SERVER");
    const std::string saved = server ? server : "";
    setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);
    auto probe = media::PulseCapture::serverProbe();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_FALSE(probe());
    EXPECT_FALSE(probe());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));

    // The server goes: the ask under way ends, and says no.
    close(listener);
    bool answered = false;
    for (int i = 0; i < 400 && !answered; ++i) {
        answered = probe();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    server ? setenv("PULSE_SERVER", saved.c_str(), 1) : unsetenv("PULSE_SERVER");
    EXPECT_FALSE(answered);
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

} // namespace
