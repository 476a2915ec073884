#pragma once
// A short sound decoded once into memory, ready for the beat player to mix at any sample: mono
// samples in floating point (full scale +/-1) at one sample rate. Sounds come from WAV or MP3 files
// (the bundle's synthesized sounds) or are made in code.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace media {

class PcmSound {
public:
    PcmSound(std::vector<float> samples, int sampleRate)
        : mSamples(std::move(samples)), mSampleRate(sampleRate) {}

    // Decodes a WAV or an MP3 file at the given sample rate: channels mixed down to one, resampled
    // when the file's rate differs, and leading silence dropped, so that the sound begins at the
    // sample it is played at whatever silence its encoder put before it. Null, with a sentence for the
    // user in error, when the file is missing, is neither, is damaged or lasts longer than kLongest.
    static std::shared_ptr<const PcmSound> load(const std::string& path, int sampleRate, std::string& error);

    // Longer sounds are refused: the player holds every sound whole in memory.
    static constexpr double kLongest = 60;

    const std::vector<float>& samples() const { return mSamples; }
    std::size_t frameCount() const { return mSamples.size(); }
    int sampleRate() const { return mSampleRate; }
    double duration() const { return mSampleRate > 0 ? double(mSamples.size()) / mSampleRate : 0; }

    // The same sound at another sample rate (linear interpolation).
    std::shared_ptr<const PcmSound> resampled(int sampleRate) const;

private:
    std::vector<float> mSamples;
    int mSampleRate;
};

} // namespace media
