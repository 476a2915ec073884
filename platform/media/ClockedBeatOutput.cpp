#include "platform/media/ClockedBeatOutput.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"

namespace media {

namespace {
constexpr int kBlock = 4096;
}

ClockedBeatOutput::ClockedBeatOutput(int sampleRate)
    : BeatOutput(sampleRate), mOrigin(foundation::RunLoop::main().now()), mScratch(kBlock) {}

ClockedBeatOutput::~ClockedBeatOutput() {
    if (mTimer)
        mTimer->invalidate();
}

void ClockedBeatOutput::catchUp(std::int64_t least) {
    const double elapsed = foundation::RunLoop::main().now() - mOrigin;
    const std::int64_t target = std::max(least, std::int64_t(std::floor(elapsed * sampleRate())));
    // Long quiet spells (a run that plays its first beat after an hour) are not rendered.
    mixer().skipTo(target);
    while (mixer().position() < target) {
        const int frames = int(std::min<std::int64_t>(kBlock, target - mixer().position()));
        mixer().render(mScratch.data(), frames, 1);
    }
    deliverEvents();
}

void ClockedBeatOutput::willGiveOrders() {
    // Whatever was due before the order is played out first, so that the order takes effect now.
    catchUp();
}

void ClockedBeatOutput::didGiveOrders() {
    mixer().render(mScratch.data(), 0, 1);
    deliverEvents();
    scheduleNext();
}

double ClockedBeatOutput::secondsUntilHeard(std::int64_t position) const {
    return mOrigin + double(position) / sampleRate() - foundation::RunLoop::main().now();
}

void ClockedBeatOutput::scheduleNext() {
    if (mTimer)
        mTimer->invalidate();
    mTimer.reset();
    const auto due = mixer().nextDuePosition();
    if (!due)
        return;
    std::weak_ptr<BeatOutput> weak = weak_from_this();
    const std::int64_t position = *due;
    mTimer =
        foundation::RunLoop::main().callAfter(std::max(0.0, secondsUntilHeard(position)), [weak, position] {
            auto self = std::static_pointer_cast<ClockedBeatOutput>(weak.lock());
            if (!self)
                return;
            // Through the step's own sample, whatever the clock's rounding says.
            self->catchUp(position + 1);
            self->scheduleNext();
        });
}

} // namespace media
