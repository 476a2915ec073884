#pragma once
// The protractor's settings page: the units of the two read-out rows and scales, and snapping (on or
// off, the unit it follows and that unit's step). The snapping rows beyond the switch show only while
// it is on.

#include <vector>

#include "settings/SettingsRowPage.h"

class ProtractorSettingsView : public SettingsRowPage {
public:
    std::vector<SettingsSection> sections() override;
    // The option list of the "Sensitivity" row for the unit snapping follows.
    static int sensitivityPickerType(int snapUnit);
};
