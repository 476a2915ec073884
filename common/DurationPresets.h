#pragma once
// The seventeen preset lengths of a countdown timer, 5 seconds to 24 hours, by the index that
// kSettingTimerDefaultDuration stores.

#include <string>

inline constexpr int kDurationPresetCount = 17;

// The preset's length in seconds; 0 outside 0 to 16.
double durationPresetSeconds(int index);
// "5 seconds", "1 minute", ... (the unit word localized, the number not); empty outside 0 to 16.
std::string durationPresetTitle(int index);
