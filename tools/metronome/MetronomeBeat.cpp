/*
 * Pure arithmetic of the metronome's bar, shared by the engine and the screen. ofStep turns a
 * schedule step into beat and tick counters, and the sound and flash of a tick are chosen from
 * those counters.
 */
#include "tools/metronome/MetronomeBeat.h"

#include <algorithm>
#include <cmath>

MetronomeCounters MetronomeCounters::ofStep(int step, int meter, int subdivision) {
    // Meter and subdivision below 1 count as 1, so the bar length is never zero.
    meter = std::max(meter, 1);
    subdivision = std::max(subdivision, 1);
    const int bar = meter * subdivision;
    // Wraps any step into the bar, negatives included. For example, meter 4 and subdivision 3 give
    // a 12-step bar: -1 becomes 11 (beat 3, tick 2), and 14 becomes 2 (beat 0, tick 2).
    step = ((step % bar) + bar) % bar;
    return {step / subdivision, step % subdivision};
}

MetronomeSound soundOfTick(const MetronomeCounters& counters) {
    if (counters.tick != 0)
        return MetronomeSound::SubBeat;
    return counters.beat == 0 ? MetronomeSound::FirstBeat : MetronomeSound::MainBeat;
}

MetronomeFlash flashOfTick(bool firstBeatOnly, const MetronomeCounters& counters, int subdivision,
                           double tickSeconds) {
    using Kind = MetronomeFlash::Kind;
    const int j = counters.tick;
    if (firstBeatOnly) {
        if (counters.beat != 0)
            return {};
        if (j == 0)
            return {Kind::Full, tickSeconds * 0.5};
        // Each later tick of the first beat fades over the rest of that beat, e.g. 3 ticks at
        // subdivision 4.
        return {Kind::Dim, tickSeconds * (subdivision - 1)};
    }
    if (j == 0)
        return {Kind::Full, tickSeconds * 0.5};
    if (subdivision == 2)
        return {Kind::Dim, tickSeconds * 0.5};
    // The count uses integer division, e.g. subdivision 4 gives 3: ticks 1 and 2 fade over 3 ticks
    // and tick 3 does nothing. Subdivision 3 gives 2, so tick 1 fades and tick 2 does nothing.
    const int threeQuarters = 3 * subdivision / 4;
    if (j >= threeQuarters)
        return {};
    return {Kind::Dim, tickSeconds * threeQuarters};
}

template <std::size_t N>
std::array<double, N> lampPositions(double screenWidth, double rowStart, double rightInset, int count,
                                    double lampWidth) {
    count = std::clamp(count, 1, int(N));
    // For example, width 300, rowStart 40, inset 10 and four 20-point lamps give a gap of (300 −
    // 40 − 10 − 80) / 5 = 34. The lamps then stand at 74, 128, 182 and 236, with only the first
    // offset truncated.
    const double gap = (screenWidth - rowStart - rightInset - count * lampWidth) / (count + 1);
    std::array<double, N> xs{};
    for (std::size_t i = 0; i < N; ++i) {
        const int place = std::min(int(i), count - 1);
        xs[i] = std::trunc(gap + rowStart) + gap * place + place * lampWidth;
    }
    return xs;
}

// These are the two row sizes the header declares extern, instantiated here once.
template std::array<double, kMetronomeBeatLamps> lampPositions<kMetronomeBeatLamps>(double, double, double, int,
                                                                                  double);
template std::array<double, kMetronomeSubBeatLamps> lampPositions<kMetronomeSubBeatLamps>(double, double, double,
                                                                                        int, double);
