#pragma once
// The sound-level meter's settings page, the first page of the settings screen: the update rate and
// the calibration of the meter, the interface sounds, the help tooltips and the version.

#include <string>
#include <vector>

#include "settings/SettingsRowPage.h"

class DecibelSettingsView : public SettingsRowPage {
public:
    std::vector<SettingsSection> sections() override;

    // The rate the slider shows for a stored interval: the rate the engine runs at (the interval held
    // within range), in whole hertz.
    static double sliderValueForInterval(double seconds);
    // The titles of the slider rows.
    static std::string updateRateTitle(double hertz);
    static std::string calibrationTitle(double decibels);
};
