/*
 * Holds the table of built-in device profiles and the profile in force. The profile in force is
 * kept in a function-local optional that current fills on first use and setCurrent overwrites with
 * a copy.
 */
#include "platform/device/DeviceProfile.h"

#include <cstdlib>
#include <iostream>
#include <optional>

namespace device {

namespace {

std::optional<DeviceProfile>& chosen() {
    static std::optional<DeviceProfile> profile;
    return profile;
}

} // namespace

const std::vector<DeviceProfile>& DeviceProfile::builtIn() {
    // Identifiers that the layout classes recognise: a 4-inch phone of the latest small generation, the
    // 4.7-inch and 5.5-inch phones of the same generation, and a 9.7-inch tablet.
    static const std::vector<DeviceProfile> profiles = {
        {"iphone", "iPhone8,4", "iPhone", {320, 568}, 2, 2},
        {"iphone6", "iPhone8,1", "iPhone", {375, 667}, 2, 2},
        {"iphone6plus", "iPhone8,2", "iPhone", {414, 736}, 3, 2.608},
        {"ipad", "iPad5,3", "iPad", {768, 1024}, 2, 2},
    };
    return profiles;
}

const DeviceProfile* DeviceProfile::named(std::string_view name) {
    for (const DeviceProfile& profile : builtIn())
        if (profile.name == name)
            return &profile;
    return nullptr;
}

const DeviceProfile& DeviceProfile::current() {
    std::optional<DeviceProfile>& profile = chosen();
    // The environment is read only while no profile has been chosen; once a profile is set, the
    // same one is returned until setCurrent.
    if (!profile) {
        const DeviceProfile* fromEnvironment = nullptr;
        // An empty $METROVA_DEVICE counts as unset; an unknown name is reported on stderr and the
        // default is used.
        if (const char* name = std::getenv("METROVA_DEVICE"); name && *name) {
            fromEnvironment = named(name);
            if (!fromEnvironment)
                std::cerr << "metrova: unknown device \"" << name << "\" in METROVA_DEVICE; using "
                          << kDefaultName << "\n";
        }
        // kDefaultName, "iphone6", is one of the built-in names, so named finds it here.
        profile = fromEnvironment ? *fromEnvironment : *named(kDefaultName);
    }
    return *profile;
}

bool DeviceProfile::setCurrent(std::string_view name) {
    const DeviceProfile* profile = named(name);
    if (!profile)
        return false;
    // References returned by current point into this held optional, so they see each later
    // setCurrent.
    chosen() = *profile;
    return true;
}

void DeviceProfile::setCurrent(const DeviceProfile& profile) {
    chosen() = profile;
}

std::string systemInformation(std::string_view name) {
    return name == "hw.machine" ? DeviceProfile::current().modelIdentifier : std::string();
}

} // namespace device
