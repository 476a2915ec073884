#pragma once
// The meter's texts: localised strings, and localised formats whose "%@" take the arguments in order.

#include <initializer_list>
#include <string>

namespace DecibelStrings {

// The localised text of the key; the key itself without a translation.
std::string tr(const char* key);
// Fills each "%@" of the localised format with the next argument, in order.
std::string fill(const std::string& formatKey, std::initializer_list<std::string> arguments);

} // namespace DecibelStrings
