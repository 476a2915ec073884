#pragma once
// The compass's settings page: which north the heading is measured from. The picker refuses true
// north while the place cannot be known.

#include <vector>

#include "settings/SettingsRowPage.h"

class CompassSettingsView : public SettingsRowPage {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    std::vector<SettingsSection> sections() override;

private:
    foundation::ObserverToken mHeadingTypeObserver;
};
