#include "sources/Common/LocalNotificationManager.h"

#include "platform/foundation/SharedInstance.h"
#include "platform/services/LocalNotifications.h"

namespace {
foundation::SharedInstance<LocalNotificationManager> gShared{
    [] { return std::make_shared<LocalNotificationManager>(); }};
}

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
    notification.fireDate = fireDate;
    notification.body = text;
    notification.action = action;
    notification.soundName = sound.value_or(services::LocalNotifications::kDefaultSoundName);
    notification.launchImage = launchImage.value_or("");
    mBadgeCount += 1;
    notification.badge = mBadgeCount;
    notification.userInfo = info;
    service().schedule(std::move(notification));
}

void LocalNotificationManager::removeNotificationWithID(int identifier) {
    auto& notifications = service();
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
