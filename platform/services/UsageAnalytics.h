#pragma once
// Usage analytics without a network: this application sends nothing anywhere. The client keeps what
// it was asked to record, in memory (calls()) and in the debug log (METROVA_DEBUG=1).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/detail/CallRecord.h"

namespace services {

class UsageAnalytics {
public:
    struct Configuration {
        std::string trackingIdentifier;
        bool trackUncaughtExceptions = false;
        // Seconds between sending queued hits.
        double dispatchInterval = 0;
        int logLevel = 0;
    };

    // The name tells one client from another in the log.
    explicit UsageAnalytics(std::string name = "analytics") : mRecord(std::move(name)) {}

    // The application's client; tests install a fresh one.
    static std::shared_ptr<UsageAnalytics> shared();
    static void setShared(std::shared_ptr<UsageAnalytics> analytics);

    void configure(const Configuration& configuration);
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   std::optional<long long> value = std::nullopt);
    // Sends the queued hits now.
    void dispatch();

    std::vector<RecordedCall> calls() const { return mRecord.calls(); }

private:
    detail::CallRecord mRecord;
};

} // namespace services
