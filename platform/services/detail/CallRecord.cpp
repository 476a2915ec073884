/*
 * Keeps every call made to a named facility in a list guarded by a mutex, which tests can copy or
 * empty; when debug logging is on, each call is also logged as facility, operation and key=value
 * pairs.
 */
#include "platform/services/detail/CallRecord.h"

#include "platform/foundation/Log.h"

namespace services::detail {

void CallRecord::add(std::string operation, foundation::Dictionary arguments) {
    // The log line is built before the lock is taken, so formatting never keeps other callers
    // waiting.
    if (foundation::debugLoggingEnabled()) {
        std::string line = mFacility + ": " + operation;
        for (const auto& [key, value] : arguments)
            line += " " + key + "=" + value.stringValue();
        foundation::logDebug(line);
    }
    std::lock_guard lock(mMutex);
    mCalls.push_back({std::move(operation), std::move(arguments)});
}

std::vector<RecordedCall> CallRecord::calls() const {
    std::lock_guard lock(mMutex);
    return mCalls;
}

void CallRecord::clear() {
    std::lock_guard lock(mMutex);
    mCalls.clear();
}

} // namespace services::detail
