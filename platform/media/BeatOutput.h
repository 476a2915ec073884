#pragma once
// Where beat players are heard: an audio output that mixes every player's steps into its own stream
// at their exact samples (BeatMixer). The real one is an audio device of its own, mixed in the
// device's callback; with the virtual clock, or on a machine without an audio device, the steps follow
// the run loop's clock silently; tests render offline. Everything here runs on the main thread; the
// players' events arrive on it too, when their samples are heard.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/media/BeatMixer.h"

namespace foundation {
class Timer;
}

namespace media {

// Told of one voice's events on the main thread.
class BeatOutputListener {
public:
    virtual ~BeatOutputListener() = default;
    virtual void beatOutputDidSoundStep(const BeatEvent& event) = 0;
    virtual void beatOutputDidFinish(const BeatEvent& event) = 0;
};

class BeatOutput : public std::enable_shared_from_this<BeatOutput> {
public:
    virtual ~BeatOutput();
    BeatOutput(const BeatOutput&) = delete;
    BeatOutput& operator=(const BeatOutput&) = delete;

    int sampleRate() const { return mMixer.sampleRate(); }
    // For messages: "audio device", "virtual clock", ...
    virtual std::string name() const = 0;

    // A voice for one player, or -1 when every voice is taken.
    int addVoice(std::weak_ptr<BeatOutputListener> listener);
    void removeVoice(int voice);
    // Plays a copy of the schedule on the voice from the next sample the output makes, beginning with
    // firstStep; events carry generation. False, and nothing plays, when the schedule cannot be played
    // at that interval (BeatSchedule::canPlay).
    bool start(int voice, const BeatSchedule& schedule, TickInterval interval, int firstStep,
               std::uint32_t generation);
    void stop(int voice);
    // A new unit length for the voice's schedule (see BeatMixer::setInterval); one its loop cannot be
    // played at is ignored.
    void setInterval(int voice, TickInterval interval);
    void setVolume(int voice, float volume);
    // A number no start has used yet.
    std::uint32_t nextGeneration() { return ++mGeneration; }

    // The output players use unless given another: made on first use (the virtual clock's when the
    // main run loop runs on one, else an audio device, else silence on the run loop's clock, said once on
    // standard error); front ends and tests may put another in place, and null lets the next use choose.
    static std::shared_ptr<BeatOutput> shared();
    static void setShared(std::shared_ptr<BeatOutput> output);

protected:
    explicit BeatOutput(int sampleRate);
    BeatMixer& mixer() { return mMixer; }
    // Around every order given to the mixer, on the main thread.
    virtual void willGiveOrders() {}
    virtual void didGiveOrders() {}
    // Seconds from now until the sample at position is heard (0 or less: now).
    virtual double secondsUntilHeard(std::int64_t position) const = 0;
    // Takes the mixer's events and passes each on when its sample is heard.
    void deliverEvents();
    // For an output that renders far ahead of what is heard and may render a stretch again: events not
    // yet told are kept apart by position so that those from a position on can be taken back, and a
    // schedule the mixer lets go of is freed only once no render can go back before its release.
    void setRendersAhead(bool rendersAhead) { mRendersAhead = rendersAhead; }
    // Tells none of the events from position on that were taken but not yet told.
    void discardEventsFrom(std::int64_t position);

private:
    void give(std::function<bool()> order);
    void giveWaitingOrders();
    void retryLater();
    void keepUntold(std::int64_t position, std::shared_ptr<foundation::Timer> timer);

    BeatMixer mMixer;
    std::array<std::weak_ptr<BeatOutputListener>, BeatMixer::kVoices> mListeners;
    std::array<bool, BeatMixer::kVoices> mTaken{};
    // Schedules the mixer may still read, until it says it has let go of them.
    std::map<const BeatSchedule*, std::shared_ptr<const BeatSchedule>> mKept;
    // Orders that found the mixer's queue full, given again shortly.
    std::deque<std::function<bool()>> mWaiting;
    std::shared_ptr<foundation::Timer> mRetry;
    std::uint32_t mGeneration = 0;
    bool mRendersAhead = false;
    std::multimap<std::int64_t, std::shared_ptr<foundation::Timer>> mUntold;
};

} // namespace media
