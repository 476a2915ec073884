/*
 * Tests a store of pending local notifications kept in a property-list file under the test's home,
 * on a virtual clock. Each open() builds a new store from that file, so opening again is how a
 * test sees what was written. Due notifications reach the handler given to start() on run-loop
 * turns, never before start or after stop. The second fixture adds a delivery setup with a fake
 * desktop notifier, a fake command runner that keeps the systemd timers handed over by name, and a
 * fake sound output. It checks what reaches each of them as alarms are scheduled, taken back,
 * delivered and cancelled.
 */
#include <gtest/gtest.h>

#include "platform/foundation/PropertyList.h"
#include "platform/media/SoundPlayer.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/UserTimers.h"
#include "tests/support/FakeNotificationBackends.h"
#include "tests/support/FakeSoundOutput.h"
#include "tests/support/ScopedTimeZone.h"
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
    // The fire date is relative to the virtual clock's wall time; a negative offset puts it in the
    // past.
    LocalNotification at(double secondsFromNow, const std::string& body) {
        LocalNotification n;
        n.fireDate = Date{wallNow() + secondsFromNow};
        n.body = body;
        return n;
    }
    std::vector<std::string> delivered;
    // Keeps each delivered body so the order of delivery can be compared.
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
        // No identifier was given, so the store makes one up.
        EXPECT_FALSE(first.empty());
        EXPECT_EQ(notifications->schedule(full), "alarm-3");
        notifications->schedule(at(5, "third"));
        notifications->setBadgeNumber(4);
    }
    auto reopened = open();
    // Pending ones keep the order they were scheduled in, not fire order: third, due at 5 s, is
    // last.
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
    // Four were pending after fourth; cancelling alarm-3 leaves three, and an unknown identifier
    // changes nothing, as a fresh open of the file shows.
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
    // Scheduling the same identifier twice leaves one, holding the second body.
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
    // 4.9 s plus 0.2 s crosses the 5 s mark: both five-second ones fire in the order they were
    // scheduled, and ten does not.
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
    // Only this first turn delivers the one an hour overdue; later, due in a minute, waits.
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
    // The earliest fire date is taken, not the first scheduled: -3600 s comes before -60 s.
    auto taken = notifications->takeEarliestDue();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->body, "missed first");
    EXPECT_EQ(open()->pending().size(), 2u) << "a taken notification is no longer pending on file";
    // The rest are delivered as usual; nothing is due once they are.
    notifications->start(record());
    loop().runOnce(0);
    EXPECT_EQ(delivered, (std::vector<std::string>{"missed second"}));
    // missed second was delivered and removed, leaving only later, which is not due.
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
            // Cancelled from inside the handler although due at the same second; the rescheduled
            // one, 2 s after this call, fires within the 5 s run.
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
    // Stopping right after start means the overdue one is never delivered and stays pending.
    notifications->stop();
    loop().runFor(2);
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(notifications->pending().size(), 1u);
}

TEST_F(LocalNotificationsTest, ACorruptFileReadsAsNonePending) {
    Dictionary good{{"identifier", "ok"}, {"fireDate", Date{1}}, {"body", "kept"}};
    // Each file must read as none pending with badge 0, and the store must still accept and write
    // a new schedule afterwards.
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
    // Only the first entry is usable: the dateless entry, the entry with only a date, the bare
    // string and the later entry reusing identifier ok are all dropped, so the earlier duplicate
    // wins.
    ASSERT_TRUE(writePropertyList(file(), Dictionary{{"notifications", entries}}));
    auto notifications = open();
    ASSERT_EQ(notifications->pending().size(), 1u);
    EXPECT_EQ(notifications->pending()[0].body, "kept");
}

} // namespace

// --- delivery to the desktop and to the systemd manager, on fakes -----------------------------------

namespace {

struct LocalNotificationsDeliveryTest : LocalNotificationsTest {
    std::shared_ptr<testing_support::FakeDesktopNotifier> desktop =
        std::make_shared<testing_support::FakeDesktopNotifier>();
    std::shared_ptr<testing_support::FakeCommandRunner> runner =
        std::make_shared<testing_support::FakeCommandRunner>();
    std::shared_ptr<testing_support::FakeSoundOutput> sound =
        std::make_shared<testing_support::FakeSoundOutput>();

