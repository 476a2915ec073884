#pragma once
// The reminder that asks the user to rate the application. There is no store to send anyone to
// here, so it never prompts; it keeps what it was told, in memory (calls()) and in the debug log.

#include <memory>
#include <string>
#include <vector>

#include "platform/services/detail/CallRecord.h"

namespace services {

class RatingReminder {
public:
    struct Configuration {
        std::string applicationIdentifier;
        int usesUntilPrompt = 0;
        double daysUntilPrompt = 0;
        // Negative: significant events play no part.
        int significantEventsUntilPrompt = -1;
        double daysBeforeReminding = 0;
        bool debug = false;
    };

    RatingReminder() : mRecord("rating reminder") {}

    static std::shared_ptr<RatingReminder> shared();
    static void setShared(std::shared_ptr<RatingReminder> reminder);

    void configure(const Configuration& configuration);
    void applicationLaunched(bool canPrompt);
    void applicationEnteredForeground(bool canPrompt);

    std::vector<RecordedCall> calls() const { return mRecord.calls(); }

private:
    detail::CallRecord mRecord;
};

} // namespace services
