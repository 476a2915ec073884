#pragma once
// Notices on the desktop through the freedesktop notification server, by libnotify. Alarms stay on
// screen until the user dismisses them (critical urgency), and the server is asked not to play a
// sound of its own: the application plays the alarm's.
//
// Calls are made on the main thread and wait for the server's reply. Without a session bus nothing
// is tried at all, so a machine without a desktop never waits on a bus that is not there.

#include <map>
#include <memory>
#include <string>

#include "platform/services/DesktopNotifier.h"

typedef struct _NotifyNotification NotifyNotification;

namespace services {

class LibnotifyNotifier : public DesktopNotifier {
public:
    explicit LibnotifyNotifier(std::string applicationName);
    ~LibnotifyNotifier() override;
    LibnotifyNotifier(const LibnotifyNotifier&) = delete;
    LibnotifyNotifier& operator=(const LibnotifyNotifier&) = delete;

    bool show(const std::string& key, const DesktopNotice& notice) override;
    void close(const std::string& key) override;

    // Whether the environment names a session bus ($DBUS_SESSION_BUS_ADDRESS, or the user's bus
    // socket in $XDG_RUNTIME_DIR).
    static bool sessionBusAvailable();

private:
    bool ready();

    std::string mApplicationName;
    bool mTried = false;
    bool mReady = false;
    std::map<std::string, NotifyNotification*> mShown;
};

} // namespace services
