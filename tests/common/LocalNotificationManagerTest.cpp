/*
 * Exercises LocalNotificationManager on top of a LocalNotifications service that keeps its pending
 * list in a plist under the test home and runs on the main run loop. Tests schedule through the
 * manager and then inspect the service directly: its pending list, badge number and deliveries.
 * Together they cover badge numbering, replacement and removal by notificationID, the default
 * sound, fire times across time zones, and the counter falling as notifications arrive. Deliveries
 * happen only after service->start has a handler and the loop runs. The last test checks that
 * resetting shared instances yields fresh ones.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/foundation/SharedInstance.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioSession.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/RatingReminder.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Application.h"
#include "common/LocalNotificationManager.h"
#include "tests/support/FakeNotificationBackends.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TestSupport.h"

using namespace foundation;

namespace {

struct LocalNotificationManagerTest : testing_support::AppEnvironmentTest {
    std::shared_ptr<services::LocalNotifications> service;
    std::unique_ptr<LocalNotificationManager> manager;
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        // The manager gets this same service, so whatever it schedules shows up in
        // service->pending() for the assertions.
        service = services::LocalNotifications::create(home() + "/pending.plist", RunLoop::mainShared());
        manager = std::make_unique<LocalNotificationManager>(service);
    }
    // The notification fires in seconds after the fake clock's wall time; the notificationID in
    // userInfo is the row id that replacement and removal go by.
    void schedule(int id, double in = 60, std::optional<std::string> sound = std::nullopt) {
        manager->scheduleNotificationOn(Date{mClock->wallTime() + in}, "Timer done!", "More...", sound,
                                        std::nullopt, {{"notificationID", id}});
    }
    std::vector<int> pendingBadges() const {
        std::vector<int> out;
        for (const auto& n : service->pending())
            out.push_back(n.badge);
        return out;
    }
};

// Each new notification takes the counter plus one as its badge, so three in a row carry 1, 2 and
// 3; clearing sets the shown badge to 0 and restarts the numbering at 1.
TEST_F(LocalNotificationManagerTest, EachScheduledNotificationCarriesTheNextBadgeNumber) {
    schedule(0);
    schedule(1);
    schedule(2);
    EXPECT_EQ(pendingBadges(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(manager->badgeCount(), 3);

    manager->clearBadgeCount();
    EXPECT_EQ(service->badgeNumber(), 0);
    schedule(3);
    EXPECT_EQ(service->pending().back().badge, 1);
}

TEST_F(LocalNotificationManagerTest, TheCounterNeverGoesBelowZero) {
    schedule(0);
    schedule(1);
    service->setBadgeNumber(7);
    // Two scheduled notifications make the counter 2; lowering it by 5 stops at 0, and the shown
    // badge is set to the counter, replacing the 7.
    manager->decreaseBadgeCountBy(5);
    EXPECT_EQ(manager->badgeCount(), 0);
    EXPECT_EQ(service->badgeNumber(), 0);

    manager->setBadgeCount(4);
    EXPECT_EQ(service->badgeNumber(), 0) << "the setter leaves the badge alone";
    // 4 − 1 = 3 is then written to the badge, so lowering pushes the counter out while setting it
    // does not.
    manager->decreaseBadgeCountBy(1);
    EXPECT_EQ(service->badgeNumber(), 3);
}

TEST_F(LocalNotificationManagerTest, ARowHasOneAlarmAndRemovingByIdCancelsIt) {
    // A notification with no notificationID is never matched by removal by id.
    manager->scheduleNotificationOn(Date{mClock->wallTime() + 5}, "no info", "", std::nullopt, std::nullopt,
                                    {});
    schedule(4, 10);
    schedule(4, 20);
    schedule(5, 30);
    // The second alarm of row 4 replaced the first: a row never rings twice.
    ASSERT_EQ(service->pending().size(), 3u);
    EXPECT_EQ(service->pending()[1].fireDate.secondsSince1970, mClock->wallTime() + 20);
    manager->removeNotificationWithID(4);
    ASSERT_EQ(service->pending().size(), 2u);
    EXPECT_EQ(service->pending()[0].body, "no info");
    EXPECT_EQ(service->pending()[1].userInfo["notificationID"].intValue(), 5);
    // Removing an id that has no entry changes nothing.
    manager->removeNotificationWithID(9);
    EXPECT_EQ(service->pending().size(), 2u);

    // Entries of an earlier run (identifiers of their own) that share an id: the first one goes.
    for (double in : {40.0, 50.0}) {
        services::LocalNotification old;
        old.fireDate = Date{mClock->wallTime() + in};
        old.userInfo = {{"notificationID", 6}};
        service->schedule(old);
    }
    // These two entries went straight to the service, without the identifiers the manager gives;
    // with both sharing id 6, removal takes only the first, the one at +40.
    manager->removeNotificationWithID(6);
    ASSERT_EQ(service->pending().size(), 3u);
    EXPECT_EQ(service->pending()[2].fireDate.secondsSince1970, mClock->wallTime() + 50);
    manager->removeAllNotifications();
    EXPECT_TRUE(service->pending().empty());
}

TEST_F(LocalNotificationManagerTest, RemovingARowsAlarmTakesItsRungNoticeOffTheDesktop) {
    auto desktop = std::make_shared<testing_support::FakeDesktopNotifier>();
    services::LocalNotifications::Delivery delivery;
    delivery.desktop = desktop;
    service->setDelivery(delivery);
    service->start([](const services::LocalNotification&) {});
    // Both fire at +1, so running the loop for 2 seconds shows both notices on the fake desktop.
    schedule(3, 1);
    schedule(4, 1);
    loop().runFor(2);
    ASSERT_EQ(desktop->shown.size(), 2u);
    manager->removeNotificationWithID(3);
    // The notice is closed under the identifier built from its id, and the other notice stays
    // shown.
    EXPECT_EQ(desktop->closed, std::vector<std::string>{"notificationID-3"});
    EXPECT_EQ(desktop->shown.size(), 1u);
}

TEST_F(LocalNotificationManagerTest, AMissingSoundMeansTheUsualOne) {
    // No sound, an empty name and a folder path ending in a slash all fall back to the default
    // name; only a path with a file name is kept.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {std::nullopt, services::LocalNotifications::kDefaultSoundName},
        {"", services::LocalNotifications::kDefaultSoundName},
        // A sound setting with no file name.
        {"/timer_alarm/", services::LocalNotifications::kDefaultSoundName},
        {"/timer_alarm/bell.caf", "/timer_alarm/bell.caf"},
    };
    int id = 0;
    for (const auto& [sound, expected] : cases) {
        schedule(id++, 60, sound);
        EXPECT_EQ(service->pending().back().soundName, expected) << sound.value_or("(none)");
    }
}

TEST_F(LocalNotificationManagerTest, AChangeOfTimeZoneDoesNotMoveAnAlarm) {
    const double fire = mClock->wallTime() + 3600;
    {
        // The alarm is scheduled while one zone is in force and checked under another. Its fire
        // date is stored in seconds since 1970, so it stays at fire and rings between 3599.9 and
        // 3600.1 seconds later.
        testing_support::ScopedTimeZone tz("America/Los_Angeles");
        schedule(2, 3600);
    }
    std::vector<int> delivered;
    service->start([&](const services::LocalNotification& n) {
        delivered.push_back(n.userInfo["notificationID"].intValue());
    });
    testing_support::ScopedTimeZone tz("Australia/Sydney");
    EXPECT_EQ(service->pending().at(0).fireDate.secondsSince1970, fire);
    loop().runFor(3599.9);
    EXPECT_TRUE(delivered.empty());
    loop().runFor(0.2);
    EXPECT_EQ(delivered, std::vector<int>{2});
}

TEST_F(LocalNotificationManagerTest, ADeliveredNotificationLowersTheCounter) {
    schedule(0, 1);
    schedule(1, 2);
    // Passing each delivered notification to the manager lowers the counter by one; the first
    // fires at 1 second and the second at 2.
    service->start([&](const services::LocalNotification& n) { manager->handleReceivedNotification(n); });
    loop().runFor(1.5);
    EXPECT_EQ(manager->badgeCount(), 1);
    loop().runFor(1);
    EXPECT_EQ(manager->badgeCount(), 0);
    EXPECT_EQ(service->badgeNumber(), 0);
}

TEST_F(LocalNotificationManagerTest, AnAlarmScheduledAgainOrCancelledCountsOnce) {
    // Three rows running, saved twice as the application goes to the background twice: once the way
    // a row saves (its old alarm removed, then scheduled), once by plain replacement.
    for (int row = 0; row < 3; ++row)
        schedule(row, 10 + row);
    for (int row = 0; row < 3; ++row) {
        manager->removeNotificationWithID(row);
        schedule(row, 20 + row);
    }
    for (int row = 0; row < 3; ++row)
        schedule(row, 30 + row);
    // Each row was scheduled three times, yet the badges remain 1, 2, 3 and the counter 3 rather
    // than 9.
    std::vector<int> badges = pendingBadges();
    std::sort(badges.begin(), badges.end());
    EXPECT_EQ(badges, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(manager->badgeCount(), 3);

    // A row paused: its alarm goes, and the numbers after it close up.
    manager->removeNotificationWithID(0);
    // Removing row 0 renumbers the two left to 1 and 2 in some order, lowers the counter to 2 and
    // leaves the shown badge at 0.
    badges = pendingBadges();
    std::sort(badges.begin(), badges.end());
    EXPECT_EQ(badges, (std::vector<int>{1, 2}));
    EXPECT_EQ(manager->badgeCount(), 2);
    EXPECT_EQ(service->badgeNumber(), 0) << "cancelling leaves the badge shown as it is";

    // The two that ring while the application runs leave nothing on the badge.
    service->start([&](const services::LocalNotification& n) { manager->handleReceivedNotification(n); });
    // Rows 1 and 2 last fire at +31 and +32, within the 40 seconds, and each delivery takes one
    // off the counter.
    loop().runFor(40);
    EXPECT_EQ(manager->badgeCount(), 0);
    EXPECT_EQ(service->badgeNumber(), 0);

    schedule(5);
    schedule(6);
    // Removing all resets the counter, so the next notification is numbered 1 again.
    manager->removeAllNotifications();
    EXPECT_EQ(manager->badgeCount(), 0);
    schedule(7);
    EXPECT_EQ(service->pending().back().badge, 1);
}

} // namespace

// Every shared instance of the layer and of the application, the manager's among them, starts again
// from a fresh one after the one reset that tests call between runs.
TEST_F(LocalNotificationManagerTest, EverySharedInstanceIsFreshAfterTheOneReset) {
    // The counter is set to 4 so that the fresh instance after the reset can be told apart by its
    // 0.
    const auto manager = LocalNotificationManager::sharedInstance();
    manager->setBadgeCount(4);
    const auto notifications = services::LocalNotifications::shared();
    const auto analytics = services::UsageAnalytics::shared();
    const auto rating = services::RatingReminder::shared();
    // The application and audio session are moved out of their first states, and a default is
    // written to the current home's file, so the reset can be seen to undo each.
    ASSERT_TRUE(ui::Application::shared().launch({}, true));
    ASSERT_EQ(ui::Application::shared().state(), ui::ApplicationState::Background);
    std::string error;
    ASSERT_TRUE(media::AudioSession::shared().setActive(true, error));
    UserDefaults::standard().setObject("used", Value(true));
    // Before the reset, asking again returns the same instances.
    EXPECT_EQ(LocalNotificationManager::sharedInstance(), manager);
    EXPECT_EQ(services::LocalNotifications::shared(), notifications);

    foundation::resetSharedInstances();
    EXPECT_NE(LocalNotificationManager::sharedInstance(), manager);
    EXPECT_EQ(LocalNotificationManager::sharedInstance()->badgeCount(), 0);
    EXPECT_NE(services::LocalNotifications::shared(), notifications);
    EXPECT_NE(services::UsageAnalytics::shared(), analytics);
    EXPECT_NE(services::RatingReminder::shared(), rating);
    // The application and the audio session are reached by reference: a fresh one has its first state.
    EXPECT_EQ(ui::Application::shared().state(), ui::ApplicationState::Inactive);
    EXPECT_FALSE(media::AudioSession::shared().isActive());
    // The standard defaults are read again from the file of the home folder in force.
    const std::string oldHome = home();
    // Pointing home at an empty folder shows that the defaults are read anew: the value written
    // before the reset is gone.
    testing_support::TempDir otherHome;
    Paths::setHomeOverride(otherHome.path());
    EXPECT_FALSE(UserDefaults::standard().boolForKey("used"));
    Paths::setHomeOverride(oldHome);
    // Home is restored and the shared instances are reset once more, so the defaults that follow
    // are those of the original home.
    foundation::resetSharedInstances();
}
