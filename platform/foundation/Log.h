#pragma once
// Messages on standard error. Debug messages appear when METROVA_DEBUG is set.

#include <string>

namespace foundation {

void logError(const std::string& message);
void logInfo(const std::string& message);
void logDebug(const std::string& message);
bool debugLoggingEnabled();

} // namespace foundation
