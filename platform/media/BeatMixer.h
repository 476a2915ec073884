#pragma once
// The part of the beat player that runs where the sound is made: it takes orders from the main thread
// through a lock-free queue, sounds each voice's steps at their exact samples while it fills a buffer,
// and hands back what it sounded through another lock-free queue. Rendering allocates nothing and
// locks nothing, so it may run inside an audio device's callback. One thread gives orders, one
// renders and one takes the events; they may be one and the same.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/media/BeatSchedule.h"
#include "platform/media/detail/SingleProducerQueue.h"

namespace media {

class PcmSound;

struct BeatEvent {
    enum class Kind : std::uint8_t {
        // A step began sounding at position (count steps sounded before it since the start).
        Step,
        // A schedule played once has ended at position.
        Finished,
        // The schedule in released is no longer used by the renderer from position on: its owner may
        // free it (once no render may go back before position).
        Released,
    };
    Kind kind = Kind::Step;
    int voice = 0;
    std::uint32_t generation = 0;
    std::uint64_t count = 0;
    int step = 0;
    std::int64_t position = 0;
    const BeatSchedule* released = nullptr;
};

class BeatMixer {
public:
    static constexpr int kVoices = 16;

    explicit BeatMixer(int sampleRate);
    // Only once nothing renders any more.
    ~BeatMixer();
    BeatMixer(const BeatMixer&) = delete;
    BeatMixer& operator=(const BeatMixer&) = delete;

    int sampleRate() const { return mSampleRate; }

    // --- the ordering thread -------------------------------------------------------------------------
    // Orders are carried out at the start of the next render, in the order given. Each returns false
    // when the queue is full (the renderer has not run for a long while); nothing is ordered then.
    // A voice is a number from 0 to kVoices - 1 that the caller manages.
    //
    // Starts the schedule (which the caller keeps alive until a Released event names it) at the
    // render's first sample, from the given step, with the interval; generation marks its events.
    bool start(int voice, const BeatSchedule* schedule, TickInterval interval, int firstStep,
               std::uint32_t generation);
    // Silences the voice at once (its sounds fade out within a few milliseconds).
    bool stop(int voice);
    // A new unit length from the next step on: the next step comes one new step's length after the
    // last one sounded, or at once when that moment has passed.
    bool setInterval(int voice, TickInterval interval);
    bool setVolume(int voice, float volume);

    // --- the rendering thread ------------------------------------------------------------------------
    // Writes frames of interleaved samples (channels per frame, every channel alike).
    void render(float* out, int frames, int channels);
    // Frames rendered so far: the position of the next frame.
    std::int64_t position() const { return mPosition.load(std::memory_order_acquire); }
    // The position of the earliest step or end still to come, if any voice plays.
    std::optional<std::int64_t> nextDuePosition() const;
    // Whether rendering would make nothing but silence and no event: no voice plays, nothing sounds
    // or fades, no schedule waits to be handed back and no order waits.
    bool isSilent() const;
    // Moves the position on without rendering, while it is silent: an output that renders only when
    // asked need not make the silence of the time nothing played.
    void skipTo(std::int64_t position);

    // --- the event thread ----------------------------------------------------------------------------
    // Hands every waiting event to handler, in order; returns how many there were.
    std::size_t takeEvents(const std::function<void(const BeatEvent&)>& handler);
    // Called by the renderer after a render that produced events (from the rendering thread: it must
    // not lock or allocate either, as posting to a semaphore does not).
    void setEventSignal(void (*signal)(void*), void* context) {
        mSignal = signal;
        mSignalContext = context;
    }

private:
    struct Order {
        enum class Kind : std::uint8_t { Start, Stop, Interval, Volume } kind = Kind::Stop;
        int voice = 0;
        const BeatSchedule* schedule = nullptr;
        TickInterval interval{};
        int firstStep = 0;
        std::uint32_t generation = 0;
        float volume = 1;
    };
    // A sound under way: the sample of the sound at position start is its first.
    struct Playing {
        const PcmSound* sound = nullptr;
        const BeatSchedule* owner = nullptr;
        std::int64_t start = 0;
        // Frames left of a fade-out, or -1 while it plays on.
        int fade = -1;
    };
    static constexpr int kPlaying = 8;
    // Schedules a voice let go of, kept until no sound of theirs plays: one per sound under way, and
    // the current one.
    static constexpr int kReleasing = kPlaying + 2;
    struct Voice {
        const BeatSchedule* schedule = nullptr;
        bool running = false;
        std::uint32_t generation = 0;
        TickInterval interval;
        // Positions are computed from this pair: the step that began at anchorUnits sounded at anchor.
        std::int64_t anchor = 0;
        std::int64_t anchorUnits = 0;
        std::int64_t lastPosition = 0, lastUnits = 0;
        bool sounded = false;
        std::size_t nextStep = 0;
        std::int64_t nextUnits = 0;
        std::int64_t nextPosition = 0;
        std::uint64_t count = 0;
        float volume = 1;
        std::array<Playing, kPlaying> playing{};
        // The tone: its phase, its present gain and where the gain moves to.
        double phase = 0;
        float toneGain = 0, toneTarget = 0;
        double toneFrequency = 0;
        float toneLevel = 0;
        std::array<const BeatSchedule*, kReleasing> releasing{};
    };

public:
    // The renderer's whole state at a position: an output that writes far ahead of what is heard keeps
    // some, so that it can render a stretch not yet heard again when an order comes.
    class State {
    public:
        std::int64_t position() const { return mPosition; }

    private:
        friend class BeatMixer;
        std::int64_t mPosition = 0;
        std::array<Voice, kVoices> mVoices{};
    };
    // --- the rendering thread ------------------------------------------------------------------------
    void saveState(State& state) const;
    // Goes back to a saved state: the next render begins at its position, and orders waiting take
    // effect there. Events made after the state are the caller's to take back (they are made again).
    void restoreState(const State& state);

private:
    bool order(const Order& order);
    void carryOut(const Order& order);
    void renderVoice(int index, Voice& voice, float* out, int frames, int channels, std::int64_t blockStart);
    void mix(Voice& voice, float* out, int channels, std::int64_t blockStart, std::int64_t from,
             std::int64_t to);
    void sound(int index, Voice& voice, std::int64_t at);
    void finish(int index, Voice& voice, std::int64_t at);
    void release(Voice& voice, const BeatSchedule* schedule);
    void settleReleases(int index, Voice& voice, std::int64_t at);
    std::int64_t positionOfUnits(const Voice& voice, std::int64_t units) const;
    void emit(const BeatEvent& event);

    const int mSampleRate;
    std::array<Voice, kVoices> mVoices{};
    detail::SingleProducerQueue<Order> mOrders{1024};
    detail::SingleProducerQueue<BeatEvent> mEvents{4096};
    std::atomic<std::int64_t> mPosition{0};
    bool mEmitted = false;
    void (*mSignal)(void*) = nullptr;
    void* mSignalContext = nullptr;
};

} // namespace media
