#include "tools/decibel/DecibelStrings.h"

#include "platform/foundation/Localization.h"

namespace DecibelStrings {

std::string tr(const char* key) {
    return foundation::localizedString(key);
}

std::string fill(const std::string& formatKey, std::initializer_list<std::string> arguments) {
    std::string format = foundation::localizedString(formatKey);
    std::string out;
    auto next = arguments.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "%@") == 0 && next != arguments.end()) {
            out += *next++;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

} // namespace DecibelStrings
