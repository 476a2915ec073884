#pragma once
// The run state shared by the stopwatch and timer models; the numbers are the ones stored in the
// saved session files, so they never change.

#include <cstdint>

enum RunState : std::int32_t {
    kRunStateRunning = 0,
    kRunStatePaused = 1,
    kRunStateStopped = 2,
};
