#pragma once
// A beat output rendered on demand, for tests: the samples an audio device would have played, and the
// players' events told as each render ends, so that where every step landed can be checked exactly.

#include <cstddef>
#include <vector>

#include "platform/media/BeatOutput.h"

namespace media {

class OfflineBeatOutput final : public BeatOutput {
public:
    explicit OfflineBeatOutput(int sampleRate) : BeatOutput(sampleRate) {}
    std::string name() const override { return "offline"; }

    // The next frames of the mix, mono, made in blocks of the given size as a device's callback would.
    std::vector<float> render(std::size_t frames, std::size_t block = 512);
    std::int64_t position() { return mixer().position(); }

private:
    double secondsUntilHeard(std::int64_t) const override { return 0; }
};

} // namespace media
