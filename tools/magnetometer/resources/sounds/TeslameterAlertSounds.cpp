// The bundle step that writes the magnetometer's alert sounds into the "teslameter_alarm" folder, the
// folder its sound picker lists and its alert plays from ("Sound 4.mp3" is the one chosen at first).
// Each is one round of an alert, under a second, played again and again while the field stays at or
// above the threshold, so each ends in silence and starts anew without a click.

#include <cmath>
#include <numbers>
#include <string>

#include "resources/generator/BundleStep.h"
#include "resources/sounds/Synthesis.h"

namespace {

using namespace sounds;

// A gentle two-note chime, high then low.
Signal twoTone() {
    const double length = 0.8;
    return render(length, [&](double t, double) {
        const double note = t < 0.3 ? 1046.5 : 784.0;
        const double start = t < 0.3 ? 0.0 : 0.3;
        const double u = t - start;
        if (t >= 0.65)
            return 0.0;
        return 0.4 * edges(u, t < 0.3 ? 0.3 : 0.35, 0.005) * std::sin(kTwoPi * note * u) *
               std::exp(-u / 0.25);
    });
}

// A warbling tone, as of a detector sweeping over metal.
Signal warble() {
    const double length = 0.6;
    double phase = 0;
    return render(length, [&](double t, double) {
        if (t >= 0.5)
            return 0.0;
        phase += kTwoPi * (1200 + 250 * std::sin(kTwoPi * 12 * t)) / kRate;
        return 0.35 * edges(t, 0.5, 0.01) * std::sin(phase);
    });
}

// A low electric hum that swells and fades, as near a transformer.
Signal hum() {
    const double length = 0.9;
    return render(length, [&](double t, double u) {
        const double swell = std::sin(std::numbers::pi * u);
        const double tone = std::tanh(2.5 * std::sin(kTwoPi * 150 * t)) + 0.3 * std::sin(kTwoPi * 450 * t);
        return 0.3 * edges(t, length, 0.01) * swell * swell * tone;
    });
}

// Two sharp beeps: the default, heard over a noisy room.
Signal doubleBeep() {
    const double length = 0.6;
    return render(length, [&](double t, double) {
        const double slot = std::fmod(t, 0.18);
        if (t >= 0.36 || slot >= 0.1)
            return 0.0;
        const double tone = std::sin(kTwoPi * 1760 * t) + 0.25 * std::sin(kTwoPi * 3 * 1760 * t);
        return 0.5 * edges(slot, 0.1, 0.004) * tone;
    });
}

// A quick falling chirp.
Signal chirp() {
    const double length = 0.5;
    double phase = 0;
    return render(length, [&](double t, double) {
        if (t >= 0.25)
            return 0.0;
        const double u = t / 0.25;
        phase += kTwoPi * (2600 - 1800 * u) / kRate;
        return 0.45 * edges(t, 0.25, 0.004) * std::sin(phase) * (1 - 0.5 * u);
    });
}

bool writeTeslameterAlertSounds(const bundle::Paths& paths) {
    return writeSounds(paths.bundle + "/teslameter_alarm",
                       {{"Sound 1", twoTone()},
                        {"Sound 2", warble()},
                        {"Sound 3", hum()},
                        {"Sound 4", doubleBeep()},
                        {"Sound 5", chirp()}},
                       "mp3", writeMp3);
}

const bundle::StepRegistration sTeslameterAlertSounds("magnetometer alert sounds", 32,
                                                      writeTeslameterAlertSounds);

} // namespace
