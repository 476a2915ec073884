#pragma once
// Central European time without daylight saving for one test, so that times written in the device's
// zone are local time, not UTC, and the same on every machine.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace testing_support {

class FixedZone {
public:
    FixedZone() {
        if (const char* tz = std::getenv("TZ"))
            mOld = tz;
        ::setenv("TZ", "CET-1", 1);
        ::tzset();
    }
    ~FixedZone() {
        if (mOld)
            ::setenv("TZ", mOld->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    FixedZone(const FixedZone&) = delete;
    FixedZone& operator=(const FixedZone&) = delete;

private:
    std::optional<std::string> mOld;
};

} // namespace testing_support
