#pragma once
// One reading of the magnetometer turned into what the screen shows and the log keeps: the X, Y, Z
// and strength read-outs in the chosen unit, whether the alert is up, and the log's row. A reading
// the sensor could not give shows "NA" and adds nothing to the log, so the log never repeats an old
// field under a new time.

#include <optional>
#include <string>

#include "tools/magnetometer/TeslameterSettings.h"

struct TeslameterReadout {
    std::string x, y, z;
    std::string magnitude;
    std::string unit;
    bool alert = false;
    // Set for a real reading: its strength in microtesla.
    std::optional<double> strength;
    // The log's row; empty when nothing is logged (no reading, or a component exactly 0, which the
    // sensor gives before its first measurement).
    std::string logRow;
};

struct TeslameterField {
    double x = 0, y = 0, z = 0; // µT
};

class TeslameterMeter {
public:
    // The log's header: the date and the time are two fields, as in every row. It is a file format,
    // never translated.
    static constexpr const char* kLogHeader = "Date,Time,X-Axis,Y-Axis,Z-Axis,EMF,Unit\n";

    struct Options {
        TeslameterUnit unit = TeslameterUnitMicrotesla;
        bool alertEnabled = true;
        double threshold = 200; // µT
    };

    static TeslameterReadout readout(const std::optional<TeslameterField>& field, double wallTime,
                                     const Options& options);
    static double magnitude(const TeslameterField& field);
    // One decimal with "." as the decimal mark, whatever the user's locale.
    static std::string oneDecimal(double value);
    // Options from the settings store.
    static Options currentOptions();
};
