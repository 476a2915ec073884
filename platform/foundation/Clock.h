#pragma once
// Every reading of the time goes through a Clock. The real clock follows the machine; the virtual
// clock only moves when the run loop jumps it to the next due event, so runs are reproducible.

#include <atomic>
#include <memory>

namespace foundation {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic seconds; only differences mean anything.
    virtual double now() const = 0;
    // Seconds since the Unix epoch, for time stamps shown to the user.
    virtual double wallTime() const = 0;
    virtual bool isVirtual() const { return false; }
};

class RealClock final : public Clock {
public:
    double now() const override;
    double wallTime() const override;
};

class VirtualClock final : public Clock {
public:
    // wallOrigin is the wall time at monotonic time 0.
    explicit VirtualClock(double wallOrigin = 1767225600.0 /* 2026-01-01 00:00:00 UTC */)
        : mWallOrigin(wallOrigin) {}
    double now() const override { return mNow.load(); }
    double wallTime() const override { return mWallOrigin + mNow.load(); }
    bool isVirtual() const override { return true; }
    // Time never runs backwards: a target in the past is ignored.
    void advanceTo(double t);
    void advanceBy(double dt) { advanceTo(now() + dt); }
    void setWallOrigin(double origin) { mWallOrigin = origin; }

private:
    std::atomic<double> mNow{0};
    double mWallOrigin;
};

} // namespace foundation
