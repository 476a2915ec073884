#include "platform/media/SoundPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/LoadedLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/detail/PulseLibrary.h"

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
        foundation::RunLoop::main().callAfter(soundFileDuration(path), [finished] { finished(true); });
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

foundation::Facility<SoundOutput> gOutput{[]() -> std::shared_ptr<SoundOutput> {
    // SDL's audio is not opened where it would wait for a sound server found hanging.
    std::string error = detail::kPulseDoesNotAnswer;
    if (auto mixer = detail::sdlAudioWouldHang() ? nullptr : MixerOutput::open(error))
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

namespace {

// The samples in an MPEG audio file: the frames chained from the first frame header after any ID3v2
// tag, until one does not follow; 0 with the sample rate when there is no frame.
double mpegFileDuration(const std::string& path) {
    // Far beyond any sound of the bundle; a larger file is not taken for one.
    constexpr std::uintmax_t kLargest = 16 << 20;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kLargest)
        return 0;
    std::vector<unsigned char> bytes(std::size_t(size), 0);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    bytes.resize(std::size_t(in.gcount()));
    std::size_t at = 0;
    if (bytes.size() >= 10 && std::memcmp(bytes.data(), "ID3", 3) == 0) {
        const std::size_t size = std::size_t(bytes[6] & 0x7f) << 21 | std::size_t(bytes[7] & 0x7f) << 14 |
                                 std::size_t(bytes[8] & 0x7f) << 7 | std::size_t(bytes[9] & 0x7f);
        at = 10 + size + ((bytes[5] & 0x10) ? 10 : 0);
    }
    // Kilobits per second by bitrate index, for MPEG-1 layers I, II, III and MPEG-2/2.5 layer I, II/III.
    static const int kBitrates[5][16] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
    static const int kRates[3] = {44100, 48000, 32000};
    double seconds = 0;
    bool chained = false;
    while (at + 4 <= bytes.size()) {
        const unsigned char* h = bytes.data() + at;
        const int version = (h[1] >> 3) & 3;     // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
        const int layer = 4 - ((h[1] >> 1) & 3); // 1, 2 or 3; 4 is reserved
        const int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
        const bool header = h[0] == 0xff && (h[1] & 0xe0) == 0xe0 && version != 1 && layer != 4 &&
                            bitrateIndex != 0 && bitrateIndex != 15 && rateIndex != 3;
        if (!header) {
            // Before the first frame, anything may stand; after it, the chain must hold.
            if (chained)
                break;
            ++at;
            continue;
        }
        chained = true;
        const bool mpeg1 = version == 3;
        const int table = mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4);
        const double bitrate = 1000.0 * kBitrates[table][bitrateIndex];
        const double rate = kRates[rateIndex] / (mpeg1 ? 1 : version == 2 ? 2 : 4);
        const int samples = layer == 1 ? 384 : (layer == 3 && !mpeg1 ? 576 : 1152);
        const std::size_t length = layer == 1
                                       ? std::size_t((12 * bitrate / rate + padding) * 4)
                                       : std::size_t(samples / 8.0 * bitrate / rate) + std::size_t(padding);
        if (length < 4 || at + length > bytes.size())
            break;
        seconds += samples / rate;
        at += length;
    }
    return seconds;
}

} // namespace

double soundFileDuration(const std::string& path) {
    const double wav = wavFileDuration(path);
    return wav > 0 ? wav : mpegFileDuration(path);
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
    // Held for the process once asked for: a caller keeps the reference while its sound starts.
    static const auto silence = std::make_shared<SilentOutput>();
    auto output = gOutput.shared();
    return output ? *output : *silence;
}

foundation::Facility<SoundOutput>& soundOutputFacility() { return gOutput; }

} // namespace media
