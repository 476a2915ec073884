#pragma once
// The levels the meter's graph draws, newest first, shared by the meter screen (which appends), the
// graph (which draws) and the level engine (which empties it). Main thread only.

#include <cstdint>

inline constexpr int kDecibelGraphCapacity = 300;

extern double gDecibelGraphValues[kDecibelGraphCapacity];
extern double gDecibelGraphPositions[kDecibelGraphCapacity];
extern std::int32_t gDecibelGraphCount;
extern double gDecibelGraphStep;

// Every kept level set to 0, and the count to 0.
void emptyDecibelGraphHistory();
