/*
 * Mixes a fixed set of voices, each stepping through a BeatSchedule of sounds and tone switches
 * timed in units of a tick interval. Orders are queued by order() and carried out at the start of
 * the next render, which then sums each voice's sounds and sine tone into interleaved output and
 * advances the shared position. Step, finished and released events go into a queue that takeEvents
 * drains, with the signal callback run once per block that pushed any. Schedules let go of wait in
 * the voice's releasing list until none of their sounds still play. saveState and restoreState
 * copy voices and position so a stretch can be rendered again.
 */
#include "platform/media/BeatMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/media/PcmSound.h"

namespace media {

namespace {
// A sound cut short and the tone switched fade over this long, so that neither clicks.
constexpr double kFadeSeconds = 0.003;
} // namespace

BeatMixer::BeatMixer(int sampleRate) : mSampleRate(sampleRate) {}

BeatMixer::~BeatMixer() = default;

bool BeatMixer::order(const Order& order) {
    // A voice out of range is refused here; false also comes back when the order queue does not
    // take the order.
    return order.voice >= 0 && order.voice < kVoices && mOrders.push(order);
}

bool BeatMixer::start(int voice, const BeatSchedule* schedule, TickInterval interval, int firstStep,
                      std::uint32_t generation) {
    return order({.kind = Order::Kind::Start,
                  .voice = voice,
                  .schedule = schedule,
                  .interval = interval,
                  .firstStep = firstStep,
                  .generation = generation});
}

bool BeatMixer::stop(int voice) {
    return order({.kind = Order::Kind::Stop, .voice = voice});
}

bool BeatMixer::setInterval(int voice, TickInterval interval) {
    return order({.kind = Order::Kind::Interval, .voice = voice, .interval = interval});
}

bool BeatMixer::setVolume(int voice, float volume) {
    return order({.kind = Order::Kind::Volume, .voice = voice, .volume = volume});
}

std::int64_t BeatMixer::positionOfUnits(const Voice& voice, std::int64_t units) const {
    // Positions are counted from the anchor, so an interval change rescales only what follows it:
    // with anchor 1000, anchorUnits 8 and units 12, the result is 1000 plus the samples for 4
    // units at the voice's interval.
    return voice.anchor + samplesForUnits(units - voice.anchorUnits, voice.interval, mSampleRate);
}

void BeatMixer::emit(const BeatEvent& event) {
    // A step told late is worth less than an end or a release lost for good: steps leave room for
    // every voice's end and releases.
    const std::size_t reserve = event.kind == BeatEvent::Kind::Step ? kVoices * (kReleasing + 1) : 0;
    if (mEvents.push(event, reserve))
        mEmitted = true;
}

void BeatMixer::carryOut(const Order& order) {
    const int index = order.voice;
    Voice& voice = mVoices[std::size_t(index)];
    const std::int64_t now = mPosition.load(std::memory_order_relaxed);
    switch (order.kind) {
    case Order::Kind::Start: {
        // The schedule being replaced is let go of even when the new one is refused, so the voice
        // never keeps playing an old schedule after a start.
        release(voice, voice.schedule);
        voice.schedule = nullptr;
        voice.running = false;
        // Checked again here, where a schedule that never advances would hold the audio thread.
        if (!order.schedule || !order.schedule->canPlay(order.interval, mSampleRate)) {
            release(voice, order.schedule);
            break;
        }
        const BeatSchedule& schedule = *order.schedule;
        voice.schedule = order.schedule;
        voice.running = true;
        voice.generation = order.generation;
        voice.interval = order.interval;
        voice.anchor = now;
        voice.anchorUnits = 0;
        voice.sounded = false;
        voice.nextUnits = 0;
        voice.nextPosition = now;
        voice.count = 0;
        // firstStep wraps by the step count: with 4 steps and firstStep 6 the voice begins at step
        // 2; an empty schedule starts at 0, which renderVoice finishes at once.
        voice.nextStep = schedule.steps.empty() ? 0 : std::size_t(order.firstStep) % schedule.steps.size();
        voice.toneTarget = 0;
        voice.toneFrequency = schedule.tone.frequency;
        voice.toneLevel = schedule.tone.level;
        break;
    }
    case Order::Kind::Stop:
        for (auto& playing : voice.playing)
            if (playing.sound && playing.fade < 0)
                playing.fade = std::max(1, int(kFadeSeconds * mSampleRate));
        release(voice, voice.schedule);
        voice.schedule = nullptr;
        voice.running = false;
        voice.toneTarget = 0;
        break;
    case Order::Kind::Interval:
        // An interval the schedule cannot play leaves the current one in place.
        if (!voice.running || !voice.schedule->canPlay(order.interval, mSampleRate))
            break;
        voice.interval = order.interval;
        // Anchoring at the last sounded step keeps steps already sounded where they were and
        // spaces only the following ones by the new interval.
        if (voice.sounded) {
            voice.anchor = voice.lastPosition;
            voice.anchorUnits = voice.lastUnits;
        }
        voice.nextPosition = positionOfUnits(voice, voice.nextUnits);
        // When the new spacing puts the next step in the past, it sounds now and later steps are
        // measured from here, rather than several being sounded at once.
        if (voice.nextPosition < now) {
            voice.anchor = voice.nextPosition = now;
            voice.anchorUnits = voice.nextUnits;
        }
        break;
    case Order::Kind::Volume:
        voice.volume = order.volume;
        break;
    }
}

void BeatMixer::render(float* out, int frames, int channels) {
    while (auto order = mOrders.pop()) {
        carryOut(*order);
        // A schedule let go of with nothing of it sounding is handed back at once, so that a burst of
        // orders never fills a voice's list of schedules to hand back.
        settleReleases(order->voice, mVoices[std::size_t(order->voice)],
                       mPosition.load(std::memory_order_relaxed));
    }
    const std::int64_t blockStart = mPosition.load(std::memory_order_relaxed);
    // The block is cleared first because every voice adds into it.
    std::fill(out, out + std::ptrdiff_t(frames) * channels, 0.0f);
    for (int i = 0; i < kVoices; ++i) {
        Voice& voice = mVoices[std::size_t(i)];
        renderVoice(i, voice, out, frames, channels, blockStart);
        // Releases are settled at the block's end, after its sounds are mixed, so a sound that
        // ended in this block frees its schedule now.
        settleReleases(i, voice, blockStart + frames);
    }
    mPosition.store(blockStart + frames, std::memory_order_release);
    // The signal runs at most once per block, and only when some event was pushed.
    if (mEmitted && mSignal)
        mSignal(mSignalContext);
    mEmitted = false;
}

void BeatMixer::renderVoice(int index, Voice& voice, float* out, int frames, int channels,
                            std::int64_t blockStart) {
    const std::int64_t end = blockStart + frames;
    std::int64_t at = blockStart;
    // Each pass mixes up to the due position, then sounds or finishes there; several steps may
    // fall in one block, and a step due before the block start is taken at the block start.
    while (voice.running && voice.nextPosition < end) {
        const std::int64_t due = std::max(voice.nextPosition, at);
        mix(voice, out, channels, blockStart, at, due);
        at = due;
        // nextStep equals the step count only after a non-looping schedule's last step, or for an
        // empty schedule.
        if (voice.nextStep >= voice.schedule->steps.size())
            finish(index, voice, at);
        else
            sound(index, voice, at);
    }
    // The rest of the block is mixed once the voice stops or its next step lies past the end.
    mix(voice, out, channels, blockStart, at, end);
}

void BeatMixer::sound(int index, Voice& voice, std::int64_t at) {
    const BeatSchedule& schedule = *voice.schedule;
    const BeatStep& step = schedule.steps[voice.nextStep];
    switch (step.action) {
    case BeatStep::Action::Sound: {
        // A free place, else the sound that began first, which has faded the most.
        auto slot = std::find_if(voice.playing.begin(), voice.playing.end(),
                                 [](const Playing& p) { return p.sound == nullptr; });
        if (slot == voice.playing.end())
            slot = std::min_element(voice.playing.begin(), voice.playing.end(),
                                    [](const Playing& a, const Playing& b) { return a.start < b.start; });
        *slot = Playing{schedule.sounds[std::size_t(step.sound)].get(), voice.schedule, at, -1};
        break;
    }
    case BeatStep::Action::ToneOn:
        voice.toneTarget = 1;
        break;
    case BeatStep::Action::ToneOff:
        voice.toneTarget = 0;
        break;
    case BeatStep::Action::Nothing:
        break;
    }
    BeatEvent event;
    event.kind = BeatEvent::Kind::Step;
    event.voice = index;
    event.generation = voice.generation;
    event.count = voice.count;
    event.step = int(voice.nextStep);
    event.position = at;
    emit(event);
    ++voice.count;
    voice.sounded = true;
    voice.lastPosition = at;
    voice.lastUnits = voice.nextUnits;
    voice.nextUnits += step.units;
    // Without looping, nextStep stays at the count so that the voice finishes when the last step's
    // units have passed.
    if (++voice.nextStep == schedule.steps.size() && schedule.looping)
        voice.nextStep = 0;
    voice.nextPosition = positionOfUnits(voice, voice.nextUnits);
}

void BeatMixer::finish(int index, Voice& voice, std::int64_t at) {
    BeatEvent event;
    event.kind = BeatEvent::Kind::Finished;
    event.voice = index;
    event.generation = voice.generation;
    event.count = voice.count;
    event.position = at;
    emit(event);
    // The schedule is let go of after the Finished event; its sounds still play out and keep it in
    // the releasing list.
    voice.running = false;
    voice.toneTarget = 0;
    release(voice, voice.schedule);
    voice.schedule = nullptr;
}

void BeatMixer::mix(Voice& voice, float* out, int channels, std::int64_t blockStart, std::int64_t from,
                    std::int64_t to) {
    if (from >= to)
        return;
    // At 44100 Hz this is 132 frames; the floor of 1 keeps the divisions below from using zero.
    const int fadeFrames = std::max(1, int(kFadeSeconds * mSampleRate));
    for (auto& playing : voice.playing) {
        if (!playing.sound)
            continue;
        const auto& samples = playing.sound->samples();
        const auto length = std::int64_t(samples.size());
        for (std::int64_t f = from; f < to; ++f) {
            const std::int64_t i = f - playing.start;
            // A sound past its last sample, or whose fade has run down to 0, frees its slot; a
            // fade of -1 never reaches 0.
            if (i >= length || playing.fade == 0) {
                playing.sound = nullptr;
                break;
            }
            float gain = voice.volume;
            if (playing.fade > 0)
                gain *= float(playing.fade--) / float(fadeFrames);
            const float sample = samples[std::size_t(i)] * gain;
            float* frame = out + (f - blockStart) * channels;
            for (int c = 0; c < channels; ++c)
                frame[c] += sample;
        }
    }
    // The tone is skipped only when fully off and meant to stay off; a tone just switched off
    // still ramps down.
    if (voice.toneGain <= 0 && voice.toneTarget <= 0)
        return;
    const float ramp = 1.0f / float(fadeFrames);
    const double step = 2 * std::numbers::pi * voice.toneFrequency / mSampleRate;
    for (std::int64_t f = from; f < to; ++f) {
        // The gain moves 1/fadeFrames per frame toward the target, so a full switch takes
        // fadeFrames frames.
        if (voice.toneGain < voice.toneTarget)
            voice.toneGain = std::min(voice.toneTarget, voice.toneGain + ramp);
        else if (voice.toneGain > voice.toneTarget)
            voice.toneGain = std::max(voice.toneTarget, voice.toneGain - ramp);
        const float sample = float(std::sin(voice.phase)) * voice.toneLevel * voice.toneGain * voice.volume;
        voice.phase += step;
        // Phase is kept within one turn so that the double keeps its precision over long play.
        if (voice.phase >= 2 * std::numbers::pi)
            voice.phase -= 2 * std::numbers::pi;
        float* frame = out + (f - blockStart) * channels;
        for (int c = 0; c < channels; ++c)
            frame[c] += sample;
    }
}

void BeatMixer::release(Voice& voice, const BeatSchedule* schedule) {
    if (!schedule)
        return;
    // Kept until its sounds end; a full list keeps it for good (its owner frees it with the mixer).
    for (auto& slot : voice.releasing)
        if (!slot) {
            slot = schedule;
            return;
        }
}

void BeatMixer::settleReleases(int index, Voice& voice, std::int64_t at) {
    for (auto& slot : voice.releasing) {
        if (!slot)
            continue;
        // A schedule is handed back only when none of the voice's playing sounds belong to it.
        const bool sounding = std::any_of(voice.playing.begin(), voice.playing.end(),
                                          [&](const Playing& p) { return p.sound && p.owner == slot; });
        if (sounding)
            continue;
        BeatEvent event;
        event.kind = BeatEvent::Kind::Released;
        event.voice = index;
        event.released = slot;
        event.position = at;
        // The slot is cleared only if the event queue took the event, so a full queue retries at
        // the next settle instead of losing the schedule.
        if (mEvents.push(event)) {
            mEmitted = true;
            slot = nullptr;
        }
    }
}

bool BeatMixer::isSilent() const {
    for (const auto& voice : mVoices) {
        if (voice.running || voice.toneGain > 0)
            return false;
        for (const auto& playing : voice.playing)
            if (playing.sound)
                return false;
        for (const auto* released : voice.releasing)
            if (released)
                return false;
    }
    // Queued orders count as sound to come, so a skip never jumps past a start not yet carried
    // out.
    return mOrders.isEmpty();
}

void BeatMixer::skipTo(std::int64_t position) {
    // The position only moves forward, and only while nothing plays, runs, waits for release or is
    // queued.
    if (position > mPosition.load(std::memory_order_relaxed) && isSilent())
        mPosition.store(position, std::memory_order_release);
}

void BeatMixer::saveState(State& state) const {
    state.mPosition = mPosition.load(std::memory_order_relaxed);
    // The voices are copied with their playing sounds, tone phase and releasing lists; queued
    // orders are not part of a state.
    state.mVoices = mVoices;
}

void BeatMixer::restoreState(const State& state) {
    mVoices = state.mVoices;
    mPosition.store(state.mPosition, std::memory_order_release);
}

// The earliest next step among running voices; empty when none runs.
std::optional<std::int64_t> BeatMixer::nextDuePosition() const {
    std::optional<std::int64_t> due;
    for (const auto& voice : mVoices)
        if (voice.running && (!due || voice.nextPosition < *due))
            due = voice.nextPosition;
    return due;
}

std::size_t BeatMixer::takeEvents(const std::function<void(const BeatEvent&)>& handler) {
    std::size_t count = 0;
    // Pops until the queue is empty and returns how many events the handler saw.
    while (auto event = mEvents.pop()) {
        handler(*event);
        ++count;
    }
    return count;
}

} // namespace media
