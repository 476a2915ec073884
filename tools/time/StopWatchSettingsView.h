#pragma once
// The stopwatch's page of the settings screen: whether the stopwatch is restored when its screen is
// built again, so that it goes on counting while the application is closed. The switch stores its
// state at once; the file is written with the other settings when the screen closes. The lap-or-split
// mode is switched on the stopwatch's screen itself.

#include <vector>

#include "settings/SettingsRowPage.h"

class StopWatchSettingsView : public SettingsRowPage {
public:
    std::vector<SettingsSection> sections() override;
};
