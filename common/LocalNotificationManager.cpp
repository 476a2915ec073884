#include "common/LocalNotificationManager.h"

#include "platform/foundation/SharedInstance.h"
#include "platform/services/LocalNotifications.h"

#include <algorithm>
#include <utility>
#include <vector>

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
    const auto& pending = service().pending();
    auto replaced = std::find_if(pending.begin(), pending.end(), [&](const auto& p) {
        return !notification.identifier.empty() && p.identifier == notification.identifier;
    });
    if (replaced != pending.end()) {
        notification.badge = replaced->badge;
    } else {
        mBadgeCount += 1;
        notification.badge = mBadgeCount;
    }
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
            // Copies: cancelling removes the entry that holds them.
            const std::string name = pending.identifier;
            const int badge = pending.badge;
            notifications.cancel(name);
            uncount(badge);
            return;
        }
    }
}

void LocalNotificationManager::uncount(int badge) {
    mBadgeCount = std::max(0, mBadgeCount - 1);
    auto& notifications = service();
    // Copies of the names: changing a badge saves, never reorders, but the list is not ours to walk
    // while it changes.
    std::vector<std::pair<std::string, int>> later;
    for (const auto& pending : notifications.pending())
        if (pending.badge > badge)
            later.emplace_back(pending.identifier, pending.badge);
    for (const auto& [name, number] : later)
        notifications.setPendingBadge(name, number - 1);
}

void LocalNotificationManager::removeAllNotifications() {
    const int cancelled = int(service().pending().size());
    service().cancelAll();
    mBadgeCount = std::max(0, mBadgeCount - cancelled);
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
