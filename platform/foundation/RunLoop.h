#pragma once
// The main run loop: calls posted for the next turn (from any thread), and timers, all on one thread.
// A loop that is closed (the application has ended) takes nothing more: a late post or timer, from a
// background thread finishing or an object released at the end, is dropped without running.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"

namespace foundation {

class RunLoop {
public:
    explicit RunLoop(std::shared_ptr<Clock> clock = std::make_shared<RealClock>());
    ~RunLoop();

    // The application's main loop. Tests and the headless runner install a fresh one. It stays
    // reachable (closed, once the run has ended) until the process is gone.
    static RunLoop& main();
    static void setMain(std::shared_ptr<RunLoop> loop);
    static std::shared_ptr<RunLoop> mainShared();

    Clock& clock() const { return *mClock; }
    std::shared_ptr<Clock> sharedClock() const { return mClock; }
    double now() const { return mClock->now(); }

    // Thread-safe: runs fn on the loop's thread at its next turn, in posting order.
    void post(std::function<void()> fn);
    // Runs fn after delay seconds; the returned timer cancels it.
    std::shared_ptr<Timer> callAfter(double delay, std::function<void()> fn);
    void schedule(const std::shared_ptr<Timer>& timer);

    // One turn: every posted call, then every timer due by now. When there is nothing to do, waits
    // up to maxWait for a post or the next timer (a virtual clock jumps to that timer instead).
    // Returns whether anything ran.
    bool runOnce(double maxWait = 0);
    // Runs for the given span of the loop's clock.
    void runFor(double seconds);
    // Runs until done() holds or timeout has passed; returns done().
    bool runUntil(const std::function<bool()>& done, double timeout);
    // Makes runFor / runUntil return after the current turn (thread-safe).
    void stop();
    // Called (on the calling thread) after each post, schedule and stop, for a loop that a front end
    // runs and that waits on something of its own instead of the loop's wait: it wakes that wait.
    void setWaker(std::function<void()> waker);
    // Ends the loop for good (thread-safe): what was posted or scheduled is let go of without running,
    // and every later post and timer is dropped at once.
    void close();
    bool isClosed() const;

    // When the earliest valid timer is due, if any.
    std::optional<double> nextTimerDue() const;
    // How long the loop may wait before a timer would fire later than its tolerance lets it: the
    // earliest fire time plus tolerance of the valid timers (their fire time on a virtual clock).
    std::optional<double> nextTimerDeadline() const;
    bool hasPosted() const;
    std::size_t timerCount() const;

private:
    friend class Timer;
    struct Entry {
        double due;
        std::uint64_t seq;
        std::shared_ptr<Timer> timer;
    };
    bool runPosted();
    bool fireDueTimers();
    void pruneInvalid();
    void jumpVirtualClockTo(double t);

    std::shared_ptr<Clock> mClock;
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::function<void()> mWaker;
    std::deque<std::function<void()>> mPosted;
    std::vector<Entry> mTimers; // a heap ordered by (due, seq)
    std::uint64_t mNextSeq = 1;
    bool mStopRequested = false;
    bool mClosed = false;
};

} // namespace foundation
