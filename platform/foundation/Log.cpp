#include "platform/foundation/Log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace foundation {

namespace {
std::mutex gLogMutex;
void write(const char* level, const std::string& message) {
    std::lock_guard lock(gLogMutex);
    std::fprintf(stderr, "metrova: %s%s\n", level, message.c_str());
}
} // namespace

bool debugLoggingEnabled() {
    static const bool enabled = [] {
        const char* v = std::getenv("METROVA_DEBUG");
        return v && *v && std::string(v) != "0";
    }();
    return enabled;
}

void logError(const std::string& message) { write("error: ", message); }
void logInfo(const std::string& message) { write("", message); }
void logDebug(const std::string& message) {
    if (debugLoggingEnabled())
        write("debug: ", message);
}

} // namespace foundation
