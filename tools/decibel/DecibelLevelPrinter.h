#pragma once
// The listener of --print-levels: one line per level update, how a run without a screen is read.

#include <cstdio>

#include "tools/decibel/DecibelDelegate.h"

class DecibelLevelPrinter : public DecibelDelegate {
public:
    // Times are counted from now on the main run loop's clock.
    explicit DecibelLevelPrinter(std::FILE* out);
    void updateWithCurrentValue(float current, float average, float peak, float max) override;

private:
    std::FILE* mOut;
    double mStart;
};
