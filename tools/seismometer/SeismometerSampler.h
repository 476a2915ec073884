#pragma once
// The seismometer's per-sample work, apart from the screen: a high-pass filter that takes gravity out
// of each axis, a time stamp at most once a second, the axes the sample was taken on, the samples the
// trace skips while the filter settles, and the log row of the raw sample.

#include <optional>
#include <string>

#include "common/CommonFunctions.h"

class SeismometerSampler {
public:
    // Samples dropped after creation or a clear before the trace shows one (the filter settles).
    static constexpr int kSettlingSamples = 11;

    struct Sample {
        // Filtered values, stamp and mask.
        AccelerationRecord record;
        // Whether the trace shows it (false while the filter settles).
        bool display = false;
        // The log row of the raw values; none with every axis off.
        std::optional<std::string> logRow;
    };

    // One raw sample in g, taken at wallTime (seconds since 1970) with the axes of mask switched on.
    Sample outputAccelerationData(double x, double y, double z, double wallTime, int mask);

    // The history was cleared: the next samples settle again; the filter keeps its state.
    void clearSampleCount() { mSampleCount = 0; }
    int sampleCount() const { return mSampleCount; }
    // The gravity estimate (x, y, z only).
    const AccelerationRecord& gravity() const { return mGravity; }

    // Forgets the last stamp, shared by every seismometer of the process: the screen's release.
    static void resetLastStamp();

    // "Date,Time,X-Axis,Y-Axis,Z-Axis" and a line feed.
    static std::string headerRow();
    // Date "yyyy:MM:dd" and time "HH:mm:ss.SSS" as two fields (as the header names them), then each
    // raw value with three decimals or an empty field for an axis that is off, then a line feed.
    static std::string logRow(double wallTime, double x, double y, double z, int mask);

private:
    AccelerationRecord mGravity;
    int mSampleCount = 0;
};
