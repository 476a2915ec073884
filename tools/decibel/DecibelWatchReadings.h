#pragma once
// The meter's side of the watch link: it listens to the level engine and keeps the latest current
// levels that the paired watch asks for.

#include <memory>
#include <vector>

#include "platform/foundation/Value.h"
#include "tools/decibel/DecibelDelegate.h"

class DecibelWatchReadings : public DecibelDelegate {
public:
    static std::shared_ptr<DecibelWatchReadings> sharedInstance();

    void updateWithCurrentValue(float current, float average, float peak, float max) override;
    // The message for the watch: {"decibelData": [...]} or an empty dictionary before any reading.
    static foundation::Dictionary watchMessage();
    // The latest current levels (at most three, oldest first).
    const std::vector<int>& readings() const { return mReadings; }

private:
    std::vector<int> mReadings;
};
