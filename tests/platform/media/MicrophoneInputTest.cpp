/*
 * Tests which source MicrophoneInput listens to and how its render call copies samples. Each test
 * sets a microphone configuration first, then creates an input, gives it a function pointer and a
 * context pointer as its callback, and initializes and starts it. firstBlock does this for one
 * configuration and keeps the first block heard and the standard error written meanwhile. TearDown
 * puts back an empty configuration after every test. The last test drives the callback through a
 * fake microphone instead of a configured source.
 */
#include "platform/media/MicrophoneInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "platform/foundation/RunLoop.h"

#include "platform/media/MicrophoneConfig.h"
#include "tests/platform/media/FakeMicrophone.h"
#include "tests/platform/media/SilentPulseServer.h"
#include "tests/platform/media/WavTestFiles.h"
#include "tests/support/TestSupport.h"

using media::MicrophoneInput;

namespace {

class MicrophoneInputTest : public testing_support::AppEnvironmentTest {
protected:
    // Configuring with an empty configuration clears any audio file, refusal or built-in recording
    // a test set, so the next test starts from the defaults; a failure here is ignored.
    void TearDown() override {
        std::string error;
        media::configureMicrophone({}, error);
        AppEnvironmentTest::TearDown();
    }

    // The first block a new stream hears, and what it says on standard error.
    std::pair<std::vector<std::int32_t>, std::string> firstBlock(const media::MicrophoneConfig& config) {
        std::string error;
        EXPECT_TRUE(media::configureMicrophone(config, error)) << error;
        testing::internal::CaptureStderr();
        auto input = MicrophoneInput::create();
        std::vector<std::int32_t> heard;
        // The callback is a lambda without captures, so the vector to fill is reached through this
        // context and the void pointer handed back on every call.
        struct Context {
            std::vector<std::int32_t>* heard;
        } context{&heard};
        input->setInputCallback(
            [](void* c, MicrophoneInput& in, std::size_t frames) {
                auto* out = static_cast<Context*>(c)->heard;
                // Only the first call fills the vector and renders; later calls return 0 without
                // rendering, so what is returned is the first block alone.
                if (!out->empty())
                    return 0;
                out->resize(frames);
                // The buffer is resized to exactly the frames offered and all of them are asked
                // for, so the vector's size is the size of the block the input delivers (1024 in
                // the test below).
                return in.render(out->data(), frames, frames);
            },
            &context);
        EXPECT_TRUE(input->initialize());
        EXPECT_TRUE(input->start());
        loop().runFor(0.05);
        // Capture began before create(), so messages from choosing the source at creation and from
        // starting are both in the text returned.
        std::string said = testing::internal::GetCapturedStderr();
        return {heard, said};
    }
    testing_support::TempDir mFiles;
};

TEST_F(MicrophoneInputTest, ChoosesTheRefusedSilenceTheAudioFileOrTheBuiltInRecording) {
    // File samples run 1 to 100 and built-in samples run -1 to -50, e.g. i = 99 gives 100 and -50,
    // so every sample is nonzero and its sign tells the source; an all-zero block can only be
    // silence.
    std::vector<std::int16_t> file(2048), builtIn(2048);
    for (std::size_t i = 0; i < file.size(); ++i) {
        file[i] = std::int16_t(i % 100 + 1);
        builtIn[i] = std::int16_t(-std::int16_t(i % 50) - 1);
    }
    testing_support::writeWav16(mFiles.file("file.wav"), file);
    testing_support::writeWav16(mFiles.file("ambient.wav"), builtIn);

    media::MicrophoneConfig config;
    config.virtualClock = true;
    config.builtInRecording = mFiles.file("ambient.wav");
    config.audioFile = mFiles.file("file.wav");

    auto [fromFile, saidFile] = firstBlock(config);
    ASSERT_EQ(fromFile.size(), 1024u);
    // A 16-bit sample keeps its fraction of full scale: 32,768 in the file, 16,777,216 as heard.
    constexpr std::int32_t kPerStep = 16777216 / 32768;
    // With kPerStep = 512, the file's 1 is heard as 512 and its 100 (index 99) as 51,200.
    EXPECT_EQ(fromFile[0], 1 * kPerStep);
    EXPECT_EQ(fromFile[99], 100 * kPerStep);
    EXPECT_NE(saidFile.find("measuring the audio file " + config.audioFile), std::string::npos) << saidFile;

    // The audio file is still set, yet a refused permission gives a block of 1024 zeros, so the
    // refusal is chosen first.
    config.denyPermission = true;
    auto [refused, saidRefused] = firstBlock(config);
    EXPECT_EQ(refused, std::vector<std::int32_t>(1024, 0));
    EXPECT_NE(saidRefused.find("refused"), std::string::npos) << saidRefused;

    config.denyPermission = false;
    // Without an audio file the built-in recording is heard: its first sample -1 becomes -512.
    config.audioFile.clear();
    auto [fromBuiltIn, saidBuiltIn] = firstBlock(config);
    ASSERT_EQ(fromBuiltIn.size(), 1024u);
    EXPECT_EQ(fromBuiltIn[0], -1 * kPerStep);
    EXPECT_NE(saidBuiltIn.find("built-in recording"), std::string::npos) << saidBuiltIn;
}

// A sound server that takes the connection and never answers: the meter's capture gives up on it
// after its own time-out and measures the built-in recording. SDL's audio is not tried on the same
// server: it would wait half a minute more for it on the main thread, where neither a termination
// signal nor the lost window is seen meanwhile.
TEST_F(MicrophoneInputTest, AServerThatHangsIsGivenUpAfterTheCapturesOwnTimeOut) {
    std::vector<std::int16_t> builtIn(2048, 7);
    testing_support::writeWav16(mFiles.file("ambient.wav"), builtIn);
    media::MicrophoneConfig config;
    config.builtInRecording = mFiles.file("ambient.wav");
    std::string error;
    ASSERT_TRUE(media::configureMicrophone(config, error)) << error;
    // For this test the main run loop is one built without the fixture's clock; the loop on mClock
    // is put back once the input is gone.
    foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>());
    testing_support::SilentPulseServer server(mFiles.file("silent-server"));
    ASSERT_TRUE(server.listening());
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // The driver variable is saved as present or absent, so that it can be restored, or unset
    // again if it had no value before.
    const std::optional<std::string> savedDriver = driver ? std::optional<std::string>(driver) : std::nullopt;
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);

    testing::internal::CaptureStderr();
    const auto asked = std::chrono::steady_clock::now();
    // Only create() is timed, so the bound below is on how long choosing a source takes, hanging
    // server included.
    auto input = MicrophoneInput::create();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    const std::string said = testing::internal::GetCapturedStderr();
    savedDriver ? setenv("SDL_AUDIODRIVER", savedDriver->c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
    input.reset();
    foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>(mClock));

    EXPECT_LT(seconds, 10.0);
    EXPECT_NE(said.find("does not answer"), std::string::npos) << said;
    EXPECT_NE(said.find("built-in recording"), std::string::npos) << said;
}

