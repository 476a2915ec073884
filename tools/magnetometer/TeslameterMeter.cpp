/*
 * Turns a raw field vector into display strings, an alert flag and a log row; currentOptions
 * gathers the options from settings. The components are shown scaled by the unit factor, while the
 * strength kept in the readout and the threshold comparison stay in microtesla. Numbers go through
 * to_chars, so the decimal mark never follows the locale.
 */
#include "tools/magnetometer/TeslameterMeter.h"

#include <charconv>
#include <cmath>

#include "platform/foundation/DateFormatter.h"

namespace {

constexpr const char* kNotAvailable = "NA";

} // namespace

double TeslameterMeter::magnitude(const TeslameterField& field) {
    return std::sqrt(field.x * field.x + field.y * field.y + field.z * field.z);
}

std::string TeslameterMeter::oneDecimal(double value) {
    if (!std::isfinite(value))
        return kNotAvailable;
    char buffer[64];
    // Fixed notation with one decimal, for example 12.36 gives "12.4". A value too long for the
    // buffer falls back to scientific notation.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    if (result.ec != std::errc())
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 1);
    return std::string(buffer, result.ptr);
}

TeslameterReadout TeslameterMeter::readout(const std::optional<TeslameterField>& field, double wallTime,
                                           const Options& options) {
    TeslameterReadout shown;
    shown.unit = teslameterLedUnitText(options.unit);
    // Any missing or non-finite component turns the whole readout into NA; the strength stays
    // unset and alert stays false.
    if (!field || !std::isfinite(field->x) || !std::isfinite(field->y) || !std::isfinite(field->z)) {
        shown.x = std::string("X:   ") + kNotAvailable;
        shown.y = std::string("Y:   ") + kNotAvailable;
        shown.z = std::string("Z:   ") + kNotAvailable;
        shown.magnitude = kNotAvailable;
        return shown;
    }
    const double factor = teslameterUnitFactor(options.unit);
    // The strength passes through float, so it keeps single precision; the field (3, 4, 12) gives
    // 13.
    const double strength = double(float(magnitude(*field)));
    shown.x = "X:   " + oneDecimal(field->x * factor);
    shown.y = "Y:   " + oneDecimal(field->y * factor);
    shown.z = "Z:   " + oneDecimal(field->z * factor);
    shown.magnitude = oneDecimal(strength * factor);
    shown.strength = strength;
    // The threshold is in microtesla whatever the unit shown; reaching it alerts.
    shown.alert = options.alertEnabled && strength >= options.threshold;
    // A reading with any component exactly 0 is still shown and can still alert, but logRow stays
    // empty.
    if (field->x != 0 && field->y != 0 && field->z != 0) {
        // The formatter is built once, on first use. It writes the date and the time as two
        // comma-separated fields, which matches kLogHeader.
        static const foundation::DateFormatter kStamp("yyyy:MM:dd,HH:mm:ss.SSS");
        shown.logRow = kStamp.format(wallTime) + "," + oneDecimal(field->x * factor) + "," +
                       oneDecimal(field->y * factor) + "," + oneDecimal(field->z * factor) + "," +
                       oneDecimal(strength * factor) + "," + teslameterUnitText(options.unit) + "\n";
    }
    return shown;
}

TeslameterMeter::Options TeslameterMeter::currentOptions() {
    Options options;
    options.unit = teslameterUnit();
    options.alertEnabled = settingValue(kTeslameterAlertEnable);
    options.threshold = settingValue(kTeslameterAlertThreshold);
    return options;
}