    // Routes playback to the fake sound output and puts two small files in the sound folder, so
    // sound names can resolve to files that exist.
    void SetUp() override {
        LocalNotificationsTest::SetUp();
        media::soundOutputFacility().chooseBackend(sound);
        createFolder(sounds() + "/timer_alarm");
        writeFileAtomically(sounds() + "/timer_alarm/bell.wav", Data{'R', 'I', 'F', 'F'});
        writeFileAtomically(sounds() + "/default.wav", Data{'R', 'I', 'F', 'F'});
    }
    void TearDown() override {
        // Sets no sound output again, so later tests don't play into this fixture's fake.
        media::soundOutputFacility().choose(nullptr);
        LocalNotificationsTest::TearDown();
    }
    std::string sounds() const { return home() + "/bundle"; }
    std::shared_ptr<LocalNotifications> openDelivering() {
        auto notifications = open();
        LocalNotifications::Delivery delivery;
        delivery.desktop = desktop;
        // Timers are named with this prefix plus the notification's identifier, as the checks on
        // metrova-alarm-timer-1 show.
        delivery.userTimers =
            std::make_shared<services::UserTimers>(runner, "metrova-alarm-", "/usr/bin/notify-send");
        delivery.title = "Metrova";
        delivery.soundFolder = sounds();
        delivery.defaultSound = sounds() + "/default.wav";
        notifications->setDelivery(delivery);
        return notifications;
    }
    LocalNotification alarm(const std::string& identifier, double secondsFromNow, const std::string& body,
                            const std::string& sound = "") {
        auto n = at(secondsFromNow, body);
        n.identifier = identifier;
        n.soundName = sound;
        return n;
    }
    // Paths the fake sound output was asked to play, in order.
    std::vector<std::string> playedSounds() const {
        std::vector<std::string> paths;
        for (const auto& p : sound->played())
            paths.push_back(p.path);
        return paths;
    }
};

TEST_F(LocalNotificationsDeliveryTest, EachIdentifierHasOnePendingAlarmOneTimerAndOneNotice) {
    auto notifications = openDelivering();
    notifications->schedule(alarm("timer-1", 60, "first"));
    notifications->schedule(alarm("timer-2", 90, "other"));
    notifications->schedule(alarm("timer-1", 120, "again"));
    // Rescheduling timer-1 replaces it and moves it after timer-2, so again is the second entry.
    ASSERT_EQ(notifications->pending().size(), 2u);
    EXPECT_EQ(notifications->pending()[1].body, "again");
    ASSERT_EQ(runner->timers.size(), 2u);
    // Argument 5 of the handed-over timer is its calendar time: 120 s after the virtual clock's
    // current time, written in UTC.
    EXPECT_EQ(runner->timers.at("metrova-alarm-timer-1").at(5), "--on-calendar=2026-01-01 00:02:00 UTC");

    notifications->cancel("timer-1");
    ASSERT_EQ(notifications->pending().size(), 1u);
    EXPECT_EQ(runner->timers.count("metrova-alarm-timer-1"), 0u);
    EXPECT_EQ(open()->pending().size(), 1u) << "the cancel is on file too";

    // A notice on the desktop goes with its identifier: cancelled, or replaced by a new schedule.
    notifications->start(record());
    // By 100 s, timer-2, due at 90 s, has been delivered and shown on the desktop under its
    // identifier.
    loop().runFor(100);
    ASSERT_EQ(desktop->shown.count("timer-2"), 1u);
    notifications->schedule(alarm("timer-2", 30, "next round"));
    // A new schedule under the same identifier withdraws the notice already shown.
    EXPECT_EQ(desktop->shown.count("timer-2"), 0u);
    notifications->cancel("timer-2");
    EXPECT_TRUE(notifications->pending().empty());
    EXPECT_TRUE(runner->timers.empty());

    notifications->schedule(alarm("a", 10, "a"));
    notifications->schedule(alarm("b", 20, "b"));
    notifications->cancelAll();
    EXPECT_TRUE(runner->timers.empty());
    EXPECT_TRUE(notifications->pending().empty());
}

TEST_F(LocalNotificationsDeliveryTest, ADueAlarmIsShownOnceWithItsTextEscapedAndItsSound) {
    auto notifications = openDelivering();
    notifications->start(record());
    notifications->schedule(alarm("tea", 60, "Tea <b>&</b> \"biscuits\"", "/timer_alarm/bell.wav"));
    ASSERT_EQ(runner->timers.size(), 1u);
    // The running application takes the alarm back just before its instant, so that the systemd
    // timer and the application never both show it.
    loop().runFor(60 - LocalNotifications::kTakeBackLead + 0.01);
    EXPECT_TRUE(runner->timers.empty());
    EXPECT_TRUE(delivered.empty());
    EXPECT_EQ(desktop->showCalls, 0);

    // The remaining lead brings the clock past 60 s, so the alarm fires once, to the handler, the
    // desktop and the sound output.
    loop().runFor(LocalNotifications::kTakeBackLead);
    EXPECT_EQ(delivered, (std::vector<std::string>{"Tea <b>&</b> \"biscuits\""}));
    ASSERT_EQ(desktop->showCalls, 1);
    EXPECT_EQ(desktop->shown.at("tea").summary, "Metrova");
    // The handler gets the text as scheduled; the desktop gets <, >, & and the double quote as
    // markup entities.
    EXPECT_EQ(desktop->shown.at("tea").body, "Tea &lt;b&gt;&amp;&lt;/b&gt; &quot;biscuits&quot;");
    EXPECT_EQ(playedSounds(), (std::vector<std::string>{sounds() + "/timer_alarm/bell.wav"}));

    // What the application took back goes to the systemd manager again when it ends.
    notifications->schedule(alarm("soon", 1, "soon"));
    EXPECT_TRUE(runner->timers.empty()) << "due within the lead: the application shows it itself";
    notifications->stop();
    EXPECT_EQ(runner->timers.count("metrova-alarm-soon"), 1u);
}

TEST_F(LocalNotificationsDeliveryTest, WithoutANotificationServerTheApplicationAloneDeliversIt) {
    // serverAnswers set to false makes the fake desktop report no server.
    desktop->serverAnswers = false;
    auto notifications = openDelivering();
    notifications->start(record());
    notifications->schedule(alarm("one", 5, "one"));
    notifications->schedule(alarm("two", 10, "two"));
    testing::internal::CaptureStderr();
    loop().runFor(11);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(delivered, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(sound->played().size(), 2u) << "the application still rings";
    EXPECT_NE(said.find("no desktop notification server"), std::string::npos) << said;
    // The message's first and last positions are the same, so it was printed once for two alarms.
    EXPECT_EQ(said.find("no desktop notification server"), said.rfind("no desktop notification server"))
        << "said once";
}

TEST_F(LocalNotificationsDeliveryTest, AMissingOrUnsafeSoundNamePlaysTheDefaultSound) {
    auto notifications = openDelivering();
    // Each name is paired with the file it must resolve to under the sound folder: empty, the
    // default name, a folder, a null-looking name, a missing file and a path leaving the folder
    // all fall back to the default; an existing file resolves with or without its leading slash.
    const std::pair<std::string, std::string> cases[] = {
        {"", "/default.wav"},
        {LocalNotifications::kDefaultSoundName, "/default.wav"},
        {"/timer_alarm/", "/default.wav"},
        {"/timer_alarm/(null)", "/default.wav"},
        {"/timer_alarm/gone.wav", "/default.wav"},
        {"/timer_alarm/../../../etc/passwd", "/default.wav"},
        {"/timer_alarm/bell.wav", "/timer_alarm/bell.wav"},
        {"timer_alarm/bell.wav", "/timer_alarm/bell.wav"},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(notifications->soundFile(name), sounds() + file) << name;
}

TEST_F(LocalNotificationsDeliveryTest, AlarmsDueWhileClosedReachTheApplicationOnlyAtTheNextStart) {
    {
        auto before = openDelivering();
        before->schedule(alarm("missed", 30, "missed"));
        before->schedule(alarm("later", 3600, "later"));
        EXPECT_EQ(runner->timers.size(), 2u) << "both with the systemd manager while closed";
    }
    // The application stays closed past the first alarm, which its systemd timer showed.
    mClock->advanceBy(120);
    runner->timers.erase("metrova-alarm-missed");
    runner->calls.clear();
    auto notifications = openDelivering();
    // Only later, still ahead, is handed over again by the reopened store.
    EXPECT_EQ(runner->callsOf("systemd-run").size(), 1u) << "a past instant is not handed over";
    notifications->start(record());
    loop().runOnce(0);
    EXPECT_EQ(delivered, (std::vector<std::string>{"missed"}));
    // The handler gets the missed alarm, but the desktop and the sound output are not used again.
    EXPECT_EQ(desktop->showCalls, 0);
    EXPECT_TRUE(sound->played().empty());
}

TEST_F(LocalNotificationsDeliveryTest, AChangeOfTimeZoneDoesNotMoveAnAlarm) {
    auto notifications = openDelivering();
    notifications->start(record());
    notifications->schedule(alarm("tz", 600, "tz"));
    // Copy of the timer's arguments before the zone changes.
    const auto handed = runner->timers.at("metrova-alarm-tz");
    {
        testing_support::ScopedTimeZone tz("Asia/Tokyo");
        // Handed over anew (as at the next start) in another zone: the same instant.
        notifications->setDelivery(
            {desktop,
             std::make_shared<services::UserTimers>(runner, "metrova-alarm-", "/usr/bin/notify-send"),
             "Metrova", sounds(), sounds() + "/default.wav"});
        // The handed-over arguments are the same in the new zone, since the instant is written in
        // UTC.
        EXPECT_EQ(runner->timers.at("metrova-alarm-tz"), handed);
        loop().runFor(599.9);
        EXPECT_TRUE(delivered.empty());
        // 599.9 s then 0.2 s: the alarm fires at the 600 s instant, unmoved by the zone.
        loop().runFor(0.2);
        EXPECT_EQ(delivered.size(), 1u);
    }
}

} // namespace
