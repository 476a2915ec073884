#include "resources/sounds/Synthesis.h"

#include "platform/foundation/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

namespace sounds {

Signal render(double seconds, const std::function<double(double t, double u)>& sample) {
    Signal s(std::size_t(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = sample(double(i) / kRate, double(i) / double(s.size()));
    return s;
}

double edges(double t, double seconds, double fade) {
    return std::clamp(std::min(t, seconds - t) / fade, 0.0, 1.0);
}

double Noise::next() {
    mState ^= mState << 13;
    mState ^= mState >> 7;
    mState ^= mState << 17;
    return double(mState >> 11) / double(1ull << 53) * 2.0 - 1.0;
}

double BandPass::process(double x, double frequency, double q) {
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
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, kRate);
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

} // namespace sounds
