/*
 * Reads the model identifier from system information and maps it to a readable name through an
 * exact-match table; unknown identifiers keep their raw form. Most class tests are prefix tests on
 * that name or on the identifier. isIpad instead asks the device profile's model name, and
 * isZoomMode compares the profile's scale with a threshold per class. getDeviceDPI prefers a
 * measured monitor density and otherwise uses a fixed density per class, divided by the native
 * scale for the larger classes.
 */
#include "common/UIDeviceHardware.h"

#include "platform/device/DeviceProfile.h"
#include "platform/device/ScreenDensity.h"

#include <string_view>
#include <utility>

namespace {

// Views of string literals, so the table's entries live for the whole program.
struct ModelName {
    std::string_view identifier;
    std::string_view name;
};

// Compared exactly, first match wins.
constexpr ModelName kModelNames[] = {
    {"iPhone1,1", "iPhone 1G"},
    {"iPhone1,2", "iPhone 3G"},
    {"iPhone2,1", "iPhone 3GS"},
    {"iPhone3,1", "iPhone 4"},
    {"iPhone3,2", "iPhone 4"},
    {"iPhone3,3", "iPhone 4 (Verizon)"},
    {"iPhone4,1", "iPhone 4S"},
    {"iPhone5,1", "iPhone 5"},
    {"iPhone5,2", "iPhone 5"},
    {"iPhone5,3", "iPhone 5c"},
    {"iPhone5,4", "iPhone 5c"},
    {"iPhone6,1", "iPhone 5s"},
    {"iPhone6,2", "iPhone 5s"},
    {"iPhone7,1", "iPhone 6 Plus"},
    {"iPhone7,2", "iPhone 6"},
    {"iPhone8,1", "iPhone 6s"},
    {"iPhone8,2", "iPhone 6s Plus"},
    {"iPhone8,4", "iPhone SE"},
    {"iPod1,1", "iPod Touch 1G"},
    {"iPod2,1", "iPod Touch 2G"},
    {"iPod3,1", "iPod Touch 3G"},
    {"iPod4,1", "iPod Touch 4G"},
    {"iPod5,1", "iPod Touch 5G"},
    {"iPod7,1", "iPod Touch 6G"},
    {"iPad1,1", "iPad 1"},
    {"iPad2,1", "iPad 2 (WiFi)"},
    {"iPad2,2", "iPad 2 (GSM)"},
    {"iPad2,3", "iPad 2 (CDMAV)"},
    {"iPad2,4", "iPad 2 (CDMAS)"},
    {"iPad2,5", "iPad Mini (WiFi)"},
    {"iPad2,6", "iPad Mini (GSM)"},
    {"iPad2,7", "iPad Mini (CDMA)"},
    {"iPad3,1", "iPad 3 (WiFi)"},
    {"iPad3,2", "iPad 3 (GSM)"},
    {"iPad3,3", "iPad 3 (CDMA)"},
    {"iPad3,4", "iPad 4 (WiFi)"},
    {"iPad3,5", "iPad 4 (GSM)"},
    {"iPad3,6", "iPad 4 (CDMA)"},
    {"iPad4,1", "iPad Air"},
    {"iPad4,2", "iPad Air"},
    {"iPad4,3", "iPad Air"},
    {"iPad4,4", "iPad Mini 2"},
    {"iPad4,5", "iPad Mini 2"},
    {"iPad4,6", "iPad Mini 2"},
    {"iPad4,7", "iPad Mini 3"},
    {"iPad4,8", "iPad Mini 3"},
    {"iPad4,9", "iPad Mini 3"},
    {"iPad5,1", "iPad Mini 4"},
    {"iPad5,2", "iPad Mini 4"},
    {"iPad5,3", "iPad Air 2"},
    {"iPad5,4", "iPad Air 2"},
    {"iPad6,3", "iPad Pro 9.7 (WiFi)"},
    {"iPad6,4", "iPad Pro 9.7 (WiFi+Cellular)"},
    {"iPad6,7", "iPad Pro 12.9 (WiFi)"},
    {"iPad6,8", "iPad Pro 12.9 (WiFi+Cellular)"},
    {"i386", "Simulator"},
    {"x86_64", "Simulator"},
};

bool nameBeginsWith(std::string_view prefix) {
    // A prefix test, so every table name that begins with the prefix, including longer names built
    // on it, counts. An identifier missing from the table is returned raw and fails every name
    // test.
    return UIDeviceHardware::platformString().starts_with(prefix);
}
bool identifierBeginsWith(std::string_view prefix) {
    // Tests the raw identifier, so it works whether or not the table names the model.
    return UIDeviceHardware::platform().starts_with(prefix);
}

} // namespace

std::string UIDeviceHardware::platform() {
    return device::systemInformation("hw.machine");
}

std::string UIDeviceHardware::platformString() {
    const std::string identifier = platform();
    // A linear scan in table order; the raw identifier is returned when no entry matches.
    for (const ModelName& entry : kModelNames)
        if (entry.identifier == identifier)
            return std::string(entry.name);
    return identifier;
}

bool UIDeviceHardware::isIphone4() {
    return nameBeginsWith("iPhone 4");
}
bool UIDeviceHardware::isIpod4() {
    return nameBeginsWith("iPod Touch 4");
}
bool UIDeviceHardware::isIpod3() {
    return nameBeginsWith("iPod Touch 3");
}
bool UIDeviceHardware::isIpadMini() {
    return nameBeginsWith("iPad Mini");
}
bool UIDeviceHardware::isIpadPro() {
    return nameBeginsWith("iPad Pro");
}
bool UIDeviceHardware::isIpad() {
    // Uses the profile's model name rather than the table, so a tablet absent from the table still
    // counts.
    return device::DeviceProfile::current().modelName.starts_with("iPad");
}
bool UIDeviceHardware::isIphone6x() {
    return identifierBeginsWith("iPhone7,2") || identifierBeginsWith("iPhone8,1");
}

bool UIDeviceHardware::isIphone6xPlus() {
    return identifierBeginsWith("iPhone7,1") || identifierBeginsWith("iPhone8,2");
}

bool UIDeviceHardware::isIphone3GS() {
    return identifierBeginsWith("iPhone2,1");
}
bool UIDeviceHardware::isSmallScreen() {
    // Three of the four tests go by name prefix, the 3GS one by identifier.
    return isIphone4() || isIpod4() || isIphone3GS() || isIpod3();
}

bool UIDeviceHardware::isZoomMode() {
    // For example, a 6x-class device reporting scale 3 is in zoom mode, while one reporting 2 is
    // not; every other class never is.
    const double scale = device::DeviceProfile::current().scale;
    if (isIphone6x())
        return scale > 2.3;
    if (isIphone6xPlus())
        return scale > 2.8;
    return false;
}

float UIDeviceHardware::getDeviceDPI() {
    // In a window on a monitor that reports its size, the monitor's: a centimetre drawn is one there.
    if (const auto measured = device::measuredPointsPerInch())
        return float(*measured);
    const float nativeScale = float(device::DeviceProfile::current().nativeScale);
    if (isIpad()) {
        // Divided by the native scale to give points per inch: for example, 264 / 2 = 132.
        if (isIpadPro())
            return 264 / nativeScale;
        if (isIpadMini())
            return 163;
        // Tablets that are neither Pro nor Mini take 132.
        return 132;
    }
    if (isIphone6xPlus())
        return 401 / nativeScale;
    // For example, 326 / 2 = 163, the same as the default below.
    if (isIphone6x())
        return 326 / nativeScale;
    // Every class not matched above takes 163.
    return 163;
}

void UIDeviceHardware::printScreenSize() {}
