#include "tools/decibel/DecibelGraphHistory.h"

double gDecibelGraphValues[kDecibelGraphCapacity] = {};
double gDecibelGraphPositions[kDecibelGraphCapacity] = {};
std::int32_t gDecibelGraphCount = 0;
double gDecibelGraphStep = 0;

void emptyDecibelGraphHistory() {
    for (std::int32_t i = 0; i < gDecibelGraphCount && i < kDecibelGraphCapacity; ++i)
        gDecibelGraphValues[i] = 0;
    gDecibelGraphCount = 0;
}
