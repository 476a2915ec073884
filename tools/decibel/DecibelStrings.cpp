#include "tools/decibel/DecibelStrings.h"

#include "platform/foundation/Localization.h"
#include "sources/Common/CommonFunctions.h"

namespace DecibelStrings {

std::string tr(const char* key) {
    return foundation::localizedString(key);
}

std::string fill(const std::string& formatKey, std::initializer_list<std::string> arguments) {
    return localizedFormat(formatKey, arguments);
}

} // namespace DecibelStrings
