#pragma once
// The listener of a stopwatch model (the stopwatch screen). The operation is optional.

class CStopWatch;

class CStopWatchDelegate {
public:
    virtual ~CStopWatchDelegate() = default;
    // The running total, on every poll tick while running and once on pause; never negative.
    virtual void stopWatch(CStopWatch& stopWatch, double elapsedSeconds) {
        (void)stopWatch, (void)elapsedSeconds;
    }
};
