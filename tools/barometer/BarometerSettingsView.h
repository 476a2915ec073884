#pragma once
// The barometer's settings page: the pressure unit.

#include <vector>

#include "settings/SettingsRowPage.h"

class BarometerSettingsView : public SettingsRowPage {
public:
    std::vector<SettingsSection> sections() override;
};
