#pragma once
// The one place where the application schedules and cancels local notifications, and the counter
// behind the number on its badge. The counter lives in memory only: it starts at 0 at every launch.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace services {
class LocalNotifications;
struct LocalNotification;
} // namespace services

class LocalNotificationManager {
public:
    // The process's instance, over the application's notification service; made on first use.
    static std::shared_ptr<LocalNotificationManager> sharedInstance();
    // An instance over the given service (tests); a null service means the application's one.
    explicit LocalNotificationManager(std::shared_ptr<services::LocalNotifications> service = nullptr);

    // Schedules one notification; each raises the badge counter by one and carries the new count.
    // One whose info holds an integer "notificationID" replaces a pending one of the same value, and
    // then takes its number instead: a row has one alarm, counted once.
    // A missing sound, or one that names a folder but no file, means the usual notification sound.
    // The fire date is an instant: a change of the time zone does not move it.
    void scheduleNotificationOn(foundation::Date fireDate, const std::string& text, const std::string& action,
                                const std::optional<std::string>& sound,
                                const std::optional<std::string>& launchImage,
                                const foundation::Dictionary& info);
    // Cancels the first pending notification, in scheduling order, whose user info holds
    // "notificationID" with this value, and takes that row's delivered notice off the desktop. An
    // alarm cancelled so no longer counts: the counter goes down by one (the badge shown stays as it
    // is) and the alarms numbered after it move up one.
    void removeNotificationWithID(int identifier);
    // Cancels every pending notification; the counter goes down by as many.
    void removeAllNotifications();
    // Any notification delivered while the application runs lowers the counter by one.
    void handleReceivedNotification(const services::LocalNotification& notification);
    void clearBadgeCount();
    // Never below zero.
    void decreaseBadgeCountBy(int n);

    int badgeCount() const { return mBadgeCount; }
    // Leaves the application's badge as it is.
    void setBadgeCount(int count) { mBadgeCount = count; }

private:
    services::LocalNotifications& service() const;
    // The counting side of cancelling a pending notification that carried this badge number.
    void uncount(int badge);

    std::shared_ptr<services::LocalNotifications> mService;
    int mBadgeCount = 0;
};
