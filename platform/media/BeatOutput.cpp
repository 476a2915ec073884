#include "platform/media/BeatOutput.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/foundation/Timer.h"
#include "platform/media/ClockedBeatOutput.h"
#include "platform/media/DeviceBeatOutput.h"
#include "platform/media/PulseBeatOutput.h"
#include "platform/media/detail/PulseLibrary.h"

namespace media {

namespace {

// The rate of the bundle's sounds: they are mixed as they are.
constexpr int kSampleRate = 44100;

foundation::SharedInstance<BeatOutput> gSharedBeatOutput{[]() -> std::shared_ptr<BeatOutput> {
    if (foundation::RunLoop::main().clock().isVirtual()) {
        foundation::logInfo("beats follow the virtual clock, silently");
        return std::make_shared<ClockedBeatOutput>(kSampleRate);
    }
    std::string error;
    if (auto stream = PulseBeatOutput::open(kSampleRate, error))
        return stream;
    // SDL's audio is not opened where it would wait for a server that hangs: the beats are silent.
    if (!detail::sdlAudioWouldHang()) {
        foundation::logInfo("no PulseAudio server for beats (" + error + "): beats go through SDL audio");
        if (auto device = DeviceBeatOutput::open(kSampleRate, error))
            return device;
    }
    foundation::logInfo("no audio device for beats (" + error + "): beats are silent");
    return std::make_shared<ClockedBeatOutput>(kSampleRate);
}};

// How soon an order that found the queue full is given again.
constexpr double kRetryDelay = 0.01;
// How long after its release is heard an output that renders ahead frees a schedule: more than any
// error of its idea of what is heard.
constexpr double kReleaseDelay = 0.5;

} // namespace

BeatOutput::BeatOutput(int sampleRate) : mMixer(sampleRate) {}

BeatOutput::~BeatOutput() {
    if (mRetry)
        mRetry->invalidate();
}

std::shared_ptr<BeatOutput> BeatOutput::shared() {
    return gSharedBeatOutput.get();
}

void BeatOutput::setShared(std::shared_ptr<BeatOutput> output) {
    gSharedBeatOutput.set(std::move(output));
}

int BeatOutput::addVoice(std::weak_ptr<BeatOutputListener> listener) {
    for (int voice = 0; voice < BeatMixer::kVoices; ++voice)
        if (!mTaken[std::size_t(voice)]) {
            mTaken[std::size_t(voice)] = true;
            mListeners[std::size_t(voice)] = std::move(listener);
            return voice;
        }
    return -1;
}

void BeatOutput::removeVoice(int voice) {
    if (voice < 0 || voice >= BeatMixer::kVoices || !mTaken[std::size_t(voice)])
        return;
    stop(voice);
    mTaken[std::size_t(voice)] = false;
    mListeners[std::size_t(voice)].reset();
}

void BeatOutput::give(std::function<bool()> order) {
    willGiveOrders();
    giveWaitingOrders();
    // Orders keep their order: none passes one that waits.
    if (!mWaiting.empty() || !order())
        mWaiting.push_back(std::move(order));
    didGiveOrders();
    retryLater();
}

void BeatOutput::giveWaitingOrders() {
    while (!mWaiting.empty() && mWaiting.front()())
        mWaiting.pop_front();
}

void BeatOutput::retryLater() {
    if (mWaiting.empty() || mRetry)
        return;
    std::weak_ptr<BeatOutput> weak = weak_from_this();
    mRetry = foundation::RunLoop::main().callAfter(kRetryDelay, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->mRetry.reset();
        self->willGiveOrders();
        self->giveWaitingOrders();
        self->didGiveOrders();
        self->retryLater();
    });
}

bool BeatOutput::start(int voice, const BeatSchedule& schedule, TickInterval interval, int firstStep,
                       std::uint32_t generation) {
    if (voice < 0 || voice >= BeatMixer::kVoices || !schedule.canPlay(interval, sampleRate()))
        return false;
    // A copy of its own for each start: the mixer hands back each start's schedule once, and the
    // caller may start the same one again before that.
    auto kept = std::make_shared<const BeatSchedule>(schedule);
    const BeatSchedule* raw = kept.get();
    mKept[raw] = std::move(kept);
    firstStep = std::max(0, firstStep);
    give([this, voice, raw, interval, firstStep, generation] {
        return mMixer.start(voice, raw, interval, firstStep, generation);
    });
    return true;
}

void BeatOutput::stop(int voice) {
    if (voice >= 0)
        give([this, voice] { return mMixer.stop(voice); });
}

void BeatOutput::setInterval(int voice, TickInterval interval) {
    if (voice >= 0 && interval.isValid())
        give([this, voice, interval] { return mMixer.setInterval(voice, interval); });
}

void BeatOutput::setVolume(int voice, float volume) {
    if (voice >= 0)
        give([this, voice, volume] { return mMixer.setVolume(voice, volume); });
}

void BeatOutput::deliverEvents() {
    mMixer.takeEvents([this](const BeatEvent& event) {
        if (event.kind == BeatEvent::Kind::Released) {
            if (!mRendersAhead) {
                mKept.erase(event.released);
                return;
            }
            std::weak_ptr<BeatOutput> weak = weak_from_this();
            const BeatSchedule* released = event.released;
            keepUntold(event.position, foundation::RunLoop::main().callAfter(
                                           std::max(0.0, secondsUntilHeard(event.position)) + kReleaseDelay,
                                           [weak, released] {
                                               if (auto self = weak.lock())
                                                   self->mKept.erase(released);
                                           }));
            return;
        }
        std::weak_ptr<BeatOutputListener> listener = mListeners[std::size_t(event.voice)];
        auto deliver = [listener, event] {
            auto target = listener.lock();
            if (!target)
                return;
            if (event.kind == BeatEvent::Kind::Step)
                target->beatOutputDidSoundStep(event);
            else
                target->beatOutputDidFinish(event);
        };
        // Always at a later turn, never inside the call that gave an order: a listener may give
        // orders from its handler.
        const double delay = secondsUntilHeard(event.position);
        if (mRendersAhead)
            keepUntold(event.position, foundation::RunLoop::main().callAfter(std::max(0.0, delay), deliver));
        else if (delay > 0)
            foundation::RunLoop::main().callAfter(delay, deliver);
        else
            foundation::RunLoop::main().post(deliver);
    });
}

void BeatOutput::keepUntold(std::int64_t position, std::shared_ptr<foundation::Timer> timer) {
    // Those told already leave the list from its front, where the earliest are.
    while (!mUntold.empty() && !mUntold.begin()->second->isValid())
        mUntold.erase(mUntold.begin());
    mUntold.emplace(position, std::move(timer));
}

void BeatOutput::discardEventsFrom(std::int64_t position) {
    for (auto it = mUntold.lower_bound(position); it != mUntold.end(); it = mUntold.erase(it))
        it->second->invalidate();
}

} // namespace media
