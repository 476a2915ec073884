#pragma once
// The meter's texts: localised strings, and localised formats whose "%@" take the arguments in order.

#include <initializer_list>
#include <string>

namespace DecibelStrings {

// The localised text of the key; the key itself without a translation.
std::string tr(const char* key);
// Fills each "%@" of the localised format with the next argument, in order.
std::string fill(const std::string& formatKey, std::initializer_list<std::string> arguments);
// The notice shown when the microphone ("Microphone") or the camera ("Camera") may not be used: what
// the application needs, then what a user of a Linux desktop does to let it.
std::string permissionNotice(const char* device);

} // namespace DecibelStrings
