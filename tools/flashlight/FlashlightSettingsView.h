#pragma once
// The flashlight's settings page: the speed, tone and looping of Morse transmission, taken at the
// next start of an SOS or Morse transmission.

#include <string>
#include <vector>

#include "settings/SettingsRowPage.h"

class FlashlightSettingsView : public SettingsRowPage {
public:
    std::vector<SettingsSection> sections() override;
    // The speed row's text for a slider position: the whole words a minute it stores.
    static std::string speedTitle(double wordsPerMinute);
};
