/*
 * Escapes the five characters that markup treats specially, so the text shows literally in a
 * notification.
 */
#include "platform/services/DesktopNotifier.h"

namespace services {

std::string escapeNotificationMarkup(std::string_view text) {
    std::string out;
    // This is only a lower bound: "a<b" grows from 3 characters to 6.
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace services
