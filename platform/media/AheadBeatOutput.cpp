#include "platform/media/AheadBeatOutput.h"

#include <algorithm>

namespace media {

namespace {
// Frames handed to write() at a time, unless the transport says otherwise.
constexpr int kChunkFrames = 4096;
// The most kept, in seconds of sound, whatever the transport says is heard: far more than it holds.
constexpr int kMostStatesSeconds = 4;
} // namespace

AheadBeatOutput::AheadBeatOutput(int sampleRate, int channels)
    : BeatOutput(sampleRate), mChannels(channels), mChunkFrames(kChunkFrames),
      mScratch(std::size_t(kChunkFrames * channels)) {
    setRendersAhead(true);
}

void AheadBeatOutput::setChunkFrames(int frames) {
    mChunkFrames = std::max(1, frames);
    mScratch.assign(std::size_t(mChunkFrames) * std::size_t(mChannels), 0.0f);
}

void AheadBeatOutput::render(std::int64_t frames) {
    while (frames > 0) {
        const std::int64_t start = mixer().position();
        int done = 0;
        while (done < mChunkFrames && frames > 0) {
            const std::int64_t at = mixer().position();
            const std::int64_t intoState = at % kStateFrames;
            if (intoState == 0) {
                // Orders waiting are carried out before the state is kept, so that going back to it
                // never loses them.
                mixer().render(mScratch.data(), 0, mChannels);
                if (std::int64_t(mStates.size()) * kStateFrames >
                    std::int64_t(kMostStatesSeconds) * sampleRate())
                    mStates.pop_front();
                mStates.emplace_back();
                mixer().saveState(mStates.back());
            }
            const int n =
                int(std::min({frames, kStateFrames - intoState, std::int64_t(mChunkFrames - done)}));
            mixer().render(mScratch.data() + std::ptrdiff_t(done) * mChannels, n, mChannels);
            done += n;
            frames -= n;
        }
        write(mScratch.data(), done, mWritten - start);
        mWritten = start + done;
    }
}

void AheadBeatOutput::renderAhead(std::int64_t frames) {
    render(frames);
}

void AheadBeatOutput::renderAgainFrom(std::int64_t position) {
    // What was rendered so far is told (or kept to be told) before some of it is taken back.
    deliverEvents();
    const std::int64_t end = mixer().position();
    auto state = std::lower_bound(mStates.begin(), mStates.end(), position,
                                  [](const BeatMixer::State& s, std::int64_t p) { return s.position() < p; });
    if (state != mStates.end() && state->position() < end) {
        const BeatMixer::State from = *state;
        mStates.erase(state, mStates.end());
        discardEventsFrom(from.position());
        mixer().restoreState(from);
        render(end - from.position());
    } else {
        render(kStateFrames);
    }
    deliverEvents();
}

void AheadBeatOutput::forgetStatesBefore(std::int64_t position) {
    while (!mStates.empty() && mStates.front().position() < position)
        mStates.pop_front();
}

void AheadBeatOutput::didGiveOrders() {
    renderAgainFrom(earliestChangeable());
}

} // namespace media
