#include "tools/seismometer/SeismometerSampler.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/CommonFunctions.h"
#include "platform/foundation/DateFormatter.h"
#include "tools/seismometer/SeismometerSettings.h"

namespace {

std::optional<double> sLastStamp;

double lowPass(double raw, double& gravity) {
    gravity = 0.6 * raw + 0.4 * gravity;
    return raw - gravity;
}

// Three decimals, rounded as printf's "%.3f" rounds, without parsing a format at every sample.
void appendAxisField(std::string& row, double value, bool on) {
    if (on)
        row += fixedDecimals(value, 3);
}

} // namespace

void SeismometerSampler::resetLastStamp() {
    sLastStamp.reset();
}

SeismometerSampler::Sample SeismometerSampler::outputAccelerationData(double x, double y, double z,
                                                                      double wallTime, int mask) {
    Sample out;
    clearAccelerationRecord(out.record);
    out.record.x = lowPass(x, mGravity.x);
    out.record.y = lowPass(y, mGravity.y);
    out.record.z = lowPass(z, mGravity.z);

    // The first sample after the screen opens carries no stamp; later ones at most once a second.
    if (!sLastStamp)
        sLastStamp = wallTime;
    if (std::fabs(wallTime - *sLastStamp) >= 1.0) {
        sLastStamp = wallTime;
        static const foundation::DateFormatter kTime("HH:mm:ss");
        const std::string stamp = kTime.format(wallTime);
        std::strncpy(out.record.timestamp, stamp.c_str(), sizeof out.record.timestamp - 1);
    }
    out.record.monitor = mask;

    if (mSampleCount < kSettlingSamples)
        ++mSampleCount;
    else
        out.display = true;

    if (mask != 0)
        out.logRow = logRow(wallTime, x, y, z, mask);
    return out;
}

std::string SeismometerSampler::headerRow() {
    return "Date,Time,X-Axis,Y-Axis,Z-Axis\n";
}

std::string SeismometerSampler::logRow(double wallTime, double x, double y, double z, int mask) {
    // The date and the whole second are formatted once a second (and again in another time zone),
    // not for each of its rows; the milliseconds (rounded, as the formatter rounds them) follow.
    static const foundation::DateFormatter kSecond("yyyy:MM:dd,HH:mm:ss");
    static std::optional<long long> sFormattedSecond;
    static std::string sFormattedZone, sSecondText;
    const long long millis = std::llround(wallTime * 1000.0);
    const long long second = millis >= 0 ? millis / 1000 : (millis - 999) / 1000;
    const char* zone = std::getenv("TZ");
    if (sFormattedSecond != second || sFormattedZone != (zone ? zone : "")) {
        sSecondText = kSecond.format(double(second));
        sFormattedSecond = second;
        sFormattedZone = zone ? zone : "";
    }
    const int fraction = int(millis - second * 1000);
    std::string row;
    row.reserve(sSecondText.size() + 64);
    row += sSecondText;
    row += '.';
    row += char('0' + fraction / 100);
    row += char('0' + fraction / 10 % 10);
    row += char('0' + fraction % 10);
    row += ',';
    appendAxisField(row, x, mask & kAxisMaskX);
    row += ',';
    appendAxisField(row, y, mask & kAxisMaskY);
    row += ',';
    appendAxisField(row, z, mask & kAxisMaskZ);
    row += '\n';
    return row;
}
