#pragma once
// What a local stand-in for a network facility was asked to do: kept in memory for tests and
// written to the debug log.

#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace services {

struct RecordedCall {
    std::string operation;
    foundation::Dictionary arguments;
    bool operator==(const RecordedCall&) const = default;
};

namespace detail {

class CallRecord {
public:
    explicit CallRecord(std::string facility) : mFacility(std::move(facility)) {}
    void add(std::string operation, foundation::Dictionary arguments = {});
    std::vector<RecordedCall> calls() const;
    void clear();

private:
    std::string mFacility;
    mutable std::mutex mMutex;
    std::vector<RecordedCall> mCalls;
};

} // namespace detail
} // namespace services
