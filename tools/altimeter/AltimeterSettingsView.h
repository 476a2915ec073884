#pragma once
// The altimeter's settings page: metres or feet.

#include <vector>

#include "settings/SettingsRowPage.h"

class AltimeterSettingsView : public SettingsRowPage {
public:
    std::vector<SettingsSection> sections() override;
};
