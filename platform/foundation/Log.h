#pragma once
// Messages on standard error. Debug messages appear when METROVA_DEBUG is set.

#include <cstddef>
#include <string>
#include <string_view>

namespace foundation {

void logError(const std::string& message);
void logInfo(const std::string& message);
void logDebug(const std::string& message);
bool debugLoggingEnabled();

// Text from outside (a word of a script, an option's value) made safe to show in a message: in
// single quotes, with control bytes, bytes beyond ASCII, quotes and backslashes escaped (\xNN), and
// cut after maxBytes with "..." so a long line cannot flood the terminal.
std::string quotedForMessage(std::string_view text, std::size_t maxBytes = 80);

} // namespace foundation
