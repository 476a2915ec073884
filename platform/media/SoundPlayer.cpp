#include "platform/media/SoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/LoadedLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstance.h"

namespace media {

namespace {

std::uint32_t readLE32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}

// SDL2_mixer, opened with the first sound: with its decoders it brings some twenty libraries that a
// run without sound never needs.
struct Mixer {
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_ChannelFinished) ChannelFinished;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&::Mix_Volume) Volume;

    // Null, with the reason in error, when the library or one of its functions is not there.
    static const Mixer* get(std::string& error) {
        static foundation::LoadedLibrary library("libSDL2_mixer-2.0.so.0");
        static const Mixer mixer = [] {
            Mixer m{};
            library.bind(m.OpenAudio, "Mix_OpenAudio");
            library.bind(m.CloseAudio, "Mix_CloseAudio");
            library.bind(m.AllocateChannels, "Mix_AllocateChannels");
            library.bind(m.ChannelFinished, "Mix_ChannelFinished");
            library.bind(m.HaltChannel, "Mix_HaltChannel");
            library.bind(m.FreeChunk, "Mix_FreeChunk");
            library.bind(m.LoadWAV_RW, "Mix_LoadWAV_RW");
            library.bind(m.PlayChannelTimed, "Mix_PlayChannelTimed");
            library.bind(m.Volume, "Mix_Volume");
            return m;
        }();
        error = library.error();
        return library.usable() ? &mixer : nullptr;
    }
};

// Machines without a sound card: every sound finishes after its own length, so that whatever waits
// for the end of a sound behaves as it would with one.
class SilentOutput final : public SoundOutput {
public:
    bool start(const std::string& path, float, std::function<void(bool)> finished) override {
        if (!foundation::fileExists(path))
            return false;
        foundation::RunLoop::main().callAfter(wavFileDuration(path), [finished] { finished(true); });
        return true;
    }
    std::string name() const override { return "silent"; }
};

class MixerOutput final : public SoundOutput, public std::enable_shared_from_this<MixerOutput> {
public:
    // Null, with the reason in error, without the mixer or an audio device.
    static std::shared_ptr<MixerOutput> open(std::string& error);
    explicit MixerOutput(const Mixer& mixer) : mMix(mixer) {}
    ~MixerOutput() override;
    bool start(const std::string& path, float volume, std::function<void(bool)> finished) override;
    std::string name() const override { return "SDL2_mixer"; }

private:
    static void channelDone(int channel);
    void channelFinished(int channel);
    Mix_Chunk* chunk(const std::string& path);

    const Mixer& mMix;
    // Chunks stay loaded while the output lives: interface sounds repeat, and a chunk must outlive
    // every channel that plays it.
    std::map<std::string, Mix_Chunk*> mChunks;
    std::map<int, std::function<void(bool)>> mPlaying;
    int mChannels = 16;
};

// The mixer reports finished channels on its audio thread; the report is handed to the main loop,
// where the output (if it still exists) finds the waiting callback.
std::mutex gMixerMutex;
std::weak_ptr<MixerOutput> gMixer;

std::shared_ptr<MixerOutput> MixerOutput::open(std::string& error) {
    const Mixer* mix = Mixer::get(error);
    if (!mix)
        return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (mix->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto output = std::make_shared<MixerOutput>(*mix);
    mix->AllocateChannels(output->mChannels);
    {
        std::lock_guard lock(gMixerMutex);
        gMixer = output;
    }
    mix->ChannelFinished(&MixerOutput::channelDone);
    return output;
}

MixerOutput::~MixerOutput() {
    mMix.ChannelFinished(nullptr);
    mMix.HaltChannel(-1);
    for (auto& [path, c] : mChunks)
        mMix.FreeChunk(c);
    mMix.CloseAudio();
    SDL_QuitSubSystem(
        SDL_INIT_AUDIO); // SDL keeps some state of its own until the last part of it is shut down.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

void MixerOutput::channelDone(int channel) {
    foundation::RunLoop::mainShared()->post([channel] {
        std::shared_ptr<MixerOutput> mixer;
        {
            std::lock_guard lock(gMixerMutex);
            mixer = gMixer.lock();
        }
        if (mixer)
            mixer->channelFinished(channel);
    });
}

void MixerOutput::channelFinished(int channel) {
    auto it = mPlaying.find(channel);
    if (it == mPlaying.end())
        return;
    auto finished = std::move(it->second);
    mPlaying.erase(it);
    finished(true);
}

Mix_Chunk* MixerOutput::chunk(const std::string& path) {
    if (auto it = mChunks.find(path); it != mChunks.end())
        return it->second;
    // The file is opened and closed here: the mixer leaks its own reader when a file is not a sound.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* c = file ? mMix.LoadWAV_RW(file, 0) : nullptr;
    if (file)
        SDL_RWclose(file);
    if (!c) {
        foundation::logDebug("sound " + path + " cannot be played: " + Mix_GetError());
        return nullptr;
    }
    mChunks[path] = c;
    return c;
}

bool MixerOutput::start(const std::string& path, float volume, std::function<void(bool)> finished) {
    Mix_Chunk* c = chunk(path);
    if (!c)
        return false;
    int channel = mMix.PlayChannelTimed(-1, c, 0, -1);
    // Every channel busy: more sounds at once than ever before, so make room rather than drop one.
    if (channel < 0 && mChannels < 256) {
        mChannels *= 2;
        mMix.AllocateChannels(mChannels);
        channel = mMix.PlayChannelTimed(-1, c, 0, -1);
    }
    if (channel < 0)
        return false;
    mMix.Volume(channel, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    // Registered before the main loop can see the end of this channel: the report is posted.
    mPlaying[channel] = std::move(finished);
    return true;
}

foundation::SharedInstance<SoundOutput> gOutput{[]() -> std::shared_ptr<SoundOutput> {
    std::string error;
    if (auto mixer = MixerOutput::open(error))
        return mixer;
    foundation::logInfo("no audio device (" + error + "): sounds are silent");
    return std::make_shared<SilentOutput>();
}};

} // namespace

double wavFileDuration(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        return 0;
    std::uint32_t byteRate = 0;
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), 8))
            return 0;
        std::uint32_t size = readLE32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16))
                return 0;
            byteRate = readLE32(fmt + 8);
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            return byteRate > 0 ? double(size) / byteRate : 0;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

std::shared_ptr<SoundPlayer> SoundPlayer::create(const std::string& path) {
    if (!foundation::fileExists(path))
        return nullptr;
    return std::make_shared<SoundPlayer>(path);
}

void SoundPlayer::setVolume(float volume) {
    mVolume = std::clamp(volume, 0.0f, 1.0f);
}

bool SoundPlayer::play() {
    if (mPlaying)
        return true;
    // The callback holds the player, so a sound nobody else keeps still plays to its end.
    auto self = shared_from_this();
    if (!output().start(mPath, mVolume, [self](bool ok) { self->finished(ok); }))
        return false;
    mPlaying = true;
    return true;
}

void SoundPlayer::finished(bool successfully) {
    mPlaying = false;
    if (auto delegate = mDelegate.lock())
        delegate->soundPlayerDidFinishPlaying(*this, successfully);
}

SoundOutput& SoundPlayer::output() {
    return *gOutput.get();
}

void SoundPlayer::setOutput(std::shared_ptr<SoundOutput> output) {
    gOutput.set(std::move(output));
}

} // namespace media
