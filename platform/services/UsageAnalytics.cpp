#include "platform/services/UsageAnalytics.h"

#include "platform/services/detail/SharedSlot.h"

namespace services {

namespace {
detail::SharedSlot<UsageAnalytics> gShared;
}

std::shared_ptr<UsageAnalytics> UsageAnalytics::shared() {
    return gShared.get([] { return std::make_shared<UsageAnalytics>(); });
}

void UsageAnalytics::setShared(std::shared_ptr<UsageAnalytics> analytics) {
    gShared.set(std::move(analytics));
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
    if (value)
        arguments.set("value", *value);
    mRecord.add("sendEvent", std::move(arguments));
}

void UsageAnalytics::dispatch() {
    mRecord.add("dispatch");
}

} // namespace services
