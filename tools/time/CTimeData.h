#pragma once
// A duration split into days, hours, minutes and seconds, and the conversions between such parts
// and seconds that the timers use when a duration is shown or edited.

#include <cstdint>

class CTimeData {
public:
    CTimeData() = default;
    static CTimeData timeDataWithDay(std::int32_t day, std::int32_t hour, std::int32_t minute, double second);
    void initWithDay(std::int32_t day, std::int32_t hour, std::int32_t minute, double second);

    std::int32_t day() const { return mDay; }
    void setDay(std::int32_t day) { mDay = day; }
    std::int32_t hour() const { return mHour; }
    void setHour(std::int32_t hour) { mHour = hour; }
    std::int32_t minute() const { return mMinute; }
    void setMinute(std::int32_t minute) { mMinute = minute; }
    double second() const { return mSecond; }
    void setSecond(double second) { mSecond = second; }

    // Seconds in all.
    double toTimeInterval() const;

    static double getTimeIntervalWithHours(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);
    // The whole hours, the minutes past them and the seconds past those of a duration in seconds.
    static std::int32_t getHoursFromTimeInterval(double seconds);
    static std::int32_t getMinutesFromTimeInterval(double seconds);
    static std::int32_t getSecondsFromTimeInterval(double seconds);

private:
    std::int32_t mDay = 0;
    std::int32_t mHour = 0;
    std::int32_t mMinute = 0;
    double mSecond = 0;
};
