#pragma once
// The PulseAudio client's events (its sockets, its timers, its deferred calls), run only when the
// capture turns the loop, on the thread that turns it. The library's own loop keeps a pipe to be woken
// from other threads and writes to it each time a deferred call is enabled, then reads it on every
// turn: with nobody else to wake it, that is four system calls a reading for nothing.

#include <poll.h>
#include <pulse/mainloop-api.h>

#include <memory>
#include <vector>

namespace media::detail {

class PulseLoop {
public:
    PulseLoop();
    // Events the client still holds are let go of, their destroy callbacks called.
    ~PulseLoop();
    PulseLoop(const PulseLoop&) = delete;
    PulseLoop& operator=(const PulseLoop&) = delete;

    pa_mainloop_api* api() { return &mApi; }
    // One turn: the deferred calls that are enabled, then the sockets that are ready within the
    // seconds given (none at all while a deferred call is still enabled), then the timers that are
    // due. Returns how many callbacks ran, or -1 when waiting failed.
    int iterate(double seconds);
    // Whether a deferred call is enabled: then the next turn has work without waiting.
    bool hasDeferred() const;

private:
    static pa_io_event* ioNew(pa_mainloop_api* api, int fd, pa_io_event_flags_t events,
                              pa_io_event_cb_t callback, void* userdata);
    static void ioEnable(pa_io_event* event, pa_io_event_flags_t events);
    static void ioFree(pa_io_event* event);
    static void ioSetDestroy(pa_io_event* event, pa_io_event_destroy_cb_t callback);
    static pa_time_event* timeNew(pa_mainloop_api* api, const struct timeval* when,
                                  pa_time_event_cb_t callback, void* userdata);
    static void timeRestart(pa_time_event* event, const struct timeval* when);
    static void timeFree(pa_time_event* event);
    static void timeSetDestroy(pa_time_event* event, pa_time_event_destroy_cb_t callback);
    static pa_defer_event* deferNew(pa_mainloop_api* api, pa_defer_event_cb_t callback, void* userdata);
    static void deferEnable(pa_defer_event* event, int enabled);
    static void deferFree(pa_defer_event* event);
    static void deferSetDestroy(pa_defer_event* event, pa_defer_event_destroy_cb_t callback);
    static void quit(pa_mainloop_api* api, int retval);

    // An event freed: its destroy callback now, its memory after the turn (a callback may free its own
    // event).
    template <typename Event> void release(Event* event);
    // Lets go of the events freed during the turn, after it.
    void collect();

    pa_mainloop_api mApi{};
    std::vector<std::unique_ptr<pa_io_event>> mIo;
    std::vector<std::unique_ptr<pa_time_event>> mTimes;
    std::vector<std::unique_ptr<pa_defer_event>> mDefers;
    bool mFreed = false;
    // What a turn waits on, and whose it is.
    std::vector<pollfd> mPolled;
    std::vector<pa_io_event*> mOwners;
};

} // namespace media::detail
