/*
 * Renders a beat output's mix on demand, block by block, as an audio callback would.
 */
#include "platform/media/OfflineBeatOutput.h"

#include <algorithm>

namespace media {

std::vector<float> OfflineBeatOutput::render(std::size_t frames, std::size_t block) {
    std::vector<float> out(frames);
    block = std::max<std::size_t>(1, block);
    for (std::size_t done = 0; done < frames;) {
        // 1000 frames in blocks of 512 render as 512, then 488.
        const std::size_t n = std::min(block, frames - done);
        mixer().render(out.data() + done, int(n), 1);
        done += n;
        deliverEvents();
    }
    return out;
}

} // namespace media
