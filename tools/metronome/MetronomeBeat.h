#pragma once
// The arithmetic of the metronome's bar, apart from any screen or sound: where a tick falls in the
// bar, which sound it takes, what the flash does on it, and where the lamps of a row stand.

#include <array>

inline constexpr int kMetronomeBeatLamps = 13;
inline constexpr int kMetronomeSubBeatLamps = 8;

// The tick of a bar: the beat (0 to meter - 1) and the tick within it (0 to subdivision - 1).
struct MetronomeCounters {
    int beat = 0;
    int tick = 0;

    // The tick of a step of the bar's schedule (subdivision ticks to a beat, meter beats); a step
    // outside the bar is taken modulo its length.
    static MetronomeCounters ofStep(int step, int meter, int subdivision);
    // The step of the bar's schedule these counters stand for.
    int step(int subdivision) const { return beat * subdivision + tick; }
    bool operator==(const MetronomeCounters&) const = default;
};

enum class MetronomeSound { FirstBeat, MainBeat, SubBeat };
MetronomeSound soundOfTick(const MetronomeCounters& counters);

// What the flash does on a tick: nothing, a full flash that fades over half a tick, or a fade to dark
// over the given seconds without first brightening.
struct MetronomeFlash {
    enum class Kind { None, Full, Dim };
    Kind kind = Kind::None;
    double seconds = 0;
    bool operator==(const MetronomeFlash&) const = default;
};
MetronomeFlash flashOfTick(bool firstBeatOnly, const MetronomeCounters& counters, int subdivision,
                           double tickSeconds);

// The left edges of a row of lamps on the main LED screen of width screenWidth: count lamps of
// lampWidth spread with equal gaps between rowStart (the right edge of the glyph before them) and the
// screen's right content inset. Lamps past count keep the last place and are hidden by the screen.
template <std::size_t N>
std::array<double, N> lampPositions(double screenWidth, double rowStart, double rightInset, int count,
                                    double lampWidth);

extern template std::array<double, kMetronomeBeatLamps> lampPositions<kMetronomeBeatLamps>(double, double,
                                                                                         double, int, double);
extern template std::array<double, kMetronomeSubBeatLamps>
lampPositions<kMetronomeSubBeatLamps>(double, double, double, int, double);
