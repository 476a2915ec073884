#pragma once
// The levels the meter's graph draws, newest first, each with its x position in the graph's
// coordinates. The last 300 are kept; levels that have moved past the left edge stay until they drop
// off, so a change of the step leaves the gaps between kept levels as they were.

#include <array>
#include <cstdint>

class DecibelGraphHistory {
public:
    static constexpr int kCapacity = 300;

    std::int32_t count() const { return mCount; }
    // Index 0 is the newest.
    double value(int i) const { return mValues[std::size_t(i)]; }
    double position(int i) const { return mPositions[std::size_t(i)]; }
    const double* values() const { return mValues.data(); }
    const double* positions() const { return mPositions.data(); }

    // Puts the level at x and moves every kept level one step left of where it was; when full, the
    // oldest drops off.
    void append(double level, double x, double step);
    // Every kept level set to 0, and the count to 0.
    void clear();

    // Levels appended, and clearings, since the history was made: a reader that noted both knows from
    // them alone whether only appends came since, and how many, without comparing the levels kept.
    std::uint64_t appends() const { return mAppends; }
    std::uint64_t clears() const { return mClears; }

private:
    std::array<double, kCapacity> mValues{};
    std::array<double, kCapacity> mPositions{};
    std::int32_t mCount = 0;
    std::uint64_t mAppends = 0;
    std::uint64_t mClears = 0;
};
