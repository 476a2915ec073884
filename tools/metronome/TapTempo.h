#pragma once
// Tempo from taps: a series of taps, broken by a gap of more than 1.5 s, gives a tempo from its fourth
// tap on, the mean of all its intervals while there are fewer than six and of the last four after.

#include <optional>
#include <vector>

class TapTempo {
public:
    static constexpr double kLongestGap = 1.5;
    static constexpr int kFastest = 208;

    // A tap at the time given in seconds; the tempo the series now gives, if it gives one yet.
    std::optional<int> tap(double seconds);
    // Forgets the series.
    void clear() { mTimes.clear(); }
    const std::vector<double>& times() const { return mTimes; }

    // The tempo of a list of intervals; nothing when it has no length to measure (taps at one instant).
    static std::optional<int> tempoOfIntervals(const std::vector<double>& intervals);

private:
    std::vector<double> mTimes;
};
