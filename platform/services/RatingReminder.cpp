/*
 * Records every call to the rating reminder through its CallRecord. The process-wide instance
 * comes from the factory given to SharedInstance, and setShared() swaps in another.
 */
#include "platform/services/RatingReminder.h"

#include "platform/foundation/SharedInstance.h"

namespace services {

namespace {
foundation::SharedInstance<RatingReminder> gSharedReminder{[] { return std::make_shared<RatingReminder>(); }};
}

std::shared_ptr<RatingReminder> RatingReminder::shared() {
    return gSharedReminder.get();
}

void RatingReminder::setShared(std::shared_ptr<RatingReminder> reminder) {
    gSharedReminder.set(std::move(reminder));
}

void RatingReminder::configure(const Configuration& c) {
    // Each configuration field is recorded under its own key, so a test can check every value
    // passed.
    mRecord.add("configure", {{"applicationIdentifier", c.applicationIdentifier},
                              {"usesUntilPrompt", c.usesUntilPrompt},
                              {"daysUntilPrompt", c.daysUntilPrompt},
                              {"significantEventsUntilPrompt", c.significantEventsUntilPrompt},
                              {"daysBeforeReminding", c.daysBeforeReminding},
                              {"debug", c.debug}});
}

void RatingReminder::applicationLaunched(bool canPrompt) {
    mRecord.add("applicationLaunched", {{"canPrompt", canPrompt}});
}

void RatingReminder::applicationEnteredForeground(bool canPrompt) {
    mRecord.add("applicationEnteredForeground", {{"canPrompt", canPrompt}});
}

} // namespace services
