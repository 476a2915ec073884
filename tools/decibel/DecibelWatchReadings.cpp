/*
 * Keeps the last three current levels, cut to whole decibels, for the paired watch. One shared
 * instance receives the engine's levels, and watchMessage packs that instance's list, oldest
 * first, into the watch's dictionary.
 */
#include "tools/decibel/DecibelWatchReadings.h"

#include <cmath>

#include "platform/foundation/SharedInstance.h"

using foundation::Dictionary;
using foundation::Value;

namespace {
foundation::SharedInstance<DecibelWatchReadings> gSharedReadings{
    [] { return std::make_shared<DecibelWatchReadings>(); }};
} // namespace

std::shared_ptr<DecibelWatchReadings> DecibelWatchReadings::sharedInstance() {
    return gSharedReadings.get();
}

void DecibelWatchReadings::updateWithCurrentValue(float current, float, float, float) {
    // Truncation goes toward zero, so 45.9 becomes 45.
    int v = int(std::trunc(current));
    // The oldest reading goes before the fourth is added.
    if (mReadings.size() > 2)
        mReadings.erase(mReadings.begin());
    mReadings.push_back(v);
}

Dictionary DecibelWatchReadings::watchMessage() {
    const std::vector<int>& latest = sharedInstance()->readings();
    if (latest.empty())
        return {};
    foundation::Array readings;
    for (int v : latest)
        readings.push_back(Value(v));
    return Dictionary{{"decibelData", Value(std::move(readings))}};
}
