#pragma once
// The seismometer's settings page: the graph's scale, the sampling rate, the alarm's sensitivity and
// sound, and the time lines. The alarm itself is switched on the tool's screen.

#include <vector>

#include "settings/SettingsRowPage.h"

class SeismometerSettingsView : public SettingsRowPage {
public:
    std::vector<SettingsSection> sections() override;
};
