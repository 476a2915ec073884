#pragma once
// The handheld that the application runs as: its model identifier (what the system-information call
// "hw.machine" answers), its model name, its screen in points and the screen's scales. Linux machines
// are none of these, so the profile is chosen by name: `metrova --device NAME` or $METROVA_DEVICE.

#include "platform/graphics/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace device {

struct DeviceProfile {
    std::string name;            // the profile's own name: "iphone", "iphone6", "iphone6plus", "ipad"
    std::string modelIdentifier; // e.g. "iPhone8,1"
    std::string modelName;       // the platform's generic model name: "iPhone" or "iPad"
    graphics::Size screenSize;   // points, portrait
    double scale = 1;            // pixels per point of the drawing surface
    double nativeScale = 1;      // pixels per point of the physical panel

    // The four built-in profiles, one per layout class.
    static const std::vector<DeviceProfile>& builtIn();
    static const DeviceProfile* named(std::string_view name);
    static constexpr const char* kDefaultName = "iphone6";

    // The profile in force: the last one set, else the one $METROVA_DEVICE names, else the default.
    static const DeviceProfile& current();
    // Chooses a built-in profile; an unknown name changes nothing and returns false.
    static bool setCurrent(std::string_view name);
    // Any profile, for tests and for devices that are not built in.
    static void setCurrent(const DeviceProfile& profile);
};

// The answer of the system-information call by name: "hw.machine" gives the current profile's model
// identifier; other names give an empty string.
std::string systemInformation(std::string_view name);

} // namespace device
