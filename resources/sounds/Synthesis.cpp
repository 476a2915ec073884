/*
 * Renders sounds at kRate from a formula called once per sample, in order. Stateful helpers
 * captured by the formula, such as Noise and BandPass, therefore advance exactly one step per
 * sample. Those two supply the white noise and moving band-pass the noisier sounds are built from.
 * writeSounds creates the folder, then hands each named signal to a writer, either writeWav
 * (16-bit PCM) or writeMp3 (LAME, 96 kbit/s mono), and stops at the first failure.
 */
#include "resources/sounds/Synthesis.h"

#include <lame/lame.h>

#include "platform/foundation/Files.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <numbers>

namespace sounds {

Signal render(double seconds, const std::function<double(double t, double u)>& sample) {
    // Sample count truncates: 0.12 s gives 5,292 samples. u runs from 0 to just under 1.
    Signal s(std::size_t(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = sample(double(i) / kRate, double(i) / double(s.size()));
    return s;
}

double edges(double t, double seconds, double fade) {
    // Linear gain ramp: 0 at t = 0, 1 once t reaches fade, and symmetric at the end. With the 3 ms
    // default at 44,100 Hz, that is about 132 samples each side.
    return std::clamp(std::min(t, seconds - t) / fade, 0.0, 1.0);
}

double Noise::next() {
    mState ^= mState << 13;
    mState ^= mState >> 7;
    mState ^= mState << 17;
    // Top 53 bits of the state scaled to [-1, 1).
    return double(mState >> 11) / double(1ull << 53) * 2.0 - 1.0;
}

double BandPass::process(double x, double frequency, double q) {
    // Frequency is capped at kRate/6 (7,350 Hz). At 3,500 Hz, f = 2·sin(π·3500/44100) ≈ 0.494. The
    // low state is updated from the previous band before high and band, and a larger q weakens the
    // band damping, narrowing the peak.
    double f = 2.0 * std::sin(std::numbers::pi * std::min(frequency, kRate / 6.0) / kRate);
    mLow += f * mBand;
    double high = x - mLow - mBand / q;
    mBand += f * high;
    return mBand;
}

namespace {

void put16(std::ofstream& out, std::uint16_t v) {
    out.put(char(v & 0xff)).put(char(v >> 8));
}
void put32(std::ofstream& out, std::uint32_t v) {
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}

} // namespace

bool writeWav(const std::string& path, const Signal& signal) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::uint32_t dataBytes = std::uint32_t(signal.size() * 2);
    out.write("RIFF", 4);
    // RIFF size counts everything after this field: the 36 remaining header bytes plus the sample
    // data.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, kRate);
    // Byte rate and block alignment follow from one channel of two-byte samples.
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    for (double s : signal)
        put16(out, std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.0, 1.0) * 32767))));
    return bool(out);
}

bool writeSounds(const std::string& folder, const std::vector<std::pair<const char*, Signal>>& sounds,
                 const std::string& extension, SoundWriter write) {
    if (!foundation::createFolder(folder)) {
        std::fprintf(stderr, "bundle: cannot create %s\n", folder.c_str());
        return false;
    }
    for (const auto& [name, signal] : sounds) {
        const std::string path = folder + "/" + name + "." + extension;
        if (!write(path, signal)) {
            std::fprintf(stderr, "bundle: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

bool writeMp3(const std::string& path, const Signal& signal) {
    // lame_close runs on every early return.
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
    if (!lame)
        return false;
    lame_set_in_samplerate(lame.get(), kRate);
    lame_set_out_samplerate(lame.get(), kRate);
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_brate(lame.get(), 96);
    lame_set_quality(lame.get(), 2);
    // Constant bit rate and no header frame: a plain run of frames that any reader times alike.
    lame_set_bWriteVbrTag(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0)
        return false;
    Signal clipped(signal.size());
    std::transform(signal.begin(), signal.end(), clipped.begin(),
                   [](double s) { return std::clamp(s, -1.0, 1.0); });
    // Room for the encoded frames, sized 1.25 times the sample count plus 7,200 bytes, and another
    // 7,200 for what flush adds after them.
    std::vector<unsigned char> out(clipped.size() * 5 / 4 + 7200 + 7200);
    // The same samples go in as both channel buffers; the encoder is set to one channel.
    int n = lame_encode_buffer_ieee_double(lame.get(), clipped.data(), clipped.data(), int(clipped.size()),
                                           out.data(), int(out.size()));
    if (n < 0)
        return false;
    // Flush appends the frames still buffered right after the n bytes already produced; both
    // counts together are written.
    int tail = lame_encode_flush(lame.get(), out.data() + n, int(out.size()) - n);
    if (tail < 0)
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), n + tail);
    return bool(file);
}

} // namespace sounds
