#include "tools/decibel/DecibelStrings.h"

#include "platform/foundation/Localization.h"
#include "common/CommonFunctions.h"

namespace DecibelStrings {

std::string tr(const char* key) {
    return foundation::localizedString(key);
}

std::string fill(const std::string& formatKey, std::initializer_list<std::string> arguments) {
    return localizedFormat(formatKey, arguments);
}

std::string permissionNotice(const char* device) {
    const std::string name = tr(device);
    const std::string need = fill("This app requires access to your device's %@.", {name});
    // The desktop's privacy switches let a device through; a microphone must also be the input chosen,
    // and unmuted, in the sound settings.
    const std::string what =
        std::string(device) == "Microphone"
            ? fill("Please allow %@ access in your desktop's privacy settings and choose an "
                   "unmuted input in its sound settings.",
                   {name})
            : fill("Please allow %@ access in your desktop's privacy settings.", {name});
    return fill("%@\n%@", {need, what});
}

} // namespace DecibelStrings
