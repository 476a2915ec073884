// The bundle step that writes the timers' alarm sounds into the "timer_alarm" folder, the folder the
// timer's sound picker lists and its alarm plays from. The picker lists MP3 files, so the sounds are
// synthesized here like the interface sounds and encoded with LAME: mono, 44,100 Hz, constant bit
// rate, no tags. Each is one ring of about a second or two, made to be played again and again while
// a timer's alert is up.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "resources/generator/BundleStep.h"
#include "resources/sounds/Synthesis.h"

namespace {

using namespace sounds;

// A struck metal body: inharmonic partials over the fundamental, the higher ones dying sooner.
double struck(double u, double fundamental, double decay) {
    if (u < 0)
        return 0;
    const std::pair<double, double> partials[] = {
        {1.0, 1.0}, {2.0, 0.6}, {2.76, 0.4}, {5.4, 0.25}, {8.9, 0.1}};
    double sum = 0;
    for (const auto& [ratio, level] : partials)
        sum += level * std::sin(kTwoPi * fundamental * ratio * u) * std::exp(-u * ratio / decay);
    return sum;
}

// A hand bell rung twice.
Signal bell() {
    const double length = 1.8;
    return render(length, [&](double t, double) {
        return 0.32 * edges(t, length, 0.01) * (struck(t, 880, 0.9) + struck(t - 0.9, 880, 0.9));
    });
}

// An alarm clock's beeper: four quick beeps, then a rest.
Signal beeper() {
    const double length = 1.0;
    return render(length, [&](double t, double) {
        const double slot = std::fmod(t, 0.12);
        if (t >= 0.48 || slot >= 0.07)
            return 0.0;
        const double tone = std::sin(kTwoPi * 2048 * t) + 0.3 * std::sin(kTwoPi * 3 * 2048 * t);
        return 0.6 * edges(slot, 0.07, 0.004) * tone;
    });
}

// Three chimes rising through a major chord.
Signal chimes() {
    const double length = 1.6;
    return render(length, [&](double t, double) {
        double sum = 0;
        int i = 0;
        for (double note : {1046.5, 1318.5, 1568.0})
            sum += struck(t - 0.22 * i++, note, 0.5);
        return 0.22 * edges(t, length, 0.01) * sum;
    });
}

// Two tones taking turns, as of a siren far off.
Signal warble() {
    const double length = 1.0;
    double phase = 0;
    return render(length, [&](double t, double) {
        const double f = std::fmod(t, 0.25) < 0.125 ? 960 : 770;
        phase += kTwoPi * f / kRate;
        return 0.45 * edges(t, length, 0.01) * (std::sin(phase) + 0.2 * std::sin(2 * phase));
    });
}

bool writeAlarmSounds(const bundle::Paths& paths) {
    return writeSounds(paths.bundle + "/timer_alarm",
                       {{"beeper", beeper()}, {"bell", bell()}, {"chimes", chimes()}, {"warble", warble()}},
                       "mp3", sounds::writeMp3);
}

const bundle::StepRegistration sAlarmSounds("alarm sounds", 31, writeAlarmSounds);

} // namespace
