/*
 * Expands a pattern one run at a time. A run of one repeated letter becomes a field of the
 * broken-down time, quoted text is copied as it stands, and any other character passes through
 * unchanged.
 */
#include "platform/foundation/DateFormatter.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace foundation {

namespace {
const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Zero-pads the magnitude to the width and puts any sign in front, so padded(-5, 3) gives "-005".
std::string padded(long v, std::size_t width) {
    std::string s = std::to_string(v < 0 ? -v : v);
    while (s.size() < width)
        s.insert(s.begin(), '0');
    return v < 0 ? "-" + s : s;
}
} // namespace

std::string DateFormatter::format(double t) const {
    // Whole milliseconds, rounded, so that 7.089 does not print as 7.088.
    long long totalMillis = std::llround(t * 1000.0);
    // This is floor division, so a negative time falls into the earlier second: -1500 ms gives
    // wholeSeconds -2 and millis 500.
    long long wholeSeconds = totalMillis >= 0 ? totalMillis / 1000 : (totalMillis - 999) / 1000;
    int millis = int(totalMillis - wholeSeconds * 1000);
    std::time_t secs = std::time_t(wholeSeconds);
    std::tm tm{};
    if (mUtc)
        gmtime_r(&secs, &tm);
    else
        localtime_r(&secs, &tm);

    std::string out;
    const std::string& p = mPattern;
    for (std::size_t i = 0; i < p.size();) {
        char c = p[i];
        if (c == '\'') {
            std::size_t end = p.find('\'', i + 1);
            // Two quotes in a row give one literal quote. An unclosed quote copies the rest of the
            // pattern.
            if (end == i + 1) {
                out += '\'';
                i += 2;
                continue;
            }
            out += p.substr(i + 1, (end == std::string::npos ? p.size() : end) - i - 1);
            i = end == std::string::npos ? p.size() : end + 1;
            continue;
        }
        // n is the length of the run of the same letter, so "yyyy" is one field of width 4.
        std::size_t n = 1;
        while (i + n < p.size() && p[i + n] == c)
            ++n;
        switch (c) {
        case 'y':
            // "yy" gives the last two digits of the year. Any other count pads the full year to n
            // digits.
            out += n == 2 ? padded((tm.tm_year + 1900) % 100, 2) : padded(tm.tm_year + 1900, n);
            break;
        case 'M':
            if (n >= 4)
                out += kMonths[tm.tm_mon];
            else if (n == 3)
                out += std::string(kMonths[tm.tm_mon]).substr(0, 3);
            else
                out += padded(tm.tm_mon + 1, n);
            break;
        case 'd':
            out += padded(tm.tm_mday, n);
            break;
        case 'H':
            out += padded(tm.tm_hour, n);
            break;
        case 'h':
            // Hours 0 and 12 both show as 12, and hour 13 shows as 1.
            out += padded(tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, n);
            break;
        case 'm':
            out += padded(tm.tm_min, n);
            break;
        case 's':
            out += padded(tm.tm_sec, n);
            break;
        case 'S': {
            // Fractions of a second, truncated to the number of letters.
            std::string ms = padded(millis, 3);
            while (ms.size() < n)
                ms += '0';
            out += ms.substr(0, n);
            break;
        }
        case 'a':
            out += tm.tm_hour < 12 ? "AM" : "PM";
            break;
        case 'E':
            out += n >= 4 ? std::string(kDays[tm.tm_wday]) : std::string(kDays[tm.tm_wday]).substr(0, 3);
            break;
        default:
            // Unknown letters and punctuation are copied as many times as they repeat.
            out.append(n, c);
        }
        i += n;
    }
    return out;
}

} // namespace foundation
