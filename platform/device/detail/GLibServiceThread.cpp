/*
 * Runs one process-wide GLib main loop on a thread of its own with a private context. invoke()
 * hands work to that context, and the destructor quits the loop and joins the thread before it
 * releases the loop and the context.
 */
#include "platform/device/detail/GLibServiceThread.h"

#include <glib.h>

#include <condition_variable>
#include <mutex>

namespace device::detail {

GLibServiceThread& GLibServiceThread::shared() {
    static GLibServiceThread thread;
    return thread;
}

void GLibServiceThread::invoke(std::function<void()> work) {
    // GLib takes only a plain pointer, so the function is moved to the heap. GLib calls the second
    // lambda to delete it once it is done with the callback.
    auto* heap = new std::function<void()>(std::move(work));
    g_main_context_invoke_full(
        mContext, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

GLibServiceThread::~GLibServiceThread() {
    g_main_loop_quit(mLoop);
    if (mThread.joinable())
        mThread.join();
    g_main_loop_unref(mLoop);
    g_main_context_unref(mContext);
}

GLibServiceThread::GLibServiceThread() : mContext(g_main_context_new()), mLoop(g_main_loop_new(mContext, FALSE)) {
    std::mutex m;
    std::condition_variable cv;
    bool running = false;
    mThread = std::thread([&] {
        g_main_context_push_thread_default(mContext);
        {
            std::lock_guard lock(m);
            running = true;
        }
        cv.notify_one();
        g_main_loop_run(mLoop);
        g_main_context_pop_thread_default(mContext);
    });
    // Blocks until the thread has made the context its thread default, so the loop is set up
    // before shared() hands out the instance.
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return running; });
}

} // namespace device::detail
