// Writes the built-in recording that the meter listens to on a machine without a microphone: a minute
// of everyday sound, 16-bit mono at 22,050 Hz. A quiet room throughout, two people talking now and
// then, a lorry passing close by and a door falling shut. Deterministic, so every build makes the
// same file.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

#include "platform/media/WavFile.h"

namespace {

// Sample rate of the mix; with kSeconds it sizes the buffer at 22,050 × 60 = 1,323,000 samples.
constexpr int kRate = 22050;
constexpr double kSeconds = 60.0;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift64*: the same numbers on every machine.
class Random {
public:
    // The state must start nonzero: a zero state stays zero through every shift and uniform would
    // return 0 forever. main passes a nonzero seed.
    explicit Random(std::uint64_t seed) : mState(seed) {}
    double uniform() {
        mState ^= mState >> 12;
        mState ^= mState << 25;
        mState ^= mState >> 27;
        // Takes the top 53 bits of the scrambled state as a fraction of 2^53, so results lie in
        // [0, 1) and never reach 1. between therefore spans [lo, hi), and noise spans [-1, 1).
        return double((mState * 0x2545F4914F6CDD1Dull) >> 11) / double(1ull << 53);
    }
    double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double noise() { return uniform() * 2.0 - 1.0; }

private:
    std::uint64_t mState;
};

// Two-pole resonator, unity gain at its centre.
class Resonator {
public:
    // Sets the pole radius r from the bandwidth and the pole angle from the frequency. With
    // bandwidth 90 Hz, r = exp(-π·90/22050) ≈ 0.9873 and mGain ≈ 0.0127. Retuning keeps mY1 and
    // mY2, so changing vowels between syllables carries the ringing over instead of resetting it.
    void tune(double frequency, double bandwidth) {
        double r = std::exp(-std::numbers::pi * bandwidth / kRate);
        mA1 = 2.0 * r * std::cos(kTwoPi * frequency / kRate);
        mA2 = -r * r;
        mGain = 1.0 - r;
    }
    double process(double x) {
        double y = mGain * x + mA1 * mY1 + mA2 * mY2;
        mY2 = mY1;
        mY1 = y;
        return y;
    }

private:
    double mA1 = 0, mA2 = 0, mGain = 0, mY1 = 0, mY2 = 0;
};

class LowPass {
public:
    // One-pole smoothing coefficient: at 180 Hz, 1 − exp(−2π·180/22050) ≈ 0.050, so each sample
    // moves the output 5% of the way toward the input.
    explicit LowPass(double frequency) : mK(1.0 - std::exp(-kTwoPi * frequency / kRate)) {}
    double process(double x) { return mY += mK * (x - mY); }

private:
    double mK;
    double mY = 0;
};

// Adds to out rather than overwriting, as every generator here does. Each sample draws two noise
// values from the shared Random, so any change in draws here shifts every later sound in main.
void addRoomTone(std::vector<double>& out, Random& random) {
    LowPass rumble(180.0), air(2500.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        double t = double(i) / kRate;
        // Slow loudness swell between 0.75 and 1.25 with a 20 s period, plus a steady 100 Hz hum
        // of amplitude 6.
        double drift = 1.0 + 0.25 * std::sin(kTwoPi * t / 20.0);
        double hum = 6.0 * std::sin(kTwoPi * 100.0 * t);
        out[i] += drift * (230.0 * rumble.process(random.noise()) + 50.0 * air.process(random.noise())) + hum;
    }
}

struct Vowel {
    // Frequencies in Hz of the three resonators a syllable is shaped by.
    double f1, f2, f3;
};
constexpr Vowel kVowels[] = {{730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010},
                             {570, 840, 2410},  {300, 870, 2240},  {660, 1720, 2410}};

// Phrases of syllables from a buzzing source through three formants, with a hiss at some onsets.
void addTalker(std::vector<double>& out, Random& random, double from, double to, double pitch,
               double loudness) {
    Resonator formants[3];
    LowPass breath(4000.0);
    double phase = 0;
    double t = from;
    while (t < to) {
        // Only the start of a syllable is checked against phraseEnd. A syllable begun just before
        // it is written in full, so speech can run up to 0.32 s past to; only the end of out stops
        // it.
        double phraseEnd = std::min(to, t + random.between(1.2, 3.5));
        while (t < phraseEnd) {
            double length = random.between(0.12, 0.32);
            // Picks one of the six vowels with equal chance.
            const Vowel& v = kVowels[int(random.uniform() * std::size(kVowels)) % std::size(kVowels)];
            formants[0].tune(v.f1, 90);
            formants[1].tune(v.f2, 120);
            formants[2].tune(v.f3, 170);
            bool hiss = random.uniform() < 0.3;
            // Pitch moves by this fraction across the syllable. With pitch 118 and glide −0.25,
            // the syllable ends near 88.5 Hz.
            double glide = random.between(-0.25, 0.2);
            double level = loudness * random.between(0.6, 1.2);
            std::size_t begin = std::size_t(t * kRate);
            std::size_t count = std::size_t(length * kRate);
            for (std::size_t k = 0; k < count && begin + k < out.size(); ++k) {
                double x = double(k) / double(count);
                double f0 = pitch * (1.0 + glide * x) * (1.0 + 0.01 * random.noise());
                // phase carries over between syllables, so the buzz continues without a jump. 1 −
                // 2·phase is a sawtooth falling from 1 to −1 once per period.
                phase += f0 / kRate;
                phase -= std::floor(phase);
                double source = 1.0 - 2.0 * phase + 0.05 * random.noise();
                double voiced = formants[0].process(source) + 0.5 * formants[1].process(source) +
                                0.2 * formants[2].process(source);
                // Half-sine envelope: silent at both ends of the syllable and loudest in its
                // middle.
                double envelope = std::sin(std::numbers::pi * x);
                double sample = level * envelope * voiced;
                // In the first quarter of a hissing syllable, noise minus its 4 kHz low-passed
                // copy leaves the higher part, fading linearly from 0.25·level to zero.
                if (hiss && x < 0.25)
                    sample +=
                        level * 0.25 * (1.0 - x / 0.25) * (random.noise() - breath.process(random.noise()));
                out[begin + k] += sample;
            }
            t += length + random.between(0.03, 0.12);
        }
        t += random.between(0.6, 2.2);
    }
}

// A lorry driving past at 12 m/s, 4 m away at its closest: engine and tyres, louder and higher in
// pitch as it comes, lower as it goes.
void addPassingLorry(std::vector<double>& out, Random& random, double closest) {
    LowPass tyres(700.0), engineTone(300.0);
    double phase = 0;
    constexpr double kSpeed = 12.0, kDistance = 4.0, kSound = 343.0, kHeard = 14.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Seconds from the moment of closest approach; the lorry is heard only within 14 s of it,
        // 19–47 s for closest = 33.
        double dt = double(i) / kRate - closest;
        if (std::fabs(dt) >= kHeard)
            continue;
        // Fades in and out at the edges of the stretch of road that can be heard.
        double fade = std::cos(std::numbers::pi / 2.0 * dt / kHeard);
        double along = kSpeed * dt;
        double distance = std::hypot(kDistance, along);
        // Speed toward the listener: positive while along is negative (approaching). At dt = −5,
        // along = −60 m and distance ≈ 60.13 m, giving approach ≈ 11.97 m/s and doppler ≈ 1.036.
        // The engine then sounds at about 49.7 Hz, and at about 46.4 Hz five seconds after
        // passing.
        double approach = -along / distance * kSpeed;
        double doppler = kSound / (kSound - approach);
        phase += 48.0 * doppler / kRate;
        phase -= std::floor(phase);
        double engine = engineTone.process(1.0 - 2.0 * phase);
        double sample = 9000.0 * engine + 26000.0 * tyres.process(random.noise());
        // Loudness falls as 1/distance relative to 4 m: 1 at closest, about 0.067 at 60 m. It is
        // shaped again by the squared fade.
        out[i] += sample * fade * fade * kDistance / distance;
    }
}

