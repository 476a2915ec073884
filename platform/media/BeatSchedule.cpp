/*
 * Builds schedules of steps measured in units, checks whether they can be played, and converts
 * units to sample counts for a given interval and rate. A loop must come to at least one sample
 * per pass, or it could never move forward.
 */
#include "platform/media/BeatSchedule.h"

#include <numeric>

#include "platform/media/PcmSound.h"

namespace media {

std::int64_t samplesForUnits(std::int64_t units, TickInterval interval, int sampleRate) {
    // In 128 bits: a count of samples times a rate stays far inside them for any run.
    const __int128 numerator = __int128(units) * interval.numerator * sampleRate;
    const __int128 denominator = interval.denominator;
    // Adds half a unit so that dividing by 2 * denominator rounds to nearest with halves rounding
    // up: units 1, numerator 1, denominator 3, rate 10 gives twice 23, and 23 / 6 gives 3 samples.
    const __int128 twice = 2 * numerator + denominator;
    // Floor division, so that a count before the anchor rounds the same way as one after it.
    const __int128 quotient = twice / (2 * denominator);
    // Division truncates toward zero, so a negative remainder needs one taken off: units -1 gives
    // twice -17, -17 / 6 is -2, the remainder is -5, and the result becomes -3, which is
    // floor(-3.33 + 0.5).
    return std::int64_t(twice % (2 * denominator) < 0 ? quotient - 1 : quotient);
}

std::int64_t BeatSchedule::totalUnits() const {
    // An empty schedule totals 0.
    return std::accumulate(steps.begin(), steps.end(), std::int64_t(0),
                           [](std::int64_t sum, const BeatStep& step) { return sum + step.units; });
}

bool BeatSchedule::isValid() const {
    for (const auto& step : steps) {
        if (step.units < 0)
            return false;
        if (step.action == BeatStep::Action::Sound &&
            (step.sound < 0 || std::size_t(step.sound) >= sounds.size() || !sounds[std::size_t(step.sound)]))
            return false;
    }
    // A looping schedule of zero total length would repeat without time passing, so it is
    // rejected.
    return !looping || totalUnits() > 0;
}

bool BeatSchedule::canPlay(TickInterval interval, int sampleRate) const {
    return isValid() && interval.isValid() && sampleRate > 0 &&
           (!looping || samplesForUnits(totalUnits(), interval, sampleRate) >= 1);
}

BeatSchedule BeatSchedule::metronome(int beatsPerBar, int subdivision, std::shared_ptr<const PcmSound> first,
                                     std::shared_ptr<const PcmSound> main,
                                     std::shared_ptr<const PcmSound> sub) {
    BeatSchedule schedule;
    schedule.looping = true;
    schedule.sounds = {std::move(first), std::move(main), std::move(sub)};
    for (int beat = 0; beat < beatsPerBar; ++beat)
        for (int tick = 0; tick < subdivision; ++tick) {
            // The first tick of bar beat 0 uses sounds[0], the first tick of any other beat uses
            // sounds[1], and every other tick uses sounds[2]. With 3 beats and subdivision 2 that
            // gives 0,2,1,2,1,2.
            const int sound = tick != 0 ? 2 : beat == 0 ? 0 : 1;
            // A missing sound becomes a silent one-unit step, so the bar keeps its timing.
            const bool audible = schedule.sounds[std::size_t(sound)] != nullptr;
            schedule.steps.push_back(
                {1, audible ? BeatStep::Action::Sound : BeatStep::Action::Nothing, audible ? sound : 0});
        }
    return schedule;
}

BeatSchedule BeatSchedule::looped(std::shared_ptr<const PcmSound> sound) {
    BeatSchedule schedule;
    schedule.looping = true;
    // The single step lasts as many units as the sound has frames. A null sound gives length 0 and
    // a Sound step pointing at a null sound, which isValid rejects.
    const auto length = sound ? std::int64_t(sound->frameCount()) : 0;
    schedule.sounds = {std::move(sound)};
    schedule.steps = {{length, BeatStep::Action::Sound, 0}};
    return schedule;
}

BeatSchedule BeatSchedule::toneSwitching(const std::vector<ToneElement>& elements, Tone tone, bool looping) {
    BeatSchedule schedule;
    schedule.looping = looping;
    schedule.tone = tone;
    for (const auto& element : elements)
        schedule.steps.push_back(
            {element.units, element.on ? BeatStep::Action::ToneOn : BeatStep::Action::ToneOff, 0});
    return schedule;
}

} // namespace media
