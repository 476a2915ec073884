#pragma once
// What the sound steps of the bundle generator share: signals as samples at 44,100 Hz, made from
// formulas of time, and the noise and filter that the noisier sounds start from. Deterministic, so
// every build makes the same files.

#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace sounds {

constexpr int kRate = 44100;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

using Signal = std::vector<double>;

// seconds of sample(t, u), t the time in seconds and u the same as a fraction of the length.
Signal render(double seconds, const std::function<double(double t, double u)>& sample);

// A few milliseconds of fade at both ends keep the start and end free of clicks.
double edges(double t, double seconds, double fade = 0.003);

// 16-bit mono PCM; false when the file cannot be written.
bool writeWav(const std::string& path, const Signal& signal);
// MP3 for the sound pickers that list MP3 files, encoded with LAME: mono, 44,100 Hz, constant bit
// rate, no tags; false when it cannot be encoded or written.
bool writeMp3(const std::string& path, const Signal& signal);

// MP3, as the sound pickers list: mono, 44,100 Hz, constant bit rate, no tags; false when the file
// cannot be written.
bool writeMp3(const std::string& path, const Signal& signal);

// Writes each named signal as folder/<name>.<extension> with write, making the folder first; false,
// after saying what failed on standard error, when one cannot be written.
using SoundWriter = bool (*)(const std::string& path, const Signal& signal);
bool writeSounds(const std::string& folder, const std::vector<std::pair<const char*, Signal>>& sounds,
                 const std::string& extension, SoundWriter write);

// White noise from a fixed seed.
class Noise {
public:
    double next();

private:
    std::uint64_t mState = 0x9E3779B97F4A7C15ull;
};

// A state-variable band-pass whose centre may move from sample to sample.
class BandPass {
public:
    double process(double x, double frequency, double q);

private:
    double mLow = 0, mBand = 0;
};

} // namespace sounds
