#pragma once
// The screen a device profile stands for: its portrait size in points and its drawing scale. The view
// layer knows no device; the front end builds its screen from the profile here.

#include "platform/device/DeviceProfile.h"
#include "platform/ui/Screen.h"

inline ui::Screen deviceScreen(const device::DeviceProfile& profile) {
    return ui::Screen(profile.screenSize, profile.scale);
}
