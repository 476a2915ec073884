#include "tools/decibel/DecibelLevelPrinter.h"

#include "platform/foundation/RunLoop.h"

DecibelLevelPrinter::DecibelLevelPrinter(std::FILE* out)
    : mOut(out), mStart(foundation::RunLoop::main().now()) {}

void DecibelLevelPrinter::updateWithCurrentValue(float current, float average, float peak, float max) {
    if (!mOut)
        return;
    double t = foundation::RunLoop::main().now() - mStart;
    std::fprintf(mOut, "levels t=%.3f current=%.3f average=%.3f peak=%.3f max=%.3f\n", t, current, average,
                 peak, max);
    // Whoever read the levels has gone (a closed pipe): the meter runs on, printing nothing.
    if (std::fflush(mOut) != 0 || std::ferror(mOut))
        mOut = nullptr;
}
