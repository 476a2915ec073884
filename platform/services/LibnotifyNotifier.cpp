#include "platform/services/LibnotifyNotifier.h"

#include <libnotify/notify.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/foundation/Log.h"

namespace services {

LibnotifyNotifier::LibnotifyNotifier(std::string applicationName)
    : mApplicationName(std::move(applicationName)) {}

LibnotifyNotifier::~LibnotifyNotifier() {
    // The notices stay on the desktop after the application ends: an alarm the user has not seen yet
    // must not vanish with the window.
    for (auto& [key, notification] : mShown)
        g_object_unref(notification);
}

bool LibnotifyNotifier::sessionBusAvailable() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return false;
    struct stat st {};
    return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool LibnotifyNotifier::ready() {
    if (!mTried) {
        mTried = true;
        mReady = sessionBusAvailable() && notify_init(mApplicationName.c_str());
    }
    return mReady;
}

bool LibnotifyNotifier::show(const std::string& key, const DesktopNotice& notice) {
    if (!ready())
        return false;
    NotifyNotification*& notification = mShown[key];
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
        return true;
    foundation::logDebug(std::string("desktop notification not shown: ") +
                         (error ? error->message : "no reply from the notification server"));
    if (error)
        g_error_free(error);
    g_object_unref(notification);
    mShown.erase(key);
    return false;
}

void LibnotifyNotifier::close(const std::string& key) {
    auto it = mShown.find(key);
    if (it == mShown.end())
        return;
    GError* error = nullptr;
    // A notice the user already dismissed is gone from the server; its answer does not matter.
    notify_notification_close(it->second, &error);
    if (error)
        g_error_free(error);
    g_object_unref(it->second);
    mShown.erase(it);
}

} // namespace services
