/*
 * Loads a sound file into a mono floating-point PcmSound. load reads at most 32 MiB and treats the
 * bytes as WAV when they begin with "RIFF", as MPEG audio otherwise. It mixes the channels down to
 * one, refuses anything longer than kLongest, drops leading near-silence and resamples by linear
 * interpolation to the rate asked for. libmpg123 is opened at run time on the first MP3, and its
 * functions are bound once. Every failure returns a sentence naming the file.
 */
#include "platform/media/PcmSound.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/foundation/Files.h"
#include "platform/foundation/LoadedLibrary.h"
#include "platform/foundation/Log.h"
#include "platform/media/SampleScale.h"
#include "platform/media/WavFile.h"

namespace media {

namespace {

// Far beyond a minute of any sound file the player takes; a larger file is not read.
constexpr std::size_t kLargestFile = 32u << 20;
// Samples quieter than this (-60 dB below full scale) before a sound's first sound are dropped.
constexpr float kSilence = 1e-3f;

std::string soundFileLabel(const std::string& path) {
    return "the sound " + foundation::quotedForMessage(path);
}

// libmpg123, opened with the first MP3 sound: most runs play none.
struct Mpg123 {
    decltype(&::mpg123_init) init;
    decltype(&::mpg123_new) create;
    decltype(&::mpg123_delete) destroy;
    decltype(&::mpg123_param2) param;
    decltype(&::mpg123_format_none) formatNone;
    decltype(&::mpg123_format2) format;
    decltype(&::mpg123_open_feed) openFeed;
    decltype(&::mpg123_feed) feed;
    decltype(&::mpg123_read) read;
    decltype(&::mpg123_getformat) getFormat;

    static const Mpg123* get(std::string& error) {
        // The library is opened once, on the first call; the functions are bound, and mpg123_init
        // called, once, and only when the library is usable.
        static foundation::LoadedLibrary library("libmpg123.so.0");
        static const Mpg123 functions = [] {
            Mpg123 m{};
            library.bind(m.init, "mpg123_init");
            library.bind(m.create, "mpg123_new");
            library.bind(m.destroy, "mpg123_delete");
            library.bind(m.param, "mpg123_param2");
            library.bind(m.formatNone, "mpg123_format_none");
            library.bind(m.format, "mpg123_format2");
            library.bind(m.openFeed, "mpg123_open_feed");
            library.bind(m.feed, "mpg123_feed");
            library.bind(m.read, "mpg123_read");
            library.bind(m.getFormat, "mpg123_getformat");
            if (library.usable())
                m.init();
            return m;
        }();
        // The library's error is copied into error on every call, success included.
        error = library.error();
        return library.usable() ? &functions : nullptr;
    }
};

// Mono samples of an MPEG audio image at its own rate; false with the reason in error.
bool decodeMpeg(const foundation::Data& bytes, std::vector<float>& out, int& rate, std::string& error) {
    const Mpg123* mpg = Mpg123::get(error);
    if (!mpg) {
        error = "it cannot be decoded without libmpg123 (" + error + ")";
        return false;
    }
    int status = MPG123_OK;
    // The handle is freed with mpg123_delete on every return path.
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg->create(nullptr, &status),
                                                                    mpg->destroy);
    if (!handle) {
        error = "it cannot be decoded";
        return false;
    }
    // Quiet, and output restricted to 32-bit floats, mono or stereo, at any rate.
    mpg->param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg->formatNone(handle.get());
    mpg->format(handle.get(), 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    // Feed mode with the whole image handed over at once.
    if (mpg->openFeed(handle.get()) != MPG123_OK ||
        mpg->feed(handle.get(), bytes.data(), bytes.size()) != MPG123_OK) {
        error = "it cannot be decoded";
        return false;
    }
    long fileRate = 0;
    int channels = 1, encoding = 0;
    std::vector<float> block(4096);
    for (;;) {
        std::size_t done = 0;
        status = mpg->read(handle.get(), block.data(), block.size() * sizeof(float), &done);
        // NEW_FORMAT comes before the samples of a format; it yields no samples itself, so the
        // loop reads again after checking the format.
        if (status == MPG123_NEW_FORMAT) {
            mpg->getFormat(handle.get(), &fileRate, &channels, &encoding);
            if (encoding != MPG123_ENC_FLOAT_32 || channels < 1 || channels > 2 || fileRate <= 0) {
                error = "it has a sample format that cannot be played";
                return false;
            }
            continue;
        }
        // done counts bytes: 8192 bytes of stereo are 2048 floats, which make 1024 frames.
        const std::size_t frames = done / sizeof(float) / std::size_t(channels);
        for (std::size_t i = 0; i < frames; ++i)
            out.push_back(channels == 1 ? block[i] : 0.5f * (block[2 * i] + block[2 * i + 1]));
        // Length is checked while decoding, so an overlong file stops early; at 44100 Hz the limit
        // is passed after 2,646,000 samples.
        if (fileRate > 0 && double(out.size()) / double(fileRate) > PcmSound::kLongest) {
            error = "it lasts longer than " + std::to_string(int(PcmSound::kLongest)) + " seconds";
            return false;
        }
        // The whole file is fed at once: wanting more means it has all been decoded.
        if (status == MPG123_DONE || status == MPG123_NEED_MORE)
            break;
        if (status != MPG123_OK) {
            error = "it is damaged";
            return false;
        }
    }
    // Any file not starting with "RIFF" ends up here, so getting no samples or no format means the
    // file is neither kind.
    if (out.empty() || fileRate <= 0) {
        error = "it is not a WAV or MP3 sound";
        return false;
    }
    rate = int(fileRate);
    return true;
}

bool decodeWave(const foundation::Data& bytes, std::vector<float>& out, int& rate, std::string& error) {
    WavAudio audio;
    if (!decodeWav(bytes, audio, error))
        return false;
    const std::size_t frames = audio.frameCount();
    const int channels = audio.format.channels;
    // Checked before out is sized for the frames.
    if (double(frames) / audio.format.sampleRate > PcmSound::kLongest) {
        error = "it lasts longer than " + std::to_string(int(PcmSound::kLongest)) + " seconds";
        return false;
    }
    out.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += audio.samples[i * std::size_t(channels) + std::size_t(c)];
        // Averages the channels, then divides by kFullScale to reach the ±1 range.
        out[i] = float(sum / channels / kFullScale);
    }
    rate = audio.format.sampleRate;
    return true;
}

} // namespace

