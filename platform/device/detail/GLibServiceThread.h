#pragma once
// One thread running a GLib main loop on a context of its own, for the libraries that answer on a
// GLib context (GeoClue, geocode-glib, GDBus): their calls and callbacks run there, and results go
// to the main run loop with RunLoop::main().post.

#include <functional>
#include <thread>

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace device::detail {

class GLibServiceThread {
public:
    static GLibServiceThread& shared();
    // Runs the work on the service thread's context.
    void invoke(std::function<void()> work);
    ~GLibServiceThread();

private:
    GLibServiceThread();
    GMainContext* mContext;
    GMainLoop* mLoop;
    std::thread mThread;
};

} // namespace device::detail
