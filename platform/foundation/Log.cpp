/*
 * Writes each message as one line on standard error, after the program name and a level prefix.
 * One mutex serialises the writes so that lines from different threads do not interleave.
 */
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
    // Read once on first call; later changes to METROVA_DEBUG are ignored. An empty value or "0"
    // leaves debug output off.
    static const bool enabled = [] {
        const char* v = std::getenv("METROVA_DEBUG");
        return v && *v && std::string(v) != "0";
    }();
    return enabled;
}

std::string quotedForMessage(std::string_view text, std::size_t maxBytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "'";
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cut happens only when more bytes follow, so text of exactly maxBytes gets no "...".
        if (i == maxBytes) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '\'' && c != '\\') {
            out += char(c);
        } else {
            out += "\\x";
            // Each nibble maps to a hex digit: a newline (0x0a) becomes \x0a.
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out + "'";
}

void logError(const std::string& message) {
    write("error: ", message);
}
void logInfo(const std::string& message) {
    write("", message);
}
void logDebug(const std::string& message) {
    if (debugLoggingEnabled())
        write("debug: ", message);
}

} // namespace foundation
