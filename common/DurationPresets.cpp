/*
 * Looks up timer presets in a fixed table by index, giving either the seconds or a title built
 * from the row's number text and its localized unit word.
 */
#include "common/DurationPresets.h"

#include "platform/foundation/Localization.h"

namespace {

struct Preset {
    double seconds;
    const char* number;
    const char* unit;
};

// Sorted by length; the number text is kept apart from the seconds so that 3600 seconds can read
// as "1" with the unit "hour".
constexpr Preset kPresets[kDurationPresetCount] = {
    {5, "5", "seconds"},    {10, "10", "seconds"},   {15, "15", "seconds"},   {30, "30", "seconds"},
    {45, "45", "seconds"},  {60, "1", "minute"},     {300, "5", "minutes"},   {600, "10", "minutes"},
    {900, "15", "minutes"}, {1800, "30", "minutes"}, {2700, "45", "minutes"}, {3600, "1", "hour"},
    {7200, "2", "hours"},   {10800, "3", "hours"},   {21600, "6", "hours"},   {43200, "12", "hours"},
    {86400, "24", "hours"},
};

// Both lookups pass through this check, so a negative or too-large index never reads past the
// table.
bool valid(int index) {
    return index >= 0 && index < kDurationPresetCount;
}

} // namespace

double durationPresetSeconds(int index) {
    return valid(index) ? kPresets[index].seconds : 0;
}

std::string durationPresetTitle(int index) {
    if (!valid(index))
        return {};
    // Index 6 gives "5" plus the localized "minutes".
    return std::string(kPresets[index].number) + " " + foundation::localizedString(kPresets[index].unit);
}
