#pragma once
// Notices on the desktop through the freedesktop notification server, by libnotify. Alarms stay on
// screen until the user dismisses them (critical urgency), and the server is asked not to play a
// sound of its own: the application plays the alarm's.
//
// The server is talked to on a thread of its own, one call after another: showing and closing never
// wait for its reply, and a server that does not answer is said once on standard error. Without a
// session bus nothing is tried at all.

#include <memory>
#include <string>

#include "platform/services/DesktopNotifier.h"

namespace services {

namespace detail {
class SerialQueue;
}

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
    struct Server;

    bool mBusChecked = false;
    bool mBus = false;
    std::shared_ptr<Server> mServer;
    // Last: it goes first, dropping what it has not sent yet.
    std::unique_ptr<detail::SerialQueue> mQueue;
};

} // namespace services
