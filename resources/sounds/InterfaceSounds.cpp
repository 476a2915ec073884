// The bundle step that writes the interface sounds of the "soundfx" folder: 16-bit mono WAV files at
// 44,100 Hz, made from sine partials and filtered noise. Deterministic, so every build makes the same
// files.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "resources/generator/BundleStep.h"
#include "resources/sounds/Synthesis.h"

namespace {

using namespace sounds;

Signal beep() {
    const double length = 0.12;
    return render(length, [&](double t, double) {
        return 0.5 * edges(t, length, 0.005) *
               (std::sin(kTwoPi * 1760 * t) + 0.15 * std::sin(kTwoPi * 3520 * t));
    });
}

// The usual sound of a notification: a bell-like chime struck three times, long enough to be heard
// across a room when an alarm has no sound of its own.
Signal notification() {
    const double length = 1.6;
    return render(length, [&](double t, double) {
        double sum = 0;
        for (double strike : {0.0, 0.45, 0.9}) {
            double u = t - strike;
            if (u < 0)
                continue;
            double decay = std::exp(-u / 0.25);
            sum += decay * (std::sin(kTwoPi * 1046.5 * u) + 0.5 * std::sin(kTwoPi * 1568 * u) +
                            0.2 * std::sin(kTwoPi * 2637 * u) * std::exp(-u / 0.08));
        }
        return 0.3 * edges(t, length, 0.005) * sum;
    });
}

// A short dry tick, as of a detent.
Signal click() {
    const double length = 0.045;
    Noise noise;
    BandPass band;
    return render(length, [&](double t, double) {
        double decay = std::exp(-t / 0.006);
        double body = std::sin(kTwoPi * 2400 * t) * std::exp(-t / 0.01);
        return edges(t, length, 0.0005) *
               (0.55 * band.process(noise.next(), 3500, 2.0) * decay + 0.35 * body);
    });
}

// Two rising tones: a confirmation.
Signal ok() {
    const double length = 0.26;
    return render(length, [&](double t, double) {
        double first = t < 0.11 ? std::sin(kTwoPi * 988 * t) * std::exp(-t / 0.05) : 0.0;
        double u = t - 0.09;
        double second = u > 0 ? std::sin(kTwoPi * 1319 * u) * std::exp(-u / 0.07) : 0.0;
        return 0.5 * edges(t, length) * (first + second);
    });
}

// Blades sliding over each other: band-passed noise whose centre falls, ending in a soft knock.
Signal shutter() {
    const double length = 0.32;
    Noise noise;
    BandPass band;
    return render(length, [&](double t, double u) {
        double centre = 4200 - 3000 * u;
        double envelope = std::sin(std::numbers::pi * std::min(1.0, u / 0.85)) * 0.5;
        double knock = t > 0.27 ? std::sin(kTwoPi * 180 * (t - 0.27)) * std::exp(-(t - 0.27) / 0.015) : 0.0;
        return edges(t, length) * (envelope * band.process(noise.next(), centre, 3.0) + 0.5 * knock);
    });
}

// A soft whoosh whose pitch rises as the panel moves.
Signal slide() {
    const double length = 0.28;
    Noise noise;
    BandPass band;
    return render(length, [&](double t, double u) {
        double centre = 700 + 2300 * u * u;
        double envelope = std::pow(std::sin(std::numbers::pi * u), 2.0);
        return edges(t, length) * envelope * 1.1 * band.process(noise.next(), centre, 1.5);
    });
}

bool writeInterfaceSounds(const bundle::Paths& paths) {
    return writeSounds(paths.bundle + "/soundfx",
                       {
                           {"beep", beep()},
                           {"menu_item_rotated", click()},
                           {"menu_ok_button_clicked", ok()},
                           {"menu_shutter_move", shutter()},
                           {"menu_slided", slide()},
                           {"notification", notification()},
                       },
                       "wav", writeWav);
}

const bundle::StepRegistration sInterfaceSounds("interface sounds", 30, writeInterfaceSounds);

} // namespace
