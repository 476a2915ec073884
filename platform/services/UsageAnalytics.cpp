/*
 * Records each analytics call as a named entry with a dictionary of its arguments, through the
 * client's CallRecord, so nothing leaves the process. The shared client comes from a
 * SharedInstance whose factory builds a UsageAnalytics with the default name.
 */
#include "platform/services/UsageAnalytics.h"

#include "platform/foundation/SharedInstance.h"

namespace services {

namespace {
foundation::SharedInstance<UsageAnalytics> gSharedAnalytics{
    [] { return std::make_shared<UsageAnalytics>(); }};
}

std::shared_ptr<UsageAnalytics> UsageAnalytics::shared() {
    return gSharedAnalytics.get();
}

void UsageAnalytics::setShared(std::shared_ptr<UsageAnalytics> analytics) {
    gSharedAnalytics.set(std::move(analytics));
}

void UsageAnalytics::configure(const Configuration& c) {
    mRecord.add("configure", {{"trackingIdentifier", c.trackingIdentifier},
                              {"trackUncaughtExceptions", c.trackUncaughtExceptions},
                              {"dispatchInterval", c.dispatchInterval},
                              {"logLevel", c.logLevel}});
}

void UsageAnalytics::sendEvent(const std::string& category, const std::string& action,
                               const std::string& label, std::optional<long long> value) {
    foundation::Dictionary arguments{{"category", category}, {"action", action}, {"label", label}};
    // An absent value leaves the "value" key out instead of storing 0, so the record tells "no
    // value" from zero.
    if (value)
        arguments.set("value", *value);
    mRecord.add("sendEvent", std::move(arguments));
}

void UsageAnalytics::sendScreenView(const std::string& screenName) {
    mRecord.add("sendScreenView", foundation::Dictionary{{"screenName", screenName}});
}

void UsageAnalytics::dispatch() {
    // Recorded with no arguments, as one entry per call.
    mRecord.add("dispatch");
}

} // namespace services
