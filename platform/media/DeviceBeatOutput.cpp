#include "platform/media/DeviceBeatOutput.h"

#include <SDL.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

namespace media {

namespace {
// The buffer bounds how late a tempo change or a start is heard, not where a step lands. It is long
// enough (46 ms) that a busy machine does not let the sound server run dry between two callbacks: a
// server that runs dry plays silence and then the rest of the stream later, and every later beat with
// it. At 512 frames a metronome under load lost a third of a millisecond a second that way.
constexpr int kBufferFrames = 2048;
} // namespace

DeviceBeatOutput::DeviceBeatOutput(int sampleRate) : BeatOutput(sampleRate) {
    sem_init(&mEvents, 0, 0);
}

std::shared_ptr<DeviceBeatOutput> DeviceBeatOutput::open(int sampleRate, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    auto output = std::make_shared<DeviceBeatOutput>(sampleRate);
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &DeviceBeatOutput::fill;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // No change allowed: SDL converts our stream to the device's own, so our samples stay ours.
    output->mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output->mDevice == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    output->mChannels = have.channels;
    output->mLatency = double(have.samples) / sampleRate;
    output->mixer().setEventSignal(&DeviceBeatOutput::signal, output.get());
    std::weak_ptr<DeviceBeatOutput> weak = output;
    auto loop = foundation::RunLoop::mainShared();
    output->mForwarder = std::thread([self = output.get(), weak, loop] {
        for (;;) {
            while (sem_wait(&self->mEvents) != 0) {
            }
            if (self->mQuit.load())
                return;
            // One delivery at a time waits on the main loop; it takes every event there is.
            if (self->mForwardPending.exchange(true))
                continue;
            loop->post([weak] {
                if (auto output = weak.lock()) {
                    output->mForwardPending.store(false);
                    output->forward();
                }
            });
        }
    });
    SDL_PauseAudioDevice(output->mDevice, 0);
    return output;
}

DeviceBeatOutput::~DeviceBeatOutput() {
    // The callback ends first, then the thread that forwards its events; then nothing else reads the
    // mixer and it can go.
    if (mDevice)
        SDL_CloseAudioDevice(mDevice);
    mQuit.store(true);
    sem_post(&mEvents);
    if (mForwarder.joinable())
        mForwarder.join();
    sem_destroy(&mEvents);
    if (mDevice) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }
}

void DeviceBeatOutput::fill(void* context, std::uint8_t* stream, int bytes) {
    auto* self = static_cast<DeviceBeatOutput*>(context);
    const int frames = bytes / int(sizeof(float)) / self->mChannels;
    const std::int64_t first = self->mixer().position();
    const double at = foundation::RealClock().now();
    const std::uint32_t sequence = self->mTimingSequence.load(std::memory_order_relaxed);
    self->mTimingSequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    self->mTimedPosition.store(first, std::memory_order_relaxed);
    self->mTimedAt.store(at, std::memory_order_relaxed);
    self->mTimingSequence.store(sequence + 2, std::memory_order_release);
    self->mixer().render(reinterpret_cast<float*>(stream), frames, self->mChannels);
}

void DeviceBeatOutput::signal(void* context) {
    sem_post(&static_cast<DeviceBeatOutput*>(context)->mEvents);
}

void DeviceBeatOutput::forward() {
    deliverEvents();
}

double DeviceBeatOutput::secondsUntilHeard(std::int64_t position) const {
    std::int64_t first = 0;
    double at = 0;
    for (;;) {
        const std::uint32_t before = mTimingSequence.load(std::memory_order_acquire);
        first = mTimedPosition.load(std::memory_order_relaxed);
        at = mTimedAt.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (!(before & 1) && mTimingSequence.load(std::memory_order_relaxed) == before)
            break;
    }
    const double heard = at + double(position - first) / sampleRate() + mLatency;
    return heard - foundation::RealClock().now();
}

} // namespace media
