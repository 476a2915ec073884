#pragma once
// The desktop's notification service as the application's alarms see it: show one notice under a
// key of ours, close it again. The real one talks to the freedesktop notification server through
// libnotify (LibnotifyNotifier); tests put a fake in its place.

#include <string>
#include <string_view>

namespace services {

struct DesktopNotice {
    // Plain text: servers show the summary as it is.
    std::string summary;
    // Already escaped for the server's markup (escapeNotificationMarkup): servers that read markup
    // would otherwise take "<b>" or "&" in a user's message as formatting.
    std::string body;
};

class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    // Shows the notice, replacing one shown under the same key. False when no notification server can
    // be reached (no session bus): the caller falls back to delivery inside the application. A
    // notifier that learns only later that no server answers says so itself.
    virtual bool show(const std::string& key, const DesktopNotice& notice) = 0;
    // Takes the notice shown under key off the desktop; nothing when none is shown.
    virtual void close(const std::string& key) = 0;
};

// Text made safe for the body of a desktop notification: &, <, >, " and ' as entities.
std::string escapeNotificationMarkup(std::string_view text);

} // namespace services
