/*
 * Checks that the usage analytics and the rating reminder keep each call they get, by operation
 * name and arguments and in order, for the test to read back.
 */
#include <gtest/gtest.h>

#include "platform/services/RatingReminder.h"
#include "platform/services/UsageAnalytics.h"

using namespace foundation;
using services::RecordedCall;

namespace {

TEST(LocalFacilities, AnalyticsAndTheRatingReminderKeepWhatTheyWereAsked) {
    services::UsageAnalytics analytics;
    analytics.configure({"UA-1", true, 20, 0});
    analytics.sendEvent("Local Notification", "Open", "opened", 13);
    analytics.sendEvent("Watch", "Open", "opened");
    analytics.dispatch();
    auto calls = analytics.calls();
    // configure, two sendEvent calls and dispatch make four calls.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].arguments["dispatchInterval"].doubleValue(), 20);
    EXPECT_EQ(
        calls[1],
        (RecordedCall{
            "sendEvent",
            {{"category", "Local Notification"}, {"action", "Open"}, {"label", "opened"}, {"value", 13}}}));
    // The second event was given no value, so its call has no value key rather than a zero.
    EXPECT_FALSE(calls[2].arguments.contains("value")) << "an event without a value has none";
    EXPECT_EQ(calls[3].operation, "dispatch");

    services::RatingReminder reminder;
    reminder.configure({"1", 3, 0, -1, 1, false});
    reminder.applicationLaunched(true);
    // configure and applicationLaunched make two calls.
    ASSERT_EQ(reminder.calls().size(), 2u);
    EXPECT_EQ(reminder.calls()[0].arguments["usesUntilPrompt"].intValue(), 3);
    EXPECT_EQ(reminder.calls()[1], (RecordedCall{"applicationLaunched", {{"canPrompt", true}}}));
}

} // namespace
