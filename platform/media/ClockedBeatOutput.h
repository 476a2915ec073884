#pragma once
// A beat output without sound whose samples follow the main run loop's clock: sample n is due n /
// rate seconds after the output was made, and each step is rendered, and told, when its time comes.
// Under the virtual clock a run's beats are reproducible to the sample; on a machine without an audio
// device the players still keep time.

#include <memory>
#include <vector>

#include "platform/media/BeatOutput.h"

namespace foundation {
class Timer;
}

namespace media {

class ClockedBeatOutput final : public BeatOutput {
public:
    explicit ClockedBeatOutput(int sampleRate);
    ~ClockedBeatOutput() override;
    std::string name() const override { return "the run loop's clock"; }

private:
    void willGiveOrders() override;
    void didGiveOrders() override;
    double secondsUntilHeard(std::int64_t position) const override;
    // Renders every sample up to the clock's present one, and at least up to least.
    void catchUp(std::int64_t least = 0);
    // A timer for the next step still to come.
    void scheduleNext();

    double mOrigin;
    std::vector<float> mScratch;
    std::shared_ptr<foundation::Timer> mTimer;
};

} // namespace media
