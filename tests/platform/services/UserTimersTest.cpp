// The systemd hand-off of alarms, on a fake runner: the exact command lines (no shell, text escaped
// for the manager, unit names that keep identifiers apart, instants in UTC), and what happens where
// no user manager answers.

#include <gtest/gtest.h>

#include <cctype>
#include <future>
#include <set>

#include "platform/services/UserTimers.h"
#include "platform/services/detail/SerialQueue.h"
#include "tests/support/FakeNotificationBackends.h"
#include "tests/support/ScopedTimeZone.h"

using services::DesktopNotice;
using services::UserTimers;

namespace {

struct UserTimersTest : ::testing::Test {
    std::shared_ptr<testing_support::FakeCommandRunner> runner =
        std::make_shared<testing_support::FakeCommandRunner>();
    UserTimers timers{runner, "metrova-alarm-", "/usr/bin/notify-send"};
};

TEST_F(UserTimersTest, UnitNamesKeepOnlySafeBytesAndNeverShareAUnit) {
    const std::pair<std::string, std::string> cases[] = {
        {"alarm-3", "metrova-alarm-alarm-3"},
        {"Timer_1", "metrova-alarm-Timer_5f1"},
        {"a b", "metrova-alarm-a_20b"},
        {"../x;rm -rf ~", "metrova-alarm-_2e_2e_2fx_3brm_20-rf_20_7e"},
        {"\xC3\xA9t\xC3\xA9", "metrova-alarm-_c3_a9t_c3_a9"},
    };
    for (const auto& [identifier, unit] : cases)
        EXPECT_EQ(timers.unitName(identifier), unit) << identifier;

    // Identifiers that a plain replacement would merge stay apart.
    std::set<std::string> units;
    for (const char* identifier : {"a b", "a_b", "a.b", "a_20b", "a-b"})
        units.insert(timers.unitName(identifier));
    EXPECT_EQ(units.size(), 5u);

    const std::string longA(400, 'x'), longB = std::string(399, 'x') + "y";
    EXPECT_LE(timers.unitName(longA).size() + std::string(".service").size(), 255u);
    EXPECT_NE(timers.unitName(longA), timers.unitName(longB));
    for (char c : timers.unitName(longA + "/" + longB))
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << c;
}

TEST_F(UserTimersTest, TheInstantIsUtcWhateverTheZoneAndNeverEarly) {
    // 2026-01-01 00:01:30.2 UTC: rounded up, so the desktop notice never comes before the alarm.
    const foundation::Date instant{1767225690.2};
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata", "Pacific/Chatham"}) {
        testing_support::ScopedTimeZone tz(zone);
        EXPECT_EQ(UserTimers::calendarInstant(instant), "2026-01-01 00:01:31 UTC") << zone;
        EXPECT_EQ(UserTimers::calendarInstant(foundation::Date{1767225690.0}), "2026-01-01 00:01:30 UTC");
    }
}

TEST_F(UserTimersTest, HandingOverRunsSystemdRunWithAnArgumentVector) {
    DesktopNotice notice{"Metrova", "Tea &amp; $HOME; ${PATH} -- \"quoted\" `ls` 100%"};
    ASSERT_TRUE(timers.hand("alarm-3", foundation::Date{1767225690.2}, notice, "/b/timer_alarm/bell $1.wav"));
    const std::vector<std::string> expected = {
        "systemd-run",
        "--user",
        "--quiet",
        "--collect",
        "--unit=metrova-alarm-alarm-3",
        "--on-calendar=2026-01-01 00:01:31 UTC",
        "--timer-property=AccuracySec=1s",
        "--timer-property=RemainAfterElapse=no",
        "--",
        "/usr/bin/notify-send",
        "--urgency=critical",
        "--app-name=Metrova",
        "--hint=string:sound-file:/b/timer_alarm/bell $$1.wav",
        "--",
        "Metrova",
        // The manager would expand $NAME: every '$' doubled; nothing else is touched, as no shell reads it.
        "Tea &amp; $$HOME; $${PATH} -- \"quoted\" `ls` 100%",
    };
    ASSERT_EQ(runner->callsOf("systemd-run").size(), 1u);
    EXPECT_EQ(runner->callsOf("systemd-run")[0], expected);
    // The earlier timer of the same alarm is stopped before the new one starts.
    const std::vector<std::string> stop = {"systemctl", "--user", "--quiet", "stop",
                                           "metrova-alarm-alarm-3.timer"};
    EXPECT_EQ(runner->calls.at(1), stop);
    EXPECT_EQ(runner->calls.at(2), expected);

    // Handing it over again leaves one timer; cancelling leaves none.
    ASSERT_TRUE(timers.hand("alarm-3", foundation::Date{1767229200}, notice, ""));
    ASSERT_EQ(runner->timers.size(), 1u);
    EXPECT_EQ(runner->timers.begin()->second.at(5), "--on-calendar=2026-01-01 01:00:00 UTC");
    timers.cancel("alarm-3");
    EXPECT_TRUE(runner->timers.empty());
}

