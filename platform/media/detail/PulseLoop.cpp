/*
 * Implements the PulseAudio main-loop interface on a loop that its owner turns one step at a time
 * with iterate(). The library's io, timer and deferred events live in vectors the loop owns. Each
 * turn runs the enabled deferred events, polls the descriptors with a timeout cut short by the
 * nearest timer, and then calls the ready io events and the due timers. Freeing an event marks it
 * dead and runs its destroy callback at once. Its memory is reclaimed only by collect() at the end
 * of a turn, so pointers met during a turn stay valid.
 */
#include "platform/media/detail/PulseLoop.h"

#include <poll.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>
#include <utility>

using media::detail::PulseLoop;

// The library's events are ours to define; it only ever holds pointers to them.
struct pa_io_event {
    // The back-pointer lets the free functions, which get only the event, reach the owning loop.
    PulseLoop* loop;
    int fd;
    pa_io_event_flags_t events;
    pa_io_event_cb_t callback;
    void* userdata;
    pa_io_event_destroy_cb_t destroy = nullptr;
    // Set on free; the event stays in its vector, skipped by every dispatch, until collect().
    bool dead = false;
};

struct pa_time_event {
    PulseLoop* loop;
    bool enabled;
    // On the monotonic clock, in seconds; what the library asked for, to hand back as it fires.
    double due;
    struct timeval asked;
    pa_time_event_cb_t callback;
    void* userdata;
    pa_time_event_destroy_cb_t destroy = nullptr;
    bool dead = false;
};

struct pa_defer_event {
    PulseLoop* loop;
    bool enabled;
    pa_defer_event_cb_t callback;
    void* userdata;
    pa_defer_event_destroy_cb_t destroy = nullptr;
    bool dead = false;
};

namespace {

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The library marks a time on the monotonic clock with this bit of the microseconds; without it the
// time is the wall clock's.
constexpr long kMonotonicMark = 1L << 30;

// A marked time already is monotonic, once the mark is cleared. A wall-clock time keeps its
// distance from now: 2 s ahead of the wall clock becomes monotonic now + 2.
double dueOf(const struct timeval& when) {
    if (when.tv_usec & kMonotonicMark)
        return double(when.tv_sec) + double(when.tv_usec & ~kMonotonicMark) * 1e-6;
    timeval wall{};
    gettimeofday(&wall, nullptr);
    const double fromNow = double(when.tv_sec - wall.tv_sec) + double(when.tv_usec - wall.tv_usec) * 1e-6;
    return monotonicSeconds() + fromNow;
}

// Hang-up and error are not requested because poll reports them anyway; ioFlags passes them on.
short pollEvents(pa_io_event_flags_t events) {
    return short((events & PA_IO_EVENT_INPUT ? POLLIN : 0) | (events & PA_IO_EVENT_OUTPUT ? POLLOUT : 0));
}

pa_io_event_flags_t ioFlags(short revents) {
    return pa_io_event_flags_t((revents & POLLIN ? PA_IO_EVENT_INPUT : 0) |
                               (revents & POLLOUT ? PA_IO_EVENT_OUTPUT : 0) |
                               (revents & POLLHUP ? PA_IO_EVENT_HANGUP : 0) |
                               (revents & (POLLERR | POLLNVAL) ? PA_IO_EVENT_ERROR : 0));
}

} // namespace

