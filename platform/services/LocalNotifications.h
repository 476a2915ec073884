#pragma once
// Local notifications: reminders the application schedules for a wall-clock time, and the number on
// the application's badge.
//
// Pending notifications are kept in a binary property-list file in the library folder, so they outlive the
// process; a missing or corrupt file reads as none pending. While the application runs, a
// notification that comes due is removed from the pending list and handed to the delivery handler
// on the run loop; one that came due while the application was not running is delivered at the
// first turn of the run loop after start(). Nothing shows them outside the application: this
// machine has no notification centre that the application relies on.
//
// All operations run on the run loop's thread (the main thread).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace foundation {
class RunLoop;
class Timer;
} // namespace foundation

namespace services {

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

    // From now on, due notifications go to handler (those already due at the next turn).
    void start(Handler handler);
    // Delivers nothing more; the pending ones stay pending.
    void stop();
    // Removes and returns the earliest of the pending notifications that are due (at launch: the one
    // that came due while the application was not running, which opens it); none when none is due.
    std::optional<LocalNotification> takeEarliestDue();

    // Returns the identifier. A notification with the identifier of a pending one replaces it.
    std::string schedule(LocalNotification notification);
    void cancel(const std::string& identifier);
    void cancelAll();
    // In the order they were scheduled.
    const std::vector<LocalNotification>& pending() const { return mPending; }

    int badgeNumber() const { return mBadgeNumber; }
    void setBadgeNumber(int number);

private:
    LocalNotifications(std::string file, std::shared_ptr<foundation::RunLoop> loop);
    void load();
    void save() const;
    void arm();
    void deliverDue();
    std::optional<LocalNotification> removeEarliestDue();

    std::string mFile;
    std::weak_ptr<foundation::RunLoop> mLoop;
    std::vector<LocalNotification> mPending;
    int mBadgeNumber = 0;
    std::uint64_t mNextIdentifier = 1;
    Handler mHandler;
    std::shared_ptr<foundation::Timer> mTimer;
};

} // namespace services
