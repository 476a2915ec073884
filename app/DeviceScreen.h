#pragma once
// The screen a device profile stands for: its portrait size in points and its drawing scale. The view
// layer knows no device; the front end builds its screen from the profile here.

#include "platform/device/DeviceProfile.h"
#include "platform/ui/Screen.h"

// A scale above 0 draws at that density instead (a window at its own display's pixel density).
inline ui::Screen deviceScreen(const device::DeviceProfile& profile, double scale = 0) {
    return ui::Screen(profile.screenSize, scale > 0 ? scale : profile.scale);
}
