#include "sources/Common/LocalNotificationManager.h"

#include "platform/foundation/SharedInstance.h"
#include "platform/services/LocalNotifications.h"

namespace {
foundation::SharedInstance<LocalNotificationManager> gShared{
    [] { return std::make_shared<LocalNotificationManager>(); }};

// The row an alarm belongs to: an integer under "notificationID" (a whole real number counts, as a
// property list may hold one); none for anything else.
std::optional<int> notificationID(const foundation::Dictionary& info) {
    const foundation::Value* id = info.find("notificationID");
    if (!id)
        return std::nullopt;
    if (id->kind() == foundation::Value::Kind::Integer ||
        (id->kind() == foundation::Value::Kind::Real && id->doubleValue() == double(id->intValue())))
        return id->intValue();
    return std::nullopt;
}
std::string rowIdentifier(int id) {
    return "notificationID-" + std::to_string(id);
}

} // namespace

std::shared_ptr<LocalNotificationManager> LocalNotificationManager::sharedInstance() {
    return gShared.get();
}

LocalNotificationManager::LocalNotificationManager(std::shared_ptr<services::LocalNotifications> service)
    : mService(std::move(service)) {}

services::LocalNotifications& LocalNotificationManager::service() const {
    // Without one of its own, the manager follows the application's service, which tests replace.
    return mService ? *mService : *services::LocalNotifications::shared();
}

void LocalNotificationManager::scheduleNotificationOn(foundation::Date fireDate, const std::string& text,
                                                      const std::string& action,
                                                      const std::optional<std::string>& sound,
                                                      const std::optional<std::string>& launchImage,
                                                      const foundation::Dictionary& info) {
    services::LocalNotification notification;
    // An alarm of a row is one per row: scheduling it again replaces the pending one (and its timer
    // with the systemd manager) instead of ringing twice.
    if (auto id = notificationID(info))
        notification.identifier = rowIdentifier(*id);
    notification.fireDate = fireDate;
    notification.body = text;
    notification.action = action;
    // A sound setting never made, or one whose file name was lost, leaves a folder and no name: the
    // usual sound rings instead of nothing.
    const bool named = sound && !sound->empty() && sound->back() != '/';
    notification.soundName = named ? *sound : services::LocalNotifications::kDefaultSoundName;
    notification.launchImage = launchImage.value_or("");
    mBadgeCount += 1;
    notification.badge = mBadgeCount;
    notification.userInfo = info;
    service().schedule(std::move(notification));
}

void LocalNotificationManager::removeNotificationWithID(int identifier) {
    auto& notifications = service();
    // The row's alarm that already rang goes off the desktop as well: it is stale once the row is
    // paused, reset, edited or dismissed.
    notifications.dismiss(rowIdentifier(identifier));
    for (const auto& pending : notifications.pending()) {
        const foundation::Value* id = pending.userInfo.find("notificationID");
        if (id && id->intValue() == identifier) {
            // A copy: cancelling removes the entry that holds the name.
            std::string name = pending.identifier;
            notifications.cancel(name);
            return;
        }
    }
}

void LocalNotificationManager::removeAllNotifications() {
    service().cancelAll();
}

void LocalNotificationManager::handleReceivedNotification(const services::LocalNotification&) {
    decreaseBadgeCountBy(1);
}

void LocalNotificationManager::clearBadgeCount() {
    mBadgeCount = 0;
    service().setBadgeNumber(mBadgeCount);
}

void LocalNotificationManager::decreaseBadgeCountBy(int n) {
    mBadgeCount -= n;
    if (mBadgeCount < 0)
        mBadgeCount = 0;
    service().setBadgeNumber(mBadgeCount);
}
