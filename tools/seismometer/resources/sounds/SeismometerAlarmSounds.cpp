// The bundle step that writes the seismometer's alarm sounds into "seismometer/seismometer_alarm",
// the folder its sound picker lists ("alarm 3.mp3" is the one chosen at first). Each is one round of
// an alarm, a second or so, to be played again and again while the alarm is raised.

#include <cmath>
#include <numbers>
#include <string>

#include "resources/generator/BundleStep.h"
#include "resources/sounds/Synthesis.h"

namespace {

using namespace sounds;

// A low klaxon: a buzzing square-ish tone, twice.
Signal klaxon() {
    const double length = 1.2;
    return render(length, [&](double t, double) {
        const double slot = std::fmod(t, 0.6);
        if (slot >= 0.42)
            return 0.0;
        const double s = std::sin(kTwoPi * 420 * t);
        return 0.35 * edges(slot, 0.42, 0.01) * std::tanh(3 * s) * (1 + 0.3 * std::sin(kTwoPi * 30 * t));
    });
}

// A rising sweep, as of a siren.
Signal sweep() {
    const double length = 1.0;
    double phase = 0;
    return render(length, [&](double t, double u) {
        phase += kTwoPi * (600 + 700 * u) / kRate;
        return 0.4 * edges(t, length, 0.01) * (std::sin(phase) + 0.25 * std::sin(3 * phase));
    });
}

// Quick urgent pips in threes.
Signal pips() {
    const double length = 1.0;
    return render(length, [&](double t, double) {
        const double slot = std::fmod(t, 0.1);
        if (t >= 0.3 || slot >= 0.06)
            return 0.0;
        return 0.5 * edges(slot, 0.06, 0.004) * std::sin(kTwoPi * 2600 * t);
    });
}

bool writeSeismometerAlarms(const bundle::Paths& paths) {
    return writeSounds(paths.bundle + "/seismometer/seismometer_alarm",
                       {{"alarm 1", klaxon()}, {"alarm 2", sweep()}, {"alarm 3", pips()}}, "mp3", writeMp3);
}

const bundle::StepRegistration sSeismometerAlarms("seismometer alarm sounds", 32, writeSeismometerAlarms);

} // namespace
