/*
 * Each timer step reads the distance and beeps only when the settings tool is not current,
 * interface sounds are wanted and the tool allows it. It then arms the next one-shot timer, whose
 * delay follows the distance. mSoundTimer holds the one live timer, and the destructor stops it.
 */
#include "common/CentringBeep.h"

#include <algorithm>
#include <cmath>

#include "common/GlobalInfo.h"
#include "common/SoundEffects.h"
#include "common/ToolIndex.h"
#include "platform/foundation/Timer.h"

namespace {
constexpr double kFarthest = 10;
}

CentringBeep::CentringBeep(Distance distance, Allowed allowed, Player player)
    : mDistance(std::move(distance)), mAllowed(std::move(allowed)), mPlayer(std::move(player)) {}

CentringBeep::~CentringBeep() {
    stop();
}

double CentringBeep::heldDistance(double distance) {
    if (!std::isfinite(distance))
        return kFarthest;
    return std::clamp(distance, 0.0, kFarthest);
}

double CentringBeep::intervalFor(double distance) {
    // The interval grows linearly with distance: 0 gives 0.5 s, 1 gives 2 s, and 10 gives 15.5 s.
    return float(heldDistance(distance) * 1.5 + 0.5);
}

float CentringBeep::volumeFor(double distance) {
    // Volume is 1 − distance capped to [0, 0.5]: up to 0.5 gives 0.5, 0.8 gives 0.2, and 1 or more
    // gives silence.
    return float(std::max(0.0, std::min(0.5, 1 - heldDistance(distance))));
}

void CentringBeep::start(double delay) {
    stop();
    // The chain holds the timer; the timer calls back only while it is valid, and stop (or the
    // destructor) invalidates it first.
    mSoundTimer = foundation::Timer::scheduled(delay, false, [this] { timerFired(); });
}

void CentringBeep::stop() {
    if (mSoundTimer && mSoundTimer->isValid())
        mSoundTimer->invalidate();
    mSoundTimer.reset();
}

bool CentringBeep::isRunning() const {
    return mSoundTimer && mSoundTimer->isValid();
}

void CentringBeep::timerFired() {
    // Without a distance function the reading is 0, the fastest rate.
    const double l = mDistance ? mDistance() : 0;
    if (gCurrentToolIndex != ToolSettings && interfaceSoundsWanted() && (!mAllowed || mAllowed())) {
        if (mPlayer)
            mPlayer(volumeFor(l));
        else
            playBeepSound(volumeFor(l));
    }
    // The next timer is armed even when this beep was skipped, so the chain keeps running through
    // locked or silent spells.
    mSoundTimer = foundation::Timer::scheduled(intervalFor(l), false, [this] { timerFired(); });
}
