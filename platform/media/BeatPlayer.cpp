/*
 * Drives one voice of a beat output for a player. play() takes a voice on first use and sends
 * volume and start orders tagged with a fresh generation, and it remembers the schedule's shape.
 * The output's events come back through the listener methods, which drop any whose generation is
 * stale or that arrive after stop(). The remaining events are passed on to the delegate.
 */
#include "platform/media/BeatPlayer.h"

#include <algorithm>

#include "platform/media/PcmSound.h"

namespace media {

std::shared_ptr<BeatPlayer> BeatPlayer::create(std::shared_ptr<BeatOutput> output) {
    // A null output falls back to the shared one.
    return std::make_shared<BeatPlayer>(output ? std::move(output) : BeatOutput::shared());
}

BeatPlayer::BeatPlayer(std::shared_ptr<BeatOutput> output) : mOutput(std::move(output)) {}

BeatPlayer::~BeatPlayer() {
    // removeVoice ignores -1, so a player that never played is handled here too.
    mOutput->removeVoice(mVoice);
}

std::shared_ptr<const PcmSound> BeatPlayer::loadSound(const std::string& path, std::string& error) const {
    return PcmSound::load(path, mOutput->sampleRate(), error);
}

bool BeatPlayer::claimVoice() {
    if (mVoice < 0)
        mVoice = mOutput->addVoice(weak_from_this());
    return mVoice >= 0;
}

bool BeatPlayer::play(const BeatSchedule& schedule, TickInterval interval, int firstStep) {
    if (!schedule.canPlay(interval, mOutput->sampleRate()) || !claimVoice())
        return false;
    const auto steps = int(schedule.steps.size());
    // Wraps into range in both directions: with 4 steps, -1 gives ((-1 % 4) + 4) % 4 = 3, and 6
    // gives 2.
    firstStep = steps > 0 ? ((firstStep % steps) + steps) % steps : 0;
    const std::uint32_t generation = mOutput->nextGeneration();
    // Sent before start so the first step already has this volume, since the output keeps orders
    // in sequence.
    mOutput->setVolume(mVoice, mVolume);
    if (!mOutput->start(mVoice, schedule, interval, firstStep, generation))
        return false;
    mGeneration = generation;
    mPlaying = true;
    mStepCount = steps;
    mLooping = schedule.looping;
    mLoopUnits = schedule.totalUnits();
    mNextStep = firstStep;
    mInterval = interval;
    return true;
}

void BeatPlayer::stop() {
    if (!mPlaying)
        return;
    mPlaying = false;
    mOutput->stop(mVoice);
}

void BeatPlayer::setInterval(TickInterval interval) {
    if (!mPlaying || !interval.isValid() ||
        (mLooping && samplesForUnits(mLoopUnits, interval, mOutput->sampleRate()) < 1))
        return;
    mInterval = interval;
    mOutput->setInterval(mVoice, interval);
}

void BeatPlayer::setVolume(float volume) {
    // The volume is remembered even with no voice yet, and play() sends it before starting.
    mVolume = std::clamp(volume, 0.0f, 1.0f);
    if (mVoice >= 0)
        mOutput->setVolume(mVoice, mVolume);
}

void BeatPlayer::beatOutputDidSoundStep(const BeatEvent& event) {
    if (!mPlaying || event.generation != mGeneration)
        return;
    // After the last step, a loop wraps to 0 and a one-shot points past the end: with 4 steps,
    // step 3 gives 0 or 4.
    mNextStep = event.step + 1 < mStepCount ? event.step + 1 : mLooping ? 0 : int(mStepCount);
    // The delegate may stop or restart the player; it is kept alive through the call.
    auto self = shared_from_this();
    if (auto delegate = mDelegate.lock())
        delegate->beatPlayerDidSoundStep(*this, event.count, event.step);
}

void BeatPlayer::beatOutputDidFinish(const BeatEvent& event) {
    if (!mPlaying || event.generation != mGeneration)
        return;
    mPlaying = false;
    auto self = shared_from_this();
    if (auto delegate = mDelegate.lock())
        delegate->beatPlayerDidFinish(*this);
}

} // namespace media
