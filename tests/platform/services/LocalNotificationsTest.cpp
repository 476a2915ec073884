#include <gtest/gtest.h>

#include "platform/foundation/PropertyList.h"
#include "platform/services/LocalNotifications.h"
#include "tests/support/TestSupport.h"

using namespace foundation;
using services::LocalNotification;
using services::LocalNotifications;

namespace {

struct LocalNotificationsTest : testing_support::AppEnvironmentTest {
    std::string file() const { return home() + "/pending.plist"; }
    std::shared_ptr<LocalNotifications> open() {
        return LocalNotifications::create(file(), RunLoop::mainShared());
    }
    double wallNow() const { return mClock->wallTime(); }
    LocalNotification at(double secondsFromNow, const std::string& body) {
        LocalNotification n;
        n.fireDate = Date{wallNow() + secondsFromNow};
        n.body = body;
        return n;
    }
    std::vector<std::string> delivered;
    LocalNotifications::Handler record() {
        return [this](const LocalNotification& n) { delivered.push_back(n.body); };
    }
};

TEST_F(LocalNotificationsTest, PendingOnesSurviveTheProcessWithEveryField) {
    LocalNotification full;
    full.identifier = "alarm-3";
    full.fireDate = Date{wallNow() + 90.5};
    full.body = "Timer done!";
    full.action = "More...";
    full.soundName = "/timer_alarm/bell.caf";
    full.launchImage = "launch";
    full.userInfo = {{"notificationID", 3}};
    full.badge = 2;
    {
        auto notifications = open();
        std::string first = notifications->schedule(at(10, "first"));
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(notifications->schedule(full), "alarm-3");
        notifications->schedule(at(5, "third"));
        notifications->setBadgeNumber(4);
    }
    auto reopened = open();
    ASSERT_EQ(reopened->pending().size(), 3u);
    EXPECT_EQ(reopened->pending()[0].body, "first");
    EXPECT_EQ(reopened->pending()[1], full);
    EXPECT_EQ(reopened->pending()[2].body, "third");
    EXPECT_EQ(reopened->badgeNumber(), 4);

    // Identifiers made up for the caller stay unique across processes.
    std::string another = reopened->schedule(at(1, "fourth"));
    EXPECT_NE(another, reopened->pending()[0].identifier);
    EXPECT_NE(another, reopened->pending()[2].identifier);

    reopened->cancel("alarm-3");
    reopened->cancel("no such one");
    EXPECT_EQ(open()->pending().size(), 3u);
    reopened->cancelAll();
    EXPECT_TRUE(open()->pending().empty());
}

TEST_F(LocalNotificationsTest, TheSameIdentifierReplacesThePendingOne) {
    auto notifications = open();
    auto a = at(10, "old");
    a.identifier = "x";
    notifications->schedule(a);
    a.body = "new";
    notifications->schedule(a);
    ASSERT_EQ(notifications->pending().size(), 1u);
    EXPECT_EQ(notifications->pending()[0].body, "new");
}

TEST_F(LocalNotificationsTest, DueOnesAreDeliveredOnTheRunLoopInFireOrder) {
    auto notifications = open();
    notifications->schedule(at(10, "ten"));
    notifications->schedule(at(5, "five-a"));
    notifications->schedule(at(5, "five-b"));
    notifications->start(record());

    loop().runFor(4.9);
    EXPECT_TRUE(delivered.empty());
    loop().runFor(0.2);
    EXPECT_EQ(delivered, (std::vector<std::string>{"five-a", "five-b"}));
    EXPECT_EQ(notifications->pending().size(), 1u);
    EXPECT_EQ(open()->pending().size(), 1u) << "a delivered notification is no longer pending on file";
    loop().runFor(10);
    EXPECT_EQ(delivered.back(), "ten");
    EXPECT_TRUE(notifications->pending().empty());
}

TEST_F(LocalNotificationsTest, OnesThatCameDueWhileNotRunningFireAtTheFirstTurn) {
    {
        auto before = open();
        before->schedule(at(-3600, "missed"));
        before->schedule(at(60, "later"));
    }
    auto notifications = open();
    notifications->start(record());
    EXPECT_TRUE(delivered.empty()) << "not from inside start()";
    loop().runOnce(0);
    EXPECT_EQ(delivered, (std::vector<std::string>{"missed"}));
}

TEST_F(LocalNotificationsTest, TheEarliestDueOneCanBeTakenBeforeStart) {
    {
        auto before = open();
        before->schedule(at(-60, "missed second"));
        before->schedule(at(-3600, "missed first"));
        before->schedule(at(60, "later"));
    }
    auto notifications = open();
    auto taken = notifications->takeEarliestDue();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->body, "missed first");
    EXPECT_EQ(open()->pending().size(), 2u) << "a taken notification is no longer pending on file";
    // The rest are delivered as usual; nothing is due once they are.
    notifications->start(record());
    loop().runOnce(0);
    EXPECT_EQ(delivered, (std::vector<std::string>{"missed second"}));
    EXPECT_FALSE(notifications->takeEarliestDue());
    EXPECT_EQ(notifications->pending().size(), 1u);
}

TEST_F(LocalNotificationsTest, TheHandlerMayCancelAndScheduleWhileBeingCalled) {
    auto notifications = open();
    notifications->schedule(at(1, "first"));
    auto second = at(1, "second");
    second.identifier = "second";
    notifications->schedule(second);
    notifications->start([&](const LocalNotification& n) {
        delivered.push_back(n.body);
        if (n.body == "first") {
            notifications->cancel("second");
            notifications->schedule(at(2, "rescheduled"));
        }
    });
    loop().runFor(5);
    EXPECT_EQ(delivered, (std::vector<std::string>{"first", "rescheduled"}));
}

TEST_F(LocalNotificationsTest, NothingIsDeliveredBeforeStartOrAfterStop) {
    auto notifications = open();
    notifications->schedule(at(1, "one"));
    loop().runFor(2);
    notifications->start(record());
    notifications->stop();
    loop().runFor(2);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(notifications->pending().size(), 1u);
}

TEST_F(LocalNotificationsTest, ACorruptFileReadsAsNonePending) {
    Dictionary good{{"identifier", "ok"}, {"fireDate", Date{1}}, {"body", "kept"}};
    const std::vector<std::pair<const char*, Data>> files = {
        {"empty", {}},
        {"garbage", Data{'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xff, 0x13}},
        {"array root", propertyListBinary(Array{good})},
        {"list of the wrong kind",
         propertyListBinary(Dictionary{{"notifications", "x"}, {"badgeNumber", "many"}})},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(writeFileAtomically(file(), bytes));
        auto notifications = open();
        EXPECT_TRUE(notifications->pending().empty());
        EXPECT_EQ(notifications->badgeNumber(), 0);
        notifications->schedule(at(1, "new"));
        EXPECT_EQ(open()->pending().size(), 1u) << "a new schedule writes a sound file";
    }

    // Entries that cannot be delivered are skipped, the rest kept.
    Array entries{good, Dictionary{{"identifier", "no date"}}, Dictionary{{"fireDate", Date{2}}},
                  "not an entry",
                  Dictionary{{"identifier", "ok"}, {"fireDate", Date{3}}, {"body", "duplicate"}}};
    ASSERT_TRUE(writePropertyList(file(), Dictionary{{"notifications", entries}}));
    auto notifications = open();
    ASSERT_EQ(notifications->pending().size(), 1u);
    EXPECT_EQ(notifications->pending()[0].body, "kept");
}

} // namespace
