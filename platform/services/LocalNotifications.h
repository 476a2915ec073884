#pragma once
// Local notifications: reminders the application schedules for a wall-clock time, and the number on
// the application's badge.
//
// Pending notifications are kept in a binary property-list file in the library folder, so they outlive the
// process; a missing or corrupt file reads as none pending. While the application runs, a
// notification that comes due is removed from the pending list and handed to the delivery handler
// on the run loop; one that came due while the application was not running is delivered at the
// first turn of the run loop after start().
//
// With a Delivery set (the application's window does that), a notification that comes due while the
// application runs is also shown on the desktop and its sound played; without a notification server
// the handler alone delivers it (said once on standard error). Each pending notification is also
// handed to the user's systemd manager, which shows it when the application is closed; shortly
// before its instant the running application takes it back and shows it itself, so it appears once.
// Fire dates are absolute instants: a change of the time zone never moves them.
//
// All operations run on the run loop's thread (the main thread).

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/services/DesktopNotifier.h"

namespace foundation {
class RunLoop;
class Timer;
} // namespace foundation

namespace services {

class UserTimers;

struct LocalNotification {
    // Unique among the pending ones; schedule() makes one up when empty.
    std::string identifier;
    // Wall time.
    foundation::Date fireDate;
    std::string body;
    // The title of the button that opens the application from the notification.
    std::string action;
    std::string soundName;
    std::string launchImage;
    foundation::Dictionary userInfo;
    // The badge number the application shows once the notification has fired.
    int badge = 0;
    bool operator==(const LocalNotification&) const = default;
};

class LocalNotifications : public std::enable_shared_from_this<LocalNotifications> {
public:
    using Handler = std::function<void(const LocalNotification&)>;
    // How notifications reach the user beside the handler. Every part may be absent.
    struct Delivery {
        std::shared_ptr<DesktopNotifier> desktop;
        std::shared_ptr<UserTimers> userTimers;
        // The summary of desktop notices (the application's name).
        std::string title;
        // Where sound names are looked up ("/timer_alarm/bell.wav" is a file below it), and the file
        // played for the default sound, a missing name or a file that is not there.
        std::string soundFolder;
        std::string defaultSound;
    };
    // How long before its instant the running application takes a notification back from the
    // systemd manager, so that the two never both show it.
    static constexpr double kTakeBackLead = 2.0;
    // The sound name that stands for the system's usual notification sound.
    static constexpr const char* kDefaultSoundName = "default";

    // Reads the pending notifications from file; delivers on loop once started.
    static std::shared_ptr<LocalNotifications> create(std::string file,
                                                      std::shared_ptr<foundation::RunLoop> loop);
    ~LocalNotifications();

    // The application's instance: its file in the library folder, the main run loop.
    static std::shared_ptr<LocalNotifications> shared();
    static void setShared(std::shared_ptr<LocalNotifications> notifications);
    static std::string defaultFile();

    // Also hands the pending notifications to the systemd manager when it has one.
    void setDelivery(Delivery delivery);

    // From now on, due notifications go to handler (those already due at the next turn, to the
    // handler only: they came due while the application was not running).
    void start(Handler handler);
    // Delivers nothing more; the pending ones stay pending, and with the systemd manager.
    void stop();
    // Removes and returns the earliest of the pending notifications that are due (at launch: the one
    // that came due while the application was not running, which opens it); none when none is due.
    std::optional<LocalNotification> takeEarliestDue();

    // Returns the identifier. A notification with the identifier of a pending one replaces it.
    // A desktop notice still shown for the identifier goes too.
    std::string schedule(LocalNotification notification);
    // Removes the pending notification, its systemd timer and its desktop notice.
    void cancel(const std::string& identifier);
    // Takes the desktop notice of a delivered notification off the desktop.
    void dismiss(const std::string& identifier);
    void cancelAll();
    // In the order they were scheduled.
    const std::vector<LocalNotification>& pending() const { return mPending; }
    // Changes the badge number a pending notification carries, in place (its order, its systemd
    // timer and its desktop notice stay as they are); nothing when none has the identifier.
    void setPendingBadge(const std::string& identifier, int badge);

    int badgeNumber() const { return mBadgeNumber; }
    void setBadgeNumber(int number);
    // Called with the badge number now and at each change (the window shows it in its title).
    using BadgeObserver = std::function<void(int)>;
    void setBadgeObserver(BadgeObserver observer);

    // The file played for a sound name: below the sound folder, or the default sound for an empty
    // name, the default name, a name that leaves the folder, or a file that is not there.
    std::string soundFile(const std::string& soundName) const;

private:
    LocalNotifications(std::string file, std::shared_ptr<foundation::RunLoop> loop);
    void load();
    void save() const;
    void arm();
    void deliverDue();
    std::optional<LocalNotification> removeEarliestDue();
    double wallNow() const;
    DesktopNotice noticeFor(const LocalNotification& notification) const;
    // Hands the notification to the systemd manager unless the running application shows it itself.
    void handOver(const LocalNotification& notification);
    void takeBack(const std::string& identifier);
    void takeBackImminent();
    // Shows the notification on the desktop and plays its sound.
    void present(const LocalNotification& notification);

    std::string mFile;
    std::weak_ptr<foundation::RunLoop> mLoop;
    std::vector<LocalNotification> mPending;
    int mBadgeNumber = 0;
    std::uint64_t mNextIdentifier = 1;
    Handler mHandler;
    std::shared_ptr<foundation::Timer> mTimer;
    Delivery mDelivery;
    // Identifiers that have a systemd timer of this run.
    std::set<std::string> mHandedOver;
    // Identifiers with a notice on the desktop.
    std::set<std::string> mShown;
    // Wall time of start(): what was due by then came due while the application was not running.
    double mStartedAt = 0;
    bool mSaidNoDesktop = false;
    BadgeObserver mBadgeObserver;
};

} // namespace services
