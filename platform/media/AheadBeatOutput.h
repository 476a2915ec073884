#pragma once
// A beat output that writes far ahead of what is heard, so that the audio thread wakes only a few times
// a second, and still lets an order take effect at once: it keeps the mixer's state every few
// milliseconds of what it wrote, and when an order comes it goes back to the first kept state that is
// not yet heard, renders everything from there again with the order, and has that written over what
// was there. The events of the stretch rendered again are taken back and told anew. A subclass is
// the transport: it writes what it is handed and says how far playback has got.

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/media/BeatOutput.h"

namespace media {

class AheadBeatOutput : public BeatOutput {
public:
    // Frames between two kept states: the most an order waits beyond the earliest position it can take.
    static constexpr int kStateFrames = 256;

protected:
    AheadBeatOutput(int sampleRate, int channels);
    int channels() const { return mChannels; }
    // The most frames handed to write() at a time (4096 unless set): a transport that wakes for each
    // piece it has played out takes them as large as it can.
    void setChunkFrames(int frames);

    // Renders frames more after what was written, and writes them.
    void renderAhead(std::int64_t frames);
    // Renders again from the first kept state at or after position, up to where writing had got, so
    // that waiting orders take effect there. With no such state before the end of what was written,
    // renders a little more instead, so that they take effect without waiting for the next request.
    void renderAgainFrom(std::int64_t position);
    // States before position are never gone back to again.
    void forgetStatesBefore(std::int64_t position);
    // The earliest position whose sound may still be changed; orders take effect from there.
    virtual std::int64_t earliestChangeable() const = 0;
    // Takes frames of interleaved samples that belong back frames before the end of what was written
    // so far (0: right after it), in place of what was there.
    virtual void write(const float* samples, int frames, std::int64_t back) = 0;

    void didGiveOrders() override;

private:
    void render(std::int64_t frames);

    const int mChannels;
    int mChunkFrames;
    // The end of what was written.
    std::int64_t mWritten = 0;
    std::deque<BeatMixer::State> mStates;
    std::vector<float> mScratch;
};

} // namespace media