std::shared_ptr<const PcmSound> PcmSound::resampled(int sampleRate) const {
    // The same rate, an empty sound or a rate that is not positive gives a copy without
    // resampling; a rate that is not positive keeps the sound's own rate.
    if (sampleRate == mSampleRate || mSamples.empty() || sampleRate <= 0)
        return std::make_shared<PcmSound>(mSamples, sampleRate > 0 ? sampleRate : mSampleRate);
    // Source samples per output sample: from 48000 Hz to 44100 Hz, step is about 1.088, and 48000
    // samples give ceil(48000 / 1.088...) = 44100 outputs.
    const double step = double(mSampleRate) / sampleRate;
    const auto frames = std::size_t(std::ceil(double(mSamples.size()) / step));
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double at = double(i) * step;
        const auto j = std::size_t(at);
        const double f = at - double(j);
        // Both indices are clamped to the last sample, so where j + 1 passes the end the output
        // repeats the last value.
        const float a = mSamples[std::min(j, mSamples.size() - 1)];
        const float b = mSamples[std::min(j + 1, mSamples.size() - 1)];
        out[i] = float(a + (b - a) * f);
    }
    return std::make_shared<PcmSound>(std::move(out), sampleRate);
}

std::shared_ptr<const PcmSound> PcmSound::load(const std::string& path, int sampleRate, std::string& error) {
    foundation::ReadFailure failure;
    auto bytes = foundation::readFile(path, kLargestFile, &failure);
    if (!bytes) {
        error = soundFileLabel(path) + " " + (failure.reason.empty() ? "cannot be read" : failure.reason);
        return nullptr;
    }
    std::vector<float> samples;
    int rate = 0;
    std::string why;
    // At least four bytes are checked before memcmp reads them.
    const bool wave = bytes->size() >= 4 && std::memcmp(bytes->data(), "RIFF", 4) == 0;
    if (!(wave ? decodeWave(*bytes, samples, rate, why) : decodeMpeg(*bytes, samples, rate, why))) {
        error = soundFileLabel(path) + ": " + why;
        return nullptr;
    }
    // Removes every sample before the first whose magnitude reaches 1e-3; a sound that is quiet
    // throughout becomes empty.
    const auto first =
        std::find_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) >= kSilence; });
    samples.erase(samples.begin(), first);
    auto sound = std::make_shared<const PcmSound>(std::move(samples), rate);
    return rate == sampleRate ? sound : sound->resampled(sampleRate);
}

} // namespace media
