#pragma once
// The centring beep of the tilt tools (spirit level, surface level, plumb bob): a chain of one-shot
// timers, each beeping when the tool allows it and arming the next, sooner the nearer the bubble or
// the spot is to the centre: every 0.5 s centred, every 2 s at the end of the travel, rarer beyond.
// One chain at a time: starting stops the chain before it. The tool says how far from the centre it
// reads (0 centred, 1 at the end of its travel) and whether it may beep now (not locked, a sensor to
// read: without one the fastest beep would claim "level"); sound on and the settings screen not up
// are checked here.

#include <functional>
#include <memory>

namespace foundation {
class Timer;
}

class CentringBeep {
public:
    using Distance = std::function<double()>;
    using Allowed = std::function<bool()>;
    using Player = std::function<void(float volume)>;

    // Beeps through playBeepSound unless a player is given (tests count the beeps).
    CentringBeep(Distance distance, Allowed allowed, Player player = nullptr);
    ~CentringBeep();
    CentringBeep(const CentringBeep&) = delete;
    CentringBeep& operator=(const CentringBeep&) = delete;

    // Stops any chain under way, then fires once after delay seconds.
    void start(double delay = 0.01);
    void stop();
    bool isRunning() const;
    // One step: the beep if allowed, then the next timer.
    void timerFired();

    // Seconds to the next beep and its volume at a distance; a distance that is not a number, or
    // beyond ten travels, counts as ten travels.
    static double intervalFor(double distance);
    static float volumeFor(double distance);

private:
    static double heldDistance(double distance);

    Distance mDistance;
    Allowed mAllowed;
    Player mPlayer;
    std::shared_ptr<foundation::Timer> mSoundTimer;
};
