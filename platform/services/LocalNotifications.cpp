/*
 * Keeps the pending notifications in memory and rewrites the whole list to the file after each
 * change. A single run-loop timer is armed for the earliest pending instant; for a notification
 * with a systemd timer, that is the fire time minus kTakeBackLead. When the timer fires,
 * deliverDue first takes back imminent ones from the systemd manager. It then removes due
 * notifications one at a time, shows on the desktop and plays the sound of those that came due
 * after start(), and passes each to the handler. Any change to the pending list, to mHandedOver or
 * to the handler is followed by arm(), because all three decide when the timer fires.
 */
#include "platform/services/LocalNotifications.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sys/stat.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/foundation/Timer.h"
#include "platform/media/SoundPlayer.h"
#include "platform/services/UserTimers.h"

namespace services {

namespace {

// The factory behind the application's instance: the default file and the main run loop.
foundation::SharedInstance<LocalNotifications> gSharedNotifications{[] {
    return LocalNotifications::create(LocalNotifications::defaultFile(), foundation::RunLoop::mainShared());
}};

using foundation::Value;

std::string stringAt(const foundation::Dictionary& d, std::string_view key) {
    const Value* v = d.find(key);
    // A missing key or a value of another kind reads as empty, so an entry whose identifier is
    // stored as a number is skipped by fromDictionary.
    return v && v->kind() == Value::Kind::String ? v->stringValue() : std::string();
}

foundation::Dictionary toDictionary(const LocalNotification& n) {
    // Keys must match those fromDictionary reads; the sound name is stored under "sound".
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
    // Plain new, since the constructor is private and make_shared cannot reach it.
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
    return gSharedNotifications.get();
}

void LocalNotifications::setShared(std::shared_ptr<LocalNotifications> notifications) {
    gSharedNotifications.set(std::move(notifications));
}

std::string LocalNotifications::defaultFile() {
    return foundation::joinPath(foundation::Paths::library(), "local_notifications.plist");
}

void LocalNotifications::load() {
    auto root = foundation::readDictionaryFile(mFile);
    if (!root) {
        // A missing file is the normal first run and stays silent; only a file that exists but
        // cannot be read is logged.
        if (foundation::fileExists(mFile))
            foundation::logError("local notifications: " + mFile + " is unreadable; none are pending");
        return;
    }
    mBadgeNumber = (*root)["badgeNumber"].intValue();
    for (const Value& entry : (*root)["notifications"].arrayValue()) {
        auto n = fromDictionary(entry.dictionaryValue());
        // Of entries sharing an identifier, the first in the file wins and the later ones are
        // dropped.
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

double LocalNotifications::wallNow() const {
    auto loop = mLoop.lock();
    // 0 once the run loop is gone.
    return loop ? loop->clock().wallTime() : 0;
}

void LocalNotifications::setDelivery(Delivery delivery) {
    mDelivery = std::move(delivery);
    mHandedOver.clear();
    // Timers of an earlier run may be gone (a new login, a restart) or stale: all are handed anew.
    for (const auto& n : mPending)
        handOver(n);
    // The set of handed-over identifiers has changed, so the timer's instant may have moved.
    arm();
}

void LocalNotifications::start(Handler handler) {
    mHandler = std::move(handler);
    // Already-due notifications have fire dates at or before this, so deliverDue hands them to the
    // handler without a desktop notice or sound.
    mStartedAt = wallNow();
    // With a handler set, arm schedules anything already due with a delay of 0, that is, at the
    // next turn of the loop.
    arm();
}

void LocalNotifications::stop() {
    // Cleared before the hand-over so that handOver uses a lead of 0 and arm sets no timer.
    mHandler = nullptr;
    // What the running application had taken back to show itself goes to the systemd manager again.
    for (const auto& n : mPending)
        if (!mHandedOver.count(n.identifier))
            handOver(n);
    arm();
    // The application may end next: the manager has every alarm before it does.
    if (mDelivery.userTimers)
        mDelivery.userTimers->flush();
}

DesktopNotice LocalNotifications::noticeFor(const LocalNotification& notification) const {
    // Only the body is escaped: DesktopNotice takes the summary as plain text.
    return {mDelivery.title, escapeNotificationMarkup(notification.body)};
}

std::string LocalNotifications::soundFile(const std::string& soundName) const {
    // An empty defaultSound makes present play nothing in these cases.
    if (soundName.empty() || soundName == kDefaultSoundName || mDelivery.soundFolder.empty())
        return mDelivery.defaultSound;
    // A name from a settings file is outside input: one that climbs out of the folder is not followed.
    std::string relative = soundName;
    while (!relative.empty() && relative.front() == '/')
        relative.erase(relative.begin());
    const std::string padded = "/" + relative + "/";
    // Padding lets one search catch ".." in any position: "../a.wav" becomes "/../a.wav/" and
    // "a/../../b" holds "/../", and both fall back to the default; a leading "//a/b.wav" is first
    // stripped to "a/b.wav".
    if (relative.empty() || padded.find("/../") != std::string::npos)
        return mDelivery.defaultSound;
    const std::string path = foundation::joinPath(mDelivery.soundFolder, relative);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return mDelivery.defaultSound;
    return path;
}

void LocalNotifications::handOver(const LocalNotification& notification) {
    if (!mDelivery.userTimers)
        return;
    // What is already due is the application's to deliver (a timer for a past instant never fires),
    // and so is, while it runs, what comes due within the lead.
    const double lead = mHandler ? kTakeBackLead : 0.0;
    if (notification.fireDate.secondsSince1970 - lead <= wallNow())
        return;
    if (mDelivery.userTimers->hand(notification.identifier, notification.fireDate, noticeFor(notification),
                                   soundFile(notification.soundName)))
        mHandedOver.insert(notification.identifier);
}

void LocalNotifications::takeBack(const std::string& identifier) {
    // Only timers handed over in this run are cancelled.
    if (mHandedOver.erase(identifier) && mDelivery.userTimers)
        mDelivery.userTimers->cancel(identifier);
}

void LocalNotifications::takeBackImminent() {
    if (!mHandler)
        return;
    const double now = wallNow();
    for (const auto& n : mPending)
        if (n.fireDate.secondsSince1970 - kTakeBackLead <= now)
            takeBack(n.identifier);
}

void LocalNotifications::present(const LocalNotification& notification) {
    if (mDelivery.desktop) {
        // The identifier doubles as the desktop key, so a notice shown again under it replaces the
        // old one.
        if (mDelivery.desktop->show(notification.identifier, noticeFor(notification))) {
            mShown.insert(notification.identifier);
        } else if (!mSaidNoDesktop) {
            // Reported once per instance; the sound below is still played without a desktop.
            mSaidNoDesktop = true;
            foundation::logInfo("notifications: no desktop notification server (no session bus, or none "
                                "answers); alarms are shown inside the application only");
        }
    }
    // The sound is played whether or not the desktop showed the notice.
    const std::string sound = soundFile(notification.soundName);
    if (sound.empty())
        return;
    if (auto player = media::SoundPlayer::create(sound))
        player->play();
    else
        foundation::logDebug("notifications: cannot play " + foundation::quotedForMessage(sound));
}

std::string LocalNotifications::schedule(LocalNotification notification) {
    if (notification.identifier.empty()) {
        auto taken = [&](const std::string& id) {
            return std::any_of(mPending.begin(), mPending.end(),
                               [&](const auto& p) { return p.identifier == id; });
        };
        // The counter starts at 1 in each run, while loaded notifications keep their old names:
        // with "notification-1" already pending, this loop skips to "notification-2".
        do
            notification.identifier = "notification-" + std::to_string(mNextIdentifier++);
        while (taken(notification.identifier));
    }
    std::string identifier = notification.identifier;
    // Never two of one identifier: not in the list, not with the systemd manager, not on the desktop.
    cancel(identifier);
    mPending.push_back(std::move(notification));
    save();
    // handOver must come before arm, because whether the notification is handed over decides the
    // instant arm computes for it.
    handOver(mPending.back());
    arm();
    return identifier;
}

void LocalNotifications::setPendingBadge(const std::string& identifier, int badge) {
    auto it = std::find_if(mPending.begin(), mPending.end(),
                           [&](const auto& p) { return p.identifier == identifier; });
    // The badge does not affect timing, so there is no hand-over or re-arm, and nothing is written
    // when the value is unchanged.
    if (it == mPending.end() || it->badge == badge)
        return;
    it->badge = badge;
    save();
}

void LocalNotifications::dismiss(const std::string& identifier) {
    // Closes only notices this instance showed; unknown identifiers do nothing.
    if (mShown.erase(identifier) && mDelivery.desktop)
        mDelivery.desktop->close(identifier);
}

void LocalNotifications::cancel(const std::string& identifier) {
    // Dismissed even when the identifier is no longer pending, so a delivered notice is closed
    // too.
    dismiss(identifier);
    auto it = std::find_if(mPending.begin(), mPending.end(),
                           [&](const auto& p) { return p.identifier == identifier; });
    // Nothing is saved or re-armed when nothing was pending under the identifier.
    if (it == mPending.end())
        return;
    mPending.erase(it);
    if (mDelivery.userTimers)
        mDelivery.userTimers->cancel(identifier);
    mHandedOver.erase(identifier);
    save();
    arm();
}

void LocalNotifications::cancelAll() {
    // Shown identifiers are included so delivered notices close too; an identifier listed twice is
    // harmless, since the second cancel finds nothing.
    std::vector<std::string> identifiers(mShown.begin(), mShown.end());
    for (const auto& n : mPending)
        identifiers.push_back(n.identifier);
    for (const auto& identifier : identifiers)
        cancel(identifier);
    mPending.clear();
    save();
    arm();
}

void LocalNotifications::setBadgeNumber(int number) {
    if (number == mBadgeNumber)
        return;
    mBadgeNumber = number;
    save();
    if (mBadgeObserver) {
        // Called through a copy, so the observer may replace itself with setBadgeObserver during
        // the call.
        BadgeObserver observer = mBadgeObserver;
        observer(mBadgeNumber);
    }
}

void LocalNotifications::setBadgeObserver(BadgeObserver observer) {
    mBadgeObserver = std::move(observer);
    if (mBadgeObserver) {
        BadgeObserver now = mBadgeObserver;
        now(mBadgeNumber);
    }
}

void LocalNotifications::arm() {
    if (mTimer)
        mTimer->invalidate();
    mTimer = nullptr;
    auto loop = mLoop.lock();
    // Without a handler no timer is set: notifications then reach the user only through the
    // systemd manager.
    if (!mHandler || mPending.empty() || !loop)
        return;
    // Example: now = 100, A at 110 handed over, B at 111 not: A counts as 108 and B as 111, so the
    // timer fires after 8 seconds.
    double next = std::numeric_limits<double>::infinity();
    for (const auto& n : mPending) {
        double at = n.fireDate.secondsSince1970;
        // A notification with a systemd timer is taken back a little ahead of its instant.
        if (mHandedOver.count(n.identifier))
            at -= kTakeBackLead;
        next = std::min(next, at);
    }
    // A non-finite fire date would otherwise give an infinite delay; the timer fires at once
    // instead.
    if (!std::isfinite(next))
        next = loop->clock().wallTime();
    double delay = std::max(0.0, next - loop->clock().wallTime());
    // Weak, so a pending timer does not keep the instance alive.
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
        // Strict < keeps the earlier entry in the list when fire dates tie.
        if (it->fireDate.secondsSince1970 <= now &&
            (due == mPending.end() || it->fireDate.secondsSince1970 < due->fireDate.secondsSince1970))
            due = it;
    }
    if (due == mPending.end())
        return std::nullopt;
    LocalNotification notification = std::move(*due);
    mPending.erase(due);
    // Saved before the handler runs, so a notification already removed is not loaded again as
    // pending.
    save();
    return notification;
}

std::optional<LocalNotification> LocalNotifications::takeEarliestDue() {
    auto notification = removeEarliestDue();
    // Only re-armed when something was removed; no hand-over is cancelled and nothing is shown
    // here.
    if (notification)
        arm();
    return notification;
}

void LocalNotifications::deliverDue() {
    takeBackImminent();
    // One at a time: the handler may schedule or cancel, and a notification it cancels is not
    // delivered after all.
    while (mHandler) {
        auto notification = removeEarliestDue();
        if (!notification)
            break;
        // Cancels a systemd timer that takeBackImminent left, for instance one handed over after
        // it ran.
        takeBack(notification->identifier);
        // One that came due while the application was closed was shown by the systemd manager, or
        // could not be: either way the application now has it, as it opens.
        if (notification->fireDate.secondsSince1970 > mStartedAt)
            present(*notification);
        // Called through a copy, so the handler may replace or clear itself during the call.
        Handler handler = mHandler;
        handler(*notification);
    }
    // Re-armed after the loop, for what is still pending and for any the handler scheduled.
    arm();
}

} // namespace services
