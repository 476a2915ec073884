/*
 * Assembles the text of the stopwatch mail from the model's instants, its split or lap list and
 * its lap statistics. Every time value is written by the stopwatch's clock formatter with ':' as
 * the separator.
 */
#include "tools/time/StopWatchMail.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Localization.h"
#include "common/CommonFunctions.h"
#include "tools/time/CStopWatch.h"

namespace {

// The name the application shows, as in the meter's mail.
constexpr const char* kBundleDisplayName = "Metrova";

std::string tr(const char* key) {
    return foundation::localizedString(key);
}

std::string instantText(const std::optional<foundation::Date>& instant) {
    // A missing instant, as for a stopwatch that was never started or stopped, leaves the value on
    // that line empty.
    if (!instant)
        return {};
    return foundation::DateFormatter("yyyy-MM-dd HH:mm:ss.SS").format(instant->secondsSince1970);
}

std::string clock(double seconds) {
    return CStopWatch::doubleToString(seconds, ":");
}

std::string twoDigits(int number) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", number);
    return text;
}

// "<label>: <time> (Lap 02, 03)" for the laps that share the fastest or slowest time.
std::string extremeLine(const char* label, double value, const std::vector<std::int32_t>& indexes) {
    std::string line = tr(label) + ": " + clock(value) + " (" + tr("Lap") + " ";
    for (std::size_t i = 0; i < indexes.size(); ++i)
        line += twoDigits(indexes[i] + 1) + (i + 1 < indexes.size() ? ", " : ")\n");
    return line;
}

} // namespace

namespace StopWatchMail {

std::string subject() {
    return localizedFormat("%@ data", {kBundleDisplayName});
}

std::string body(const CStopWatch& stopWatch, bool splitMode) {
    std::string text = tr("Start") + ": " + instantText(stopWatch.startTime()) + "\n";
    const std::vector<double>& entries = splitMode ? stopWatch.getSplitData() : stopWatch.getLapData();
    const std::string label = tr(splitMode ? "Split" : "Lap");
    // The loop counts down from the size to 1, so the newest entry comes first and each is
    // numbered by its position. Stopping at k >= 1 keeps the unsigned index from wrapping.
    for (std::size_t k = entries.size(); k >= 1; --k)
        text += label + " " + twoDigits(int(k)) + "  -  " + clock(entries[k - 1]) + "\n";
    text += tr("Stop") + ": " + instantText(stopWatch.pauseTime()) + "\n";
    // Split mode ends with a blank line and has no statistics.
    if (splitMode)
        return text + "\n";
    if (entries.empty())
        return text;
    text += "\n" + tr("Average Lap Time") + ": " + clock(stopWatch.lapAverage()) + "\n";
    // Both values start at 0, so an end the model does not report counts as 0 in the span. For
    // example, a fastest lap of 12.3 and a slowest of 15.8 give a span of 3.5.
    double fastest = 0, slowest = 0;
    const auto fastestLaps = stopWatch.lapMinIndexWithValue(&fastest);
    const auto slowestLaps = stopWatch.lapMaxIndexWithValue(&slowest);
    if (fastestLaps)
        text += extremeLine("Fastest Lap Time", fastest, *fastestLaps);
    if (slowestLaps)
        text += extremeLine("Slowest Lap Time", slowest, *slowestLaps);
    // Both ends as the two lines above show them, so that the span is their difference.
    text += tr("Span Time") + ": " + clock(slowest - fastest) + "\n";
    return text;
}

} // namespace StopWatchMail
