#include "tools/metronome/TapTempo.h"

#include <algorithm>
#include <cmath>

std::optional<int> TapTempo::tap(double seconds) {
    // A gap too long, or a clock that went back, starts a new series at this tap.
    if (!mTimes.empty() && (seconds - mTimes.back() > kLongestGap || seconds < mTimes.back()))
        mTimes.clear();
    mTimes.push_back(seconds);
    if (mTimes.size() < 4)
        return std::nullopt;
    std::vector<double> intervals;
    for (std::size_t i = 1; i < mTimes.size(); ++i)
        intervals.push_back(mTimes[i] - mTimes[i - 1]);
    // Only the last few intervals count; the series need not keep more.
    if (mTimes.size() > 16)
        mTimes.erase(mTimes.begin(), mTimes.end() - 8);
    return tempoOfIntervals(intervals);
}

std::optional<int> TapTempo::tempoOfIntervals(const std::vector<double>& intervals) {
    if (intervals.empty())
        return std::nullopt;
    double mean = 0;
    if (intervals.size() < 6) {
        for (double d : intervals)
            mean += d;
        mean /= double(intervals.size());
    } else {
        for (auto it = intervals.end() - 4; it != intervals.end(); ++it)
            mean += *it;
        mean *= 0.25;
    }
    // Taps at one instant measure nothing: their tempo would be infinite.
    if (!(mean > 0))
        return std::nullopt;
    const double tempo = std::trunc(60.0 / mean);
    return int(std::min(tempo, double(kFastest)));
}
