/*
 * Passes show and close to a serial queue, where a shared Server owns the libnotify state, so
 * neither call waits for the notification server. Each task holds the Server by shared_ptr, so the
 * Server outlives a task still running when the notifier goes. The session bus is checked once, on
 * the first show, and the answer is kept; without a bus show returns false and close does nothing.
 * Inside the Server, libnotify is initialised once, on first use. Each key has at most one
 * NotifyNotification, which is updated in place when shown again and dropped when the server
 * refuses it.
 */
#include "platform/services/LibnotifyNotifier.h"

#include <libnotify/notify.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>

#include "platform/foundation/Log.h"
#include "platform/services/detail/SerialQueue.h"

namespace services {

// What the server's thread keeps: the library's state and the notices on the desktop.
struct LibnotifyNotifier::Server {
    std::string applicationName;
    bool tried = false;
    bool ready = false;
    bool saidSilent = false;
    std::map<std::string, NotifyNotification*> shown;

    ~Server() {
        // The notices stay on the desktop after the application ends: an alarm the user has not
        // seen yet must not vanish with the window.
        for (auto& [key, notification] : shown)
            g_object_unref(notification);
    }

    bool start() {
        // Initialisation is tried once only: after a failure every later show does nothing,
        // although the notifier's show has already returned true.
        if (!tried) {
            tried = true;
            ready = notify_init(applicationName.c_str());
        }
        return ready;
    }

    void show(const std::string& key, const DesktopNotice& notice) {
        if (!start())
            return;
        // operator[] adds a null entry for a new key; a failed show below erases it again, so
        // shown holds only live notifications.
        NotifyNotification*& notification = shown[key];
        if (notification) {
            notify_notification_update(notification, notice.summary.c_str(), notice.body.c_str(), nullptr);
        } else {
            notification = notify_notification_new(notice.summary.c_str(), notice.body.c_str(), nullptr);
            notify_notification_set_urgency(notification, NOTIFY_URGENCY_CRITICAL);
            notify_notification_set_category(notification, "x-metrova.alarm");
            notify_notification_set_hint(notification, "suppress-sound", g_variant_new_boolean(TRUE));
        }
        GError* error = nullptr;
        if (notify_notification_show(notification, &error))
            return;
        const std::string why = error ? error->message : "no reply from the notification server";
        foundation::logDebug("desktop notification not shown: " + why);
        // Every failure goes to the debug log, but only the first is reported at info level.
        if (!saidSilent) {
            saidSilent = true;
            foundation::logInfo("notifications: the desktop's notification server did not answer (" + why +
                                "); alarms are shown inside the application only");
        }
        if (error)
            g_error_free(error);
        // Drops our reference and the key, so the next show under this key creates a fresh
        // notification.
        g_object_unref(notification);
        shown.erase(key);
    }

    void close(const std::string& key) {
        auto it = shown.find(key);
        if (it == shown.end())
            return;
        GError* error = nullptr;
        // A notice the user already dismissed is gone from the server; its answer does not matter.
        notify_notification_close(it->second, &error);
        if (error)
            g_error_free(error);
        g_object_unref(it->second);
        shown.erase(it);
    }
};

LibnotifyNotifier::LibnotifyNotifier(std::string applicationName)
    : mServer(std::make_shared<Server>()),
      mQueue(std::make_unique<detail::SerialQueue>(detail::SerialQueue::AtEnd::DropPending)) {
    mServer->applicationName = std::move(applicationName);
}

LibnotifyNotifier::~LibnotifyNotifier() = default;

bool LibnotifyNotifier::sessionBusAvailable() {
    // A non-empty address is taken as a bus without being checked further.
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    struct stat st {};
    // For example, with XDG_RUNTIME_DIR=/run/user/1000 this needs /run/user/1000/bus to exist and
    // be a socket; a plain file there does not count.
    return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool LibnotifyNotifier::show(const std::string& key, const DesktopNotice& notice) {
    // Checked once per notifier, so a bus that appears later is not noticed.
    if (!mBusChecked) {
        mBusChecked = true;
        mBus = sessionBusAvailable();
    }
    if (!mBus)
        return false;
    mQueue->async([server = mServer, key, notice] { server->show(key, notice); });
    return true;
}

void LibnotifyNotifier::close(const std::string& key) {
    // mBus is still false before the first show, and then nothing can have been shown yet.
    if (mBus)
        mQueue->async([server = mServer, key] { server->close(key); });
}

} // namespace services