// 0.6 s (13,230 samples) of a 70 Hz thump decaying with a 90 ms time constant, plus filtered noise
// decaying faster (50 ms). The loop stops early if out ends first.
void addDoorSlam(std::vector<double>& out, Random& random, double at) {
    LowPass body(900.0);
    std::size_t begin = std::size_t(at * kRate);
    for (std::size_t k = 0; k < std::size_t(0.6 * kRate) && begin + k < out.size(); ++k) {
        double t = double(k) / kRate;
        double thump = 9000.0 * std::sin(kTwoPi * 70.0 * t) * std::exp(-t / 0.09);
        double rattle = 14000.0 * body.process(random.noise()) * std::exp(-t / 0.05);
        out[begin + k] += thump + rattle;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.wav\n", argv[0]);
        // Exit status 2 for a wrong argument count, 1 when the file cannot be written.
        return 2;
    }
    std::vector<double> mix(std::size_t(kSeconds * kRate), 0.0);
    // Fixed seed, so the whole mix comes out the same on every run.
    Random random(0x5EED0F5011D5ull);
    addRoomTone(mix, random);
    // Two talkers overlap between 9.5 and 19 s, at 118 Hz and 205 Hz; a third speaks after the
    // lorry and before the door.
    addTalker(mix, random, 6.0, 21.0, 118.0, 1500.0);
    addTalker(mix, random, 9.5, 19.0, 205.0, 900.0);
    addPassingLorry(mix, random, 33.0);
    addTalker(mix, random, 46.0, 51.0, 210.0, 1100.0);
    addDoorSlam(mix, random, 53.5);

    std::vector<std::uint8_t> bytes;
    bytes.reserve(mix.size() * 2);
    for (double v : mix) {
        // Rounds, clamps to the int16 range, then reinterprets as uint16 so the bytes can be
        // split; −1 becomes 0xFFFF.
        auto s = std::uint16_t(std::int16_t(std::clamp(std::lround(v), -32768l, 32767l)));
        // Low byte first: little-endian 16-bit samples.
        bytes.push_back(std::uint8_t(s));
        bytes.push_back(std::uint8_t(s >> 8));
    }
    std::vector<std::uint8_t> wav = media::encodeWav({media::SampleEncoding::Int16, 1, kRate}, bytes);
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    // Checked after the write, so a file that failed to open and a write that failed are both
    // reported here.
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
