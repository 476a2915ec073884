#pragma once
// Formats instants with fixed patterns such as "yyyy:MM:dd:HH:mm:ss.SSS" in the local time zone
// (or UTC). Letters: y M d H h m s S a E; text in single quotes is copied as it stands.

#include <string>

namespace foundation {

class DateFormatter {
public:
    explicit DateFormatter(std::string pattern, bool utc = false) : mPattern(std::move(pattern)), mUtc(utc) {}
    std::string format(double secondsSince1970) const;
    const std::string& pattern() const { return mPattern; }

private:
    std::string mPattern;
    bool mUtc;
};

} // namespace foundation
