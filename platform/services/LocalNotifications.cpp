#include "platform/services/LocalNotifications.h"

#include <algorithm>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/foundation/Timer.h"

namespace services {

namespace {

foundation::SharedInstance<LocalNotifications> gShared{[] {
    return LocalNotifications::create(LocalNotifications::defaultFile(), foundation::RunLoop::mainShared());
}};

using foundation::Value;

std::string stringAt(const foundation::Dictionary& d, std::string_view key) {
    const Value* v = d.find(key);
    return v && v->kind() == Value::Kind::String ? v->stringValue() : std::string();
}

foundation::Dictionary toDictionary(const LocalNotification& n) {
    return {{"identifier", n.identifier}, {"fireDate", n.fireDate}, {"body", n.body},
            {"action", n.action},         {"sound", n.soundName},   {"launchImage", n.launchImage},
            {"userInfo", n.userInfo},     {"badge", n.badge}};
}

// An entry without an identifier or a fire date cannot be delivered or cancelled: it is skipped.
std::optional<LocalNotification> fromDictionary(const foundation::Dictionary& d) {
    const Value* fireDate = d.find("fireDate");
    LocalNotification n;
    n.identifier = stringAt(d, "identifier");
    if (n.identifier.empty() || !fireDate || fireDate->kind() != Value::Kind::Date)
        return std::nullopt;
    n.fireDate = fireDate->dateValue();
    n.body = stringAt(d, "body");
    n.action = stringAt(d, "action");
    n.soundName = stringAt(d, "sound");
    n.launchImage = stringAt(d, "launchImage");
    n.userInfo = d["userInfo"].dictionaryValue();
    n.badge = d["badge"].intValue();
    return n;
}

} // namespace

std::shared_ptr<LocalNotifications> LocalNotifications::create(std::string file,
                                                               std::shared_ptr<foundation::RunLoop> loop) {
    return std::shared_ptr<LocalNotifications>(new LocalNotifications(std::move(file), std::move(loop)));
}

LocalNotifications::LocalNotifications(std::string file, std::shared_ptr<foundation::RunLoop> loop)
    : mFile(std::move(file)), mLoop(loop) {
    load();
}

LocalNotifications::~LocalNotifications() {
    if (mTimer)
        mTimer->invalidate();
}

std::shared_ptr<LocalNotifications> LocalNotifications::shared() {
    return gShared.get();
}

void LocalNotifications::setShared(std::shared_ptr<LocalNotifications> notifications) {
    gShared.set(std::move(notifications));
}

std::string LocalNotifications::defaultFile() {
    return foundation::joinPath(foundation::Paths::library(), "local_notifications.plist");
}

void LocalNotifications::load() {
    auto root = foundation::readDictionaryFile(mFile);
    if (!root) {
        if (foundation::fileExists(mFile))
            foundation::logError("local notifications: " + mFile + " is unreadable; none are pending");
        return;
    }
    mBadgeNumber = (*root)["badgeNumber"].intValue();
    for (const Value& entry : (*root)["notifications"].arrayValue()) {
        auto n = fromDictionary(entry.dictionaryValue());
        bool known = n && std::any_of(mPending.begin(), mPending.end(),
                                      [&](const auto& p) { return p.identifier == n->identifier; });
        if (n && !known)
            mPending.push_back(std::move(*n));
    }
}

void LocalNotifications::save() const {
    foundation::Array entries;
    for (const auto& n : mPending)
        entries.push_back(toDictionary(n));
    foundation::Dictionary root{{"badgeNumber", mBadgeNumber}, {"notifications", std::move(entries)}};
    // Binary, as XML keeps fire dates to the whole second only.
    if (!foundation::writeFileAtomically(mFile, foundation::propertyListBinary(root)))
        foundation::logError("local notifications: cannot write " + mFile);
}

void LocalNotifications::start(Handler handler) {
    mHandler = std::move(handler);
    arm();
}

void LocalNotifications::stop() {
    mHandler = nullptr;
    arm();
}

std::string LocalNotifications::schedule(LocalNotification notification) {
    if (notification.identifier.empty()) {
        auto taken = [&](const std::string& id) {
            return std::any_of(mPending.begin(), mPending.end(),
                               [&](const auto& p) { return p.identifier == id; });
        };
        do
            notification.identifier = "notification-" + std::to_string(mNextIdentifier++);
        while (taken(notification.identifier));
    }
    auto same = std::find_if(mPending.begin(), mPending.end(),
                             [&](const auto& p) { return p.identifier == notification.identifier; });
    if (same != mPending.end())
        mPending.erase(same);
    std::string identifier = notification.identifier;
    mPending.push_back(std::move(notification));
    save();
    arm();
    return identifier;
}

void LocalNotifications::cancel(const std::string& identifier) {
    auto it = std::find_if(mPending.begin(), mPending.end(),
                           [&](const auto& p) { return p.identifier == identifier; });
    if (it == mPending.end())
        return;
    mPending.erase(it);
    save();
    arm();
}

void LocalNotifications::cancelAll() {
    mPending.clear();
    save();
    arm();
}

void LocalNotifications::setBadgeNumber(int number) {
    if (number == mBadgeNumber)
        return;
    mBadgeNumber = number;
    save();
}

void LocalNotifications::arm() {
    if (mTimer)
        mTimer->invalidate();
    mTimer = nullptr;
    auto loop = mLoop.lock();
    if (!mHandler || mPending.empty() || !loop)
        return;
    auto earliest = std::min_element(mPending.begin(), mPending.end(), [](const auto& a, const auto& b) {
        return a.fireDate.secondsSince1970 < b.fireDate.secondsSince1970;
    });
    double delay = std::max(0.0, earliest->fireDate.secondsSince1970 - loop->clock().wallTime());
    std::weak_ptr<LocalNotifications> weak = weak_from_this();
    mTimer = foundation::Timer::scheduled(
        delay, false,
        [weak] {
            if (auto self = weak.lock())
                self->deliverDue();
        },
        loop.get());
}

std::optional<LocalNotification> LocalNotifications::removeEarliestDue() {
    auto loop = mLoop.lock();
    if (!loop)
        return std::nullopt;
    double now = loop->clock().wallTime();
    // Earliest first; ties in scheduling order.
    auto due = mPending.end();
    for (auto it = mPending.begin(); it != mPending.end(); ++it) {
        if (it->fireDate.secondsSince1970 <= now &&
            (due == mPending.end() || it->fireDate.secondsSince1970 < due->fireDate.secondsSince1970))
            due = it;
    }
    if (due == mPending.end())
        return std::nullopt;
    LocalNotification notification = std::move(*due);
    mPending.erase(due);
    save();
    return notification;
}

std::optional<LocalNotification> LocalNotifications::takeEarliestDue() {
    auto notification = removeEarliestDue();
    if (notification)
        arm();
    return notification;
}

void LocalNotifications::deliverDue() {
    // One at a time: the handler may schedule or cancel, and a notification it cancels is not
    // delivered after all.
    while (mHandler) {
        auto notification = removeEarliestDue();
        if (!notification)
            break;
        Handler handler = mHandler;
        handler(*notification);
    }
    arm();
}

} // namespace services
