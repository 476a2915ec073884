#pragma once
// What a beat player plays: a list of steps, each lasting a whole number of units and doing one thing
// as it begins (sound a preloaded sound, switch the tone on or off, or nothing), played once or
// looped; and the length of a unit (TickInterval), an exact fraction of a second. Step n begins at
// the unit count of the steps before it times the unit length, rounded to the nearest sample: every
// position is computed from the count, never by adding up rounded intervals, so no beat drifts.

#include <cstdint>
#include <memory>
#include <vector>

namespace media {

class PcmSound;

// The length of one unit of a schedule: numerator / denominator seconds, both positive.
struct TickInterval {
    std::int64_t numerator = 1;
    std::int64_t denominator = 1;

    // Ticks at a tempo: subdivision ticks to each of beatsPerMinute beats (60 / (bpm x subdivision) s).
    static TickInterval ofTempo(int beatsPerMinute, int subdivision = 1) {
        return {60, std::int64_t(beatsPerMinute) * subdivision};
    }
    // One sample at the given rate: a schedule whose units are samples.
    static TickInterval ofSample(int sampleRate) { return {1, sampleRate}; }

    // Both positive and below 2^32, so that positions computed in 128 bits never overflow.
    bool isValid() const {
        constexpr std::int64_t kLargest = std::int64_t(1) << 32;
        return numerator > 0 && denominator > 0 && numerator < kLargest && denominator < kLargest;
    }
    double seconds() const { return double(numerator) / double(denominator); }
    bool operator==(const TickInterval&) const = default;
};

// The sample at which the given number of units ends, counted from a step at sample 0: units x the
// interval in samples, rounded to the nearest sample (halves up). Exact for any count a run reaches.
std::int64_t samplesForUnits(std::int64_t units, TickInterval interval, int sampleRate);

// A continuous tone that steps switch on and off.
struct Tone {
    double frequency = 800; // hertz
    float level = 0.5f;     // peak, 0 to 1
};

struct BeatStep {
    enum class Action : std::uint8_t { Nothing, Sound, ToneOn, ToneOff };
    std::int64_t units = 1;
    Action action = Action::Nothing;
    // For Sound: the index of the sound in the schedule's list.
    int sound = 0;
};

struct BeatSchedule {
    std::vector<BeatStep> steps;
    std::vector<std::shared_ptr<const PcmSound>> sounds;
    Tone tone;
    // After the last step the first one follows, one step's length later; without looping the player
    // finishes when the last step's length has passed.
    bool looping = false;

    std::int64_t totalUnits() const;
    // Whether the player can play it: units of no step below 0, sounds of the steps present, and a
    // looped schedule that lasts at least one unit.
    bool isValid() const;
    // Whether it can be played with units of the given length: valid, and a loop that lasts at least a
    // sample (a shorter one would sound without end inside one buffer).
    bool canPlay(TickInterval interval, int sampleRate) const;

    // A metronome's bar: beatsPerBar beats of subdivision ticks each, one unit a tick, looped; the first
    // tick of the bar sounds first, the first tick of the other beats main, the ticks between sub.
    // A sound left null makes its ticks silent (they are still reported).
    static BeatSchedule metronome(int beatsPerBar, int subdivision, std::shared_ptr<const PcmSound> first,
                                  std::shared_ptr<const PcmSound> main, std::shared_ptr<const PcmSound> sub);
    // A sound played again and again, each time as it ends: units are samples (TickInterval::ofSample).
    static BeatSchedule looped(std::shared_ptr<const PcmSound> sound);
    // The tone switched on or off at each element's start, for its length in units.
    struct ToneElement {
        std::int64_t units;
        bool on;
    };
    static BeatSchedule toneSwitching(const std::vector<ToneElement>& elements, Tone tone, bool looping);
};

} // namespace media
