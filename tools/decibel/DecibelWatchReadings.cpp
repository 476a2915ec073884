#include "tools/decibel/DecibelWatchReadings.h"

#include <cmath>

using foundation::Dictionary;
using foundation::Value;

std::vector<int> gWatchReadings;

std::shared_ptr<DecibelWatchReadings> DecibelWatchReadings::sharedInstance() {
    static const auto instance = std::make_shared<DecibelWatchReadings>();
    return instance;
}

void DecibelWatchReadings::updateWithCurrentValue(float current, float, float, float) {
    int v = int(std::trunc(current));
    if (gWatchReadings.size() > 2)
        gWatchReadings.erase(gWatchReadings.begin());
    gWatchReadings.push_back(v);
}

Dictionary DecibelWatchReadings::watchMessage() {
    if (gWatchReadings.empty())
        return {};
    foundation::Array readings;
    for (int v : gWatchReadings)
        readings.push_back(Value(v));
    return Dictionary{{"decibelData", Value(std::move(readings))}};
}
