// WAV files given with --audio-file. A decoded file must hold whole frames in a supported format.
#include <cstdlib>

#include "platform/media/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    media::WavAudio audio;
    std::string error;
    if (!media::decodeWav({data, size}, audio, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (audio.format.channels < 1 || audio.samples.empty() ||
        audio.samples.size() % audio.format.channels != 0)
        std::abort();
    return 0;
}
