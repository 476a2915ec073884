#pragma once
// The ruler's settings page: the units of the two read-outs and scales, and snapping (on or off, the
// unit it follows and that unit's step). The snapping rows beyond the switch show only while it is on.

#include <vector>

#include "settings/SettingsRowPage.h"

class RulerSettingsView : public SettingsRowPage {
public:
    std::vector<SettingsSection> sections() override;
    // The option list of the "Sensitivity" row for the unit snapping follows.
    static int sensitivityPickerType(int snapUnit);
};