TEST_F(UserTimersTest, WithoutAUserManagerOrNotifySendNothingIsHandedOver) {
    runner->exitCodes["systemctl"] = 1; // "Failed to connect to bus"
    testing::internal::CaptureStderr();
    EXPECT_FALSE(timers.hand("a", foundation::Date{1767225690}, {"Metrova", "x"}, ""));
    EXPECT_FALSE(timers.hand("b", foundation::Date{1767225690}, {"Metrova", "y"}, ""));
    timers.cancel("a");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(runner->calls.size(), 1u) << "the manager is asked once";
    EXPECT_TRUE(runner->callsOf("systemd-run").empty());
    EXPECT_NE(said.find("no systemd user manager"), std::string::npos) << said;
    EXPECT_EQ(said.find("no systemd user manager"), said.rfind("no systemd user manager")) << "said once";

    auto other = std::make_shared<testing_support::FakeCommandRunner>();
    UserTimers withoutNotifySend{other, "metrova-alarm-", ""};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(withoutNotifySend.hand("a", foundation::Date{1767225690}, {"Metrova", "x"}, ""));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("notify-send"), std::string::npos);
    EXPECT_TRUE(other->calls.empty());
}

// The real programs run on a thread of their own: the caller never waits for the manager, the
// programs run in the order asked, and the application's end waits until they have.
TEST(UserTimersQueueTest, ProgramsRunInOrderOffTheCallersThread) {
    struct GatedRunner : services::CommandRunner {
        std::shared_ptr<testing_support::FakeCommandRunner> fake =
            std::make_shared<testing_support::FakeCommandRunner>();
        std::shared_future<void> gate;
        int run(const std::vector<std::string>& argv) override {
            gate.wait();
            return fake->run(argv);
        }
    };
    for (int managerStatus : {0, 1}) {
        auto runner = std::make_shared<GatedRunner>();
        runner->fake->exitCodes["systemctl"] = managerStatus;
        std::promise<void> open;
        runner->gate = open.get_future().share();
        auto timers = std::make_shared<UserTimers>(runner, "metrova-alarm-", "/usr/bin/notify-send",
                                                   std::make_unique<services::detail::SerialQueue>(
                                                       services::detail::SerialQueue::AtEnd::RunPending));
        // The manager has not answered yet: nothing here waits for it.
        EXPECT_TRUE(timers->available());
        EXPECT_TRUE(timers->hand("a", foundation::Date{1767225690}, {"Metrova", "x"}, ""));
        timers->cancel("b");
        EXPECT_TRUE(timers->hand("c", foundation::Date{1767225690}, {"Metrova", "y"}, ""));
        open.set_value();
        timers->flush();
        std::vector<std::string> programs;
        for (const auto& call : runner->fake->calls)
            programs.push_back(call.at(0) + " " + (call.at(0) == "systemd-run" ? call.at(4) : call.back()));
        if (managerStatus == 0) {
            EXPECT_EQ(programs,
                      (std::vector<std::string>{
                          "systemctl show-environment", "systemctl metrova-alarm-a.timer",
                          "systemd-run --unit=metrova-alarm-a", "systemctl metrova-alarm-b.timer",
                          "systemctl metrova-alarm-c.timer", "systemd-run --unit=metrova-alarm-c"}));
            EXPECT_EQ(runner->fake->timers.size(), 2u);
        } else {
            // A manager that does not answer gets nothing more, and later alarms are not queued.
            EXPECT_EQ(programs, (std::vector<std::string>{"systemctl show-environment"}));
            EXPECT_FALSE(timers->available());
            EXPECT_FALSE(timers->hand("d", foundation::Date{1767225690}, {"Metrova", "z"}, ""));
        }
    }

    // What is still queued when the timers go is run first.
    auto runner = std::make_shared<GatedRunner>();
    std::promise<void> open;
    runner->gate = open.get_future().share();
    auto fake = runner->fake;
    {
        UserTimers timers(runner, "metrova-alarm-", "/usr/bin/notify-send",
                          std::make_unique<services::detail::SerialQueue>(
                              services::detail::SerialQueue::AtEnd::RunPending));
        timers.hand("e", foundation::Date{1767225690}, {"Metrova", "x"}, "");
        open.set_value();
    }
    EXPECT_EQ(fake->timers.count("metrova-alarm-e"), 1u);
}

} // namespace
