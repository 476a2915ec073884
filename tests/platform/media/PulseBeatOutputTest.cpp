// The PulseAudio beat output where there is no server to talk to: it says why and lets go of all it
// made, so that the next output can be chosen. Against a fake server: the stream plays only once the
// whole first request is written, and an order given before the server has told what is heard never
// reaches back before what may have been heard already.
#include "platform/media/PulseBeatOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/media/SoundPlayer.h"
#include "platform/media/detail/PulseLibrary.h"
#include "tests/platform/media/SilentPulseServer.h"
#include "tests/support/TestSupport.h"

namespace {

class PulseBeatOutputTest : public testing_support::AppEnvironmentTest {};

TEST_F(PulseBeatOutputTest, WithoutAServerOpeningFailsWithAReason) {
    const char* server = std::getenv("PULSE_SERVER");
    const std::string saved = server ? server : "";
    setenv("PULSE_SERVER", ("unix:" + home() + "/no-such-socket").c_str(), 1);
    std::string error;
    auto output = media::PulseBeatOutput::open(44100, error);
    server ? setenv("PULSE_SERVER", saved.c_str(), 1) : unsetenv("PULSE_SERVER");
    EXPECT_FALSE(output);
    EXPECT_FALSE(error.empty());
}

// A server that takes the connection and never answers: the beats give it up after their own time-out
// and follow the run loop's clock, silently, and neither they nor the sounds ask SDL's audio, whose
// pulseaudio driver would wait half a minute more for the same server on the main thread.
TEST_F(PulseBeatOutputTest, AServerThatHangsIsGivenUpAfterTheOutputsOwnTimeOutAndSDLIsNotAsked) {
    foundation::RunLoop::setMain(std::make_shared<foundation::RunLoop>());
    testing_support::SilentPulseServer server(home() + "/silent-server");
    ASSERT_TRUE(server.listening());
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::optional<std::string> savedDriver = driver ? std::optional<std::string>(driver) : std::nullopt;
    setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
    media::BeatOutput::setShared(nullptr);
    media::soundOutputFacility().choose(nullptr);

    testing::internal::CaptureStderr();
    const auto asked = std::chrono::steady_clock::now();
    const std::string beats = media::BeatOutput::shared()->name();
    const std::string sounds = media::SoundPlayer::output().name();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    const std::string said = testing::internal::GetCapturedStderr();
    savedDriver ? setenv("SDL_AUDIODRIVER", savedDriver->c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
    media::BeatOutput::setShared(nullptr);
    media::soundOutputFacility().releaseShared();
    media::detail::notePulseServerHangs(false);

    EXPECT_LT(seconds, 10.0);
    EXPECT_EQ(beats, "the run loop's clock");
    EXPECT_EQ(sounds, "silent");
    EXPECT_NE(said.find("does not answer"), std::string::npos) << said;
    EXPECT_EQ(said.find("SDL"), std::string::npos) << said;
}

// A server that answers at once on the caller's thread: it asks for the whole buffer as the stream
// connects, keeps what is written where it lands, and reports the stream as not yet playing.
struct FakeServer {
    struct Event {
        bool uncork = false;
        std::int64_t position = 0; // in bytes, for a write
        std::size_t bytes = 0;
    };
    pa_stream_request_cb_t request = nullptr;
    void* requestData = nullptr;
    pa_stream_flags_t flags = PA_STREAM_NOFLAGS;
    pa_buffer_attr attributes{};
    bool connected = false;
    std::int64_t writeIndex = 0;
    std::vector<Event> events;
    pa_timing_info timing{};
};

FakeServer* gServer = nullptr;
char gObject; // what every handle of the fake points at

template <typename T> T* handle() {
    return reinterpret_cast<T*>(&gObject);
}

media::detail::PulseLibrary fakeLibrary() {
    media::detail::PulseLibrary p{};
    p.mainloopNew = [] { return handle<pa_threaded_mainloop>(); };
    p.mainloopFree = [](pa_threaded_mainloop*) {};
    p.mainloopStart = [](pa_threaded_mainloop*) { return 0; };
    p.mainloopStop = [](pa_threaded_mainloop*) {};
    p.mainloopLock = [](pa_threaded_mainloop*) {};
    p.mainloopUnlock = [](pa_threaded_mainloop*) {};
    p.mainloopWait = [](pa_threaded_mainloop*) {};
    p.mainloopSignal = [](pa_threaded_mainloop*, int) {};
    p.mainloopApi = [](pa_threaded_mainloop*) {
        // Only the time events opening sets its deadline with; the deadline never comes.
        static pa_mainloop_api api = [] {
            pa_mainloop_api fake{};
            fake.time_new = [](pa_mainloop_api*, const timeval*, pa_time_event_cb_t, void*) {
                return handle<pa_time_event>();
            };
            fake.time_free = [](pa_time_event*) {};
            return fake;
        }();
        return &api;
    };
    p.contextNew = [](pa_mainloop_api*, const char*) { return handle<pa_context>(); };
    p.contextConnect = [](pa_context*, const char*, pa_context_flags_t, const pa_spawn_api*) { return 0; };
    p.contextDisconnect = [](pa_context*) {};
    p.contextUnref = [](pa_context*) {};
    p.contextState = [](const pa_context*) { return PA_CONTEXT_READY; };
    p.contextSetStateCallback = [](pa_context*, pa_context_notify_cb_t, void*) {};
    p.contextErrno = [](const pa_context*) { return 0; };
    p.strerror = [](int) { return "fake server"; };
    p.contextGetTileSize = [](const pa_context*, const pa_sample_spec*) { return std::size_t(65536); };
    p.streamNew = [](pa_context*, const char*, const pa_sample_spec*, const pa_channel_map*) {
        return handle<pa_stream>();
    };
    p.streamSetStateCallback = [](pa_stream*, pa_stream_notify_cb_t, void*) {};
    p.streamSetWriteCallback = [](pa_stream*, pa_stream_request_cb_t callback, void* data) {
        gServer->request = callback;
        gServer->requestData = data;
    };
    p.streamConnectPlayback = [](pa_stream* stream, const char*, const pa_buffer_attr* attributes,
                                 pa_stream_flags_t flags, const pa_cvolume*, pa_stream*) {
        gServer->flags = flags;
        gServer->attributes = *attributes;
        gServer->connected = true;
        gServer->request(stream, attributes->tlength, gServer->requestData);
        return 0;
    };
    p.streamState = [](const pa_stream*) {
        return gServer->connected ? PA_STREAM_READY : PA_STREAM_CREATING;
    };
    p.streamWrite = [](pa_stream*, const void*, std::size_t bytes, pa_free_cb_t, std::int64_t offset,
                       pa_seek_mode_t) {
        const std::int64_t position = gServer->writeIndex + offset;
        gServer->events.push_back({false, position, bytes});
        gServer->writeIndex = position + std::int64_t(bytes);
        return 0;
    };
    p.streamCork = [](pa_stream*, int cork, pa_stream_success_cb_t, void*) -> pa_operation* {
        if (!cork)
            gServer->events.push_back({true, 0, 0});
        return nullptr;
    };
    p.streamUpdateTimingInfo = [](pa_stream* stream, pa_stream_success_cb_t callback, void* data) {
        callback(stream, 1, data);
        return handle<pa_operation>();
    };
    p.streamTimingInfo = [](pa_stream*) -> const pa_timing_info* { return &gServer->timing; };
    p.operationState = [](const pa_operation*) { return PA_OPERATION_DONE; };
    p.operationUnref = [](pa_operation*) {};
    p.streamDisconnect = [](pa_stream*) { return 0; };
    p.streamUnref = [](pa_stream*) {};
    return p;
}

class PulseBeatOutputServerTest : public PulseBeatOutputTest {
protected:
    static constexpr int kRate = 44100;
    static constexpr std::int64_t kFrameBytes = sizeof(float); // one channel

    void SetUp() override {
        PulseBeatOutputTest::SetUp();
        gServer = &mServer;
        media::detail::PulseLibrary::setReplacement(&mLibrary);
    }
    void TearDown() override {
        mOutput.reset();
        media::detail::PulseLibrary::setReplacement(nullptr);
        gServer = nullptr;
        PulseBeatOutputTest::TearDown();
    }
    std::shared_ptr<media::PulseBeatOutput> open() {
        std::string error;
        mOutput = media::PulseBeatOutput::open(kRate, error);
        EXPECT_TRUE(mOutput) << error;
        return mOutput;
    }

    FakeServer mServer;
    const media::detail::PulseLibrary mLibrary = fakeLibrary();
    std::shared_ptr<media::PulseBeatOutput> mOutput;
};

TEST_F(PulseBeatOutputServerTest, TheStreamPlaysOnlyOnceTheWholeFirstRequestIsWritten) {
    ASSERT_TRUE(open());
    EXPECT_TRUE(mServer.flags & PA_STREAM_START_CORKED);
    EXPECT_EQ(mServer.attributes.prebuf, 0u) << "a stream that runs dry must keep its time line";
    std::size_t written = 0;
    int uncorks = 0;
    for (const auto& event : mServer.events) {
        if (event.uncork) {
            ++uncorks;
            EXPECT_GE(written, mServer.attributes.tlength) << "uncorked before the buffer was full";
        } else {
            written += event.bytes;
        }
    }
    EXPECT_EQ(uncorks, 1);

    // Later requests only write.
    mServer.events.clear();
    mServer.request(handle<pa_stream>(), mServer.attributes.minreq, mServer.requestData);
    ASSERT_FALSE(mServer.events.empty());
    for (const auto& event : mServer.events)
        EXPECT_FALSE(event.uncork);
}

TEST_F(PulseBeatOutputServerTest, BeforeAReportOfPlayingAnOrderNeverReachesBackBeforeWhatMayHaveBeenHeard) {
    const auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE(open());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    mServer.events.clear();
    mOutput->setVolume(0, 0.5f);
    ASSERT_FALSE(mServer.events.empty());
    // The server may have played everything since the uncork: what is rewritten begins after it.
    const std::int64_t rewritten = mServer.events.front().position / kFrameBytes;
    EXPECT_GE(rewritten, std::int64_t(0.2 * kRate));
    EXPECT_LE(rewritten, std::int64_t((elapsed + 0.1) * kRate));
}

} // namespace
