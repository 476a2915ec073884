// The bundle step that writes the metronome's beat sounds into the "metronome_beat" folder, the folder
// its sound pickers list and its beat plays from. Short percussive strokes that start at full strength
// on their first sample, so the beat is heard where it is placed: two wood blocks (the higher one for
// the first beat of a bar), a claves click, a cowbell, a closed hi-hat and a rim shot.

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "resources/generator/BundleStep.h"
#include "resources/sounds/Synthesis.h"

namespace {

using namespace sounds;

// A hollow wooden body struck once: a few inharmonic modes that die within a tenth of a second, and a
// breath of noise at the strike.
Signal woodBlock(double pitch) {
    const double length = 0.12;
    Noise noise;
    return render(length, [&](double t, double) {
        const double body = std::sin(kTwoPi * pitch * t) * std::exp(-t / 0.025) +
                            0.45 * std::sin(kTwoPi * pitch * 2.71 * t) * std::exp(-t / 0.012) +
                            0.2 * std::sin(kTwoPi * pitch * 4.2 * t) * std::exp(-t / 0.006);
        const double strike = 0.35 * noise.next() * std::exp(-t / 0.002);
        return 0.8 * edges(t, length, 0.0005) * (body + strike);
    });
}

Signal claves() {
    const double length = 0.08;
    return render(length, [&](double t, double) {
        return 0.85 * edges(t, length, 0.0005) * std::sin(kTwoPi * 2500 * t) * std::exp(-t / 0.015);
    });
}

Signal cowbell() {
    const double length = 0.25;
    return render(length, [&](double t, double) {
        const double tone = std::sin(kTwoPi * 587 * t) + 0.8 * std::sin(kTwoPi * 845 * t);
        return 0.45 * edges(t, length, 0.0005) * tone * std::exp(-t / 0.07);
    });
}

Signal hiHat() {
    const double length = 0.07;
    Noise noise;
    BandPass filter;
    return render(length, [&](double t, double) {
        return 1.4 * edges(t, length, 0.0005) * filter.process(noise.next(), 8000, 1.2) * std::exp(-t / 0.015);
    });
}

Signal rimShot() {
    const double length = 0.1;
    Noise noise;
    BandPass filter;
    return render(length, [&](double t, double) {
        const double crack = filter.process(noise.next(), 3200, 2.5) * std::exp(-t / 0.01);
        const double ring = 0.5 * std::sin(kTwoPi * 1700 * t) * std::exp(-t / 0.02);
        return 0.9 * edges(t, length, 0.0005) * (1.6 * crack + ring);
    });
}

bool writeBeatSounds(const bundle::Paths& paths) {
    return writeSounds(paths.bundle + "/metronome_beat",
                       {{"Wood 5", woodBlock(880)},
                        {"Wood 6", woodBlock(1320)},
                        {"Claves", claves()},
                        {"Cowbell", cowbell()},
                        {"Hi-Hat", hiHat()},
                        {"Rim Shot", rimShot()}},
                       "mp3", writeMp3);
}

const bundle::StepRegistration sBeatSounds("metronome beat sounds", 32, writeBeatSounds);

} // namespace