// A missing file is refused when configuring, not at creation, and the error names the file.
TEST_F(MicrophoneInputTest, AnUnreadableAudioFileIsRefusedAtConfiguration) {
    media::MicrophoneConfig config;
    config.audioFile = mFiles.file("nothing.wav");
    std::string error;
    EXPECT_FALSE(media::configureMicrophone(config, error));
    EXPECT_NE(error.find("nothing.wav"), std::string::npos) << error;
}

TEST_F(MicrophoneInputTest, RenderCopiesNoMoreThanIsReadyOrFits) {
    testing_support::FakeMicrophone microphone;
    auto input = MicrophoneInput::create();
    struct Context {
        // Four entries of -1 show which ones a render left untouched; ask is the frame count
        // requested on each call, and status holds the last result.
        std::vector<std::int32_t> buffer = std::vector<std::int32_t>(4, -1);
        std::size_t ask = 0;
        int status = 1;
    } context;
    input->setInputCallback(
        [](void* c, MicrophoneInput& in, std::size_t) {
            auto* ctx = static_cast<Context*>(c);
            return ctx->status = in.render(ctx->buffer.data(), ctx->buffer.size(), ctx->ask);
        },
        &context);
    input->initialize();
    input->start();
    const std::vector<std::int32_t> block{1, 2, 3, 4, 5, 6};

    // Each push calls the callback at once, so status can be read right after it; asking for 6
    // frames into a 4-frame buffer is refused and nothing is written.
    context.ask = 6; // more than the buffer holds
    microphone.push(block);
    EXPECT_EQ(context.status, MicrophoneInput::kRenderTooManyFrames);
    EXPECT_EQ(context.buffer, std::vector<std::int32_t>(4, -1));

    context.ask = 3;
    // Only 2 frames are ready and 3 are asked for, so nothing is copied.
    microphone.push({7, 8}); // more than is ready
    EXPECT_EQ(context.status, MicrophoneInput::kRenderNoData);

    microphone.push(block);
    EXPECT_EQ(context.status, MicrophoneInput::kRenderOk);
    // 3 of the 6 pushed frames are copied and the fourth entry keeps its -1.
    EXPECT_EQ(context.buffer, (std::vector<std::int32_t>{1, 2, 3, -1}));

    input.reset();
    // Destroying the input leaves no live stream, either in the fake or in the class's own count.
    EXPECT_EQ(microphone.state().live, 0);
    EXPECT_EQ(MicrophoneInput::liveCount(), 0);
}

} // namespace
