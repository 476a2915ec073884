#pragma once
// The general page: switches for the interface sounds, the help tooltips and the screen auto-lock.

#include <vector>

#include "settings/SettingsRowPage.h"

class GeneralSettingsView : public SettingsRowPage {
public:
    std::vector<SettingsSection> sections() override;
};