namespace media::detail {

// The api's userdata is this object, so every static entry point finds its loop through it.
PulseLoop::PulseLoop() {
    mApi.userdata = this;
    mApi.io_new = ioNew;
    mApi.io_enable = ioEnable;
    mApi.io_free = ioFree;
    mApi.io_set_destroy = ioSetDestroy;
    mApi.time_new = timeNew;
    mApi.time_restart = timeRestart;
    mApi.time_free = timeFree;
    mApi.time_set_destroy = timeSetDestroy;
    mApi.defer_new = deferNew;
    mApi.defer_enable = deferEnable;
    mApi.defer_free = deferFree;
    mApi.defer_set_destroy = deferSetDestroy;
    mApi.quit = quit;
}

// Freed events already had their destroy callback in release(); the dead check keeps any of them
// from getting a second one.
PulseLoop::~PulseLoop() {
    for (auto& io : mIo)
        if (!io->dead)
            release(io.get());
    for (auto& time : mTimes)
        if (!time->dead)
            release(time.get());
    for (auto& defer : mDefers)
        if (!defer->dead)
            release(defer.get());
}

// The destroy callback runs at once, but the storage stays until collect(), which mFreed tells
// there is work to do.
template <typename Event> void PulseLoop::release(Event* event) {
    event->dead = true;
    mFreed = true;
    if (event->destroy)
        event->destroy(&mApi, event, event->userdata);
}

bool PulseLoop::hasDeferred() const {
    return std::any_of(mDefers.begin(), mDefers.end(), [](const auto& d) { return !d->dead && d->enabled; });
}

// Returns how many callbacks ran, or -1 when ppoll fails other than by interruption. Order:
// deferred events, poll, io callbacks, timers.
int PulseLoop::iterate(double seconds) {
    int ran = 0;
    // By index: a callback may add events (added ones wait for the next turn).
    for (std::size_t i = 0, n = mDefers.size(); i < n; ++i) {
        pa_defer_event* defer = mDefers[i].get();
        if (!defer->dead && defer->enabled) {
            defer->callback(&mApi, defer, defer->userdata);
            ++ran;
        }
    }
    // A deferred event still enabled after its run must run again next turn, so the poll does not
    // block.
    double wait = hasDeferred() ? 0 : std::max(0.0, seconds);
    const double now = monotonicSeconds();
    // With seconds 0.5 and a timer due in 0.1 s the wait is 0.1; an overdue timer makes it 0.
    for (const auto& time : mTimes)
        if (!time->dead && time->enabled)
            wait = std::min(wait, std::max(0.0, time->due - now));
    // Kept from turn to turn: a reading turns the loop without allocating.
    std::vector<pollfd>& polled = mPolled;
    std::vector<pa_io_event*>& owners = mOwners;
    polled.clear();
    owners.clear();
    for (const auto& io : mIo)
        if (!io->dead) {
            polled.push_back({io->fd, pollEvents(io->events), 0});
            owners.push_back(io.get());
        }
    // The one-hour cap keeps the nanosecond count in range; a wait of 0.25 gives {0, 250000000}.
    const auto nanoseconds = std::int64_t(std::llround(std::min(wait, 3600.0) * 1e9));
    const timespec timeout{time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)};
    // An interrupted poll returns -1 with EINTR: no io runs, but due timers are still checked.
    const int ready = ppoll(polled.data(), polled.size(), &timeout, nullptr);
    if (ready < 0 && errno != EINTR) {
        collect();
        return -1;
    }
    for (std::size_t i = 0; ready > 0 && i < polled.size(); ++i) {
        // owners runs parallel to polled. An io freed by an earlier callback in this turn is
        // skipped, and one added during the turn is not in this poll.
        pa_io_event* io = owners[i];
        if (polled[i].revents && !io->dead) {
            io->callback(&mApi, io, io->fd, ioFlags(polled[i].revents), io->userdata);
            ++ran;
        }
    }
    const double after = monotonicSeconds();
    for (std::size_t i = 0, n = mTimes.size(); i < n; ++i) {
        pa_time_event* time = mTimes[i].get();
        if (!time->dead && time->enabled && time->due <= after) {
            // Timers fire once: disabled before the call, so the callback may rearm its timer with
            // timeRestart.
            time->enabled = false;
            time->callback(&mApi, time, &time->asked, time->userdata);
            ++ran;
        }
    }
    // Only after every callback, so no event freed during the turn is deleted while a loop above
    // still holds it.
    collect();
    return ran;
}

void PulseLoop::collect() {
    if (!std::exchange(mFreed, false))
        return;
    std::erase_if(mIo, [](const auto& e) { return e->dead; });
    std::erase_if(mTimes, [](const auto& e) { return e->dead; });
    std::erase_if(mDefers, [](const auto& e) { return e->dead; });
}

pa_io_event* PulseLoop::ioNew(pa_mainloop_api* api, int fd, pa_io_event_flags_t events,
                              pa_io_event_cb_t callback, void* userdata) {
    auto* loop = static_cast<PulseLoop*>(api->userdata);
    // Each event sits behind a unique_ptr, so its address stays valid while the vector grows.
    loop->mIo.push_back(std::make_unique<pa_io_event>(pa_io_event{loop, fd, events, callback, userdata}));
    return loop->mIo.back().get();
}

void PulseLoop::ioEnable(pa_io_event* event, pa_io_event_flags_t events) {
    // Takes effect at the next turn's poll.
    event->events = events;
}

void PulseLoop::ioFree(pa_io_event* event) {
    event->loop->release(event);
}

void PulseLoop::ioSetDestroy(pa_io_event* event, pa_io_event_destroy_cb_t callback) {
    event->destroy = callback;
}

pa_time_event* PulseLoop::timeNew(pa_mainloop_api* api, const struct timeval* when,
                                  pa_time_event_cb_t callback, void* userdata) {
    auto* loop = static_cast<PulseLoop*>(api->userdata);
    loop->mTimes.push_back(
        std::make_unique<pa_time_event>(pa_time_event{loop, false, 0, {}, callback, userdata}));
    pa_time_event* event = loop->mTimes.back().get();
    timeRestart(event, when);
    return event;
}

void PulseLoop::timeRestart(pa_time_event* event, const struct timeval* when) {
    // No time: the timer waits until restarted with one.
    event->enabled = when != nullptr;
    if (when) {
        event->asked = *when;
        event->due = dueOf(*when);
    }
}

void PulseLoop::timeFree(pa_time_event* event) {
    event->loop->release(event);
}

void PulseLoop::timeSetDestroy(pa_time_event* event, pa_time_event_destroy_cb_t callback) {
    event->destroy = callback;
}

pa_defer_event* PulseLoop::deferNew(pa_mainloop_api* api, pa_defer_event_cb_t callback, void* userdata) {
    auto* loop = static_cast<PulseLoop*>(api->userdata);
    // Deferred events start enabled and run on every turn until disabled or freed.
    loop->mDefers.push_back(std::make_unique<pa_defer_event>(pa_defer_event{loop, true, callback, userdata}));
    return loop->mDefers.back().get();
}

void PulseLoop::deferEnable(pa_defer_event* event, int enabled) {
    event->enabled = enabled != 0;
}

void PulseLoop::deferFree(pa_defer_event* event) {
    event->loop->release(event);
}

void PulseLoop::deferSetDestroy(pa_defer_event* event, pa_defer_event_destroy_cb_t callback) {
    event->destroy = callback;
}

// The client never asks its loop to end on its own; the capture decides when to turn it.
void PulseLoop::quit(pa_mainloop_api*, int) {}

} // namespace media::detail
