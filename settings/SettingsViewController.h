#pragma once
// The settings screen the tools flip to. Done writes the settings and flips back to the tool; when
// the screen goes away the tools are told to re-read their settings.

#include "platform/graphics/Geometry.h"
#include "platform/ui/ViewController.h"

class SettingsViewController : public ui::ViewController {
public:
    ~SettingsViewController() override;
    void loadView() override;
    void onDone();
    // Where Done sits, in the screen's points.
    static graphics::Rect doneButtonFrame();
};
