#pragma once
// The metronome's settings page: the flash (on or off, on every beat or on the first beat of a bar)
// and the sounds of the first beat, the other beats and the subdivision ticks.

#include <vector>

#include "settings/SettingsRowPage.h"

class MetronomeSettingsView : public SettingsRowPage {
public:
    std::vector<SettingsSection> sections() override;
};
