// The real place: positions from the GeoClue service and names from geocode-glib. Both libraries
// work on a GLib main context; ours runs on one service thread, and every answer is handed to the
// main run loop. A stopped backend's late answers are dropped there.
#include "platform/device/GeoClueLocation.h"

#include "platform/foundation/RunLoop.h"

#include <gio/gio.h>
#include <geocode-glib/geocode-glib.h>
#include <libgeoclue-2.0/geoclue.h>

#include <atomic>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace device {

// What a started GeoClue backend shares with its callbacks on the service thread.
struct GeoClueState {
    LocationBackend::UpdateHandler onUpdate;
    LocationBackend::ErrorHandler onError;
    std::atomic<bool> stopped{false};
    // Touched on the service thread only.
    GCancellable* cancellable = g_cancellable_new();
    GClueSimple* simple = nullptr;
    gulong handler = 0;
    ~GeoClueState() {
        if (simple) {
            if (handler)
                g_signal_handler_disconnect(simple, handler);
            g_object_unref(simple);
        }
        g_object_unref(cancellable);
    }
};

namespace {

// One thread running a GLib main loop on a context of its own.
class GLibServiceThread {
public:
    static GLibServiceThread& shared() {
        static GLibServiceThread thread;
        return thread;
    }
    // Runs the work on the service thread's context.
    void invoke(std::function<void()> work) {
        auto* heap = new std::function<void()>(std::move(work));
        g_main_context_invoke_full(
            mContext, G_PRIORITY_DEFAULT,
            [](gpointer data) -> gboolean {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }
    ~GLibServiceThread() {
        g_main_loop_quit(mLoop);
        if (mThread.joinable())
            mThread.join();
        g_main_loop_unref(mLoop);
        g_main_context_unref(mContext);
    }

private:
    GLibServiceThread() : mContext(g_main_context_new()), mLoop(g_main_loop_new(mContext, FALSE)) {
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
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return running; });
    }
    GMainContext* mContext;
    GMainLoop* mLoop;
    std::thread mThread;
};

void postLocation(const std::shared_ptr<GeoClueState>& state, GClueSimple* simple) {
    GClueLocation* location = gclue_simple_get_location(simple);
    if (!location)
        return;
    const Location place{{gclue_location_get_latitude(location), gclue_location_get_longitude(location)},
                         gclue_location_get_accuracy(location)};
    foundation::RunLoop::main().post([state, place] {
        if (!state->stopped)
            state->onUpdate(place);
    });
}

} // namespace

GeoClueLocationBackend::~GeoClueLocationBackend() { stop(); }

void GeoClueLocationBackend::start(UpdateHandler onUpdate, ErrorHandler onError) {
    stop();
    auto state = std::make_shared<GeoClueState>();
    state->onUpdate = std::move(onUpdate);
    state->onError = std::move(onError);
    mState = state;
    GLibServiceThread::shared().invoke([state] {
        auto* holder = new std::shared_ptr<GeoClueState>(state);
        gclue_simple_new(
            "metrova", GCLUE_ACCURACY_LEVEL_CITY, state->cancellable,
            [](GObject*, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::shared_ptr<GeoClueState>> holder(static_cast<std::shared_ptr<GeoClueState>*>(data));
                auto state = *holder;
                GError* error = nullptr;
                GClueSimple* simple = gclue_simple_new_finish(result, &error);
                if (!simple) {
                    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
                    // Refused by the service's agent: denied; no service or no answer: as a network fault.
                    const bool denied = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED);
                    const std::string message = error ? error->message : "GeoClue failed";
                    g_clear_error(&error);
                    if (cancelled)
                        return;
                    // The stand-in for a missing service is no place at all: say so once.
                    static std::once_flag told;
                    std::call_once(told, [&] {
                        std::fprintf(stderr, "metrova: no place from GeoClue (%s); the place stays unknown\n",
                                     message.c_str());
                    });
                    const LocationError failure{denied ? LocationErrorDenied : LocationErrorNetwork, message};
                    foundation::RunLoop::main().post([state, failure] {
                        if (!state->stopped)
                            state->onError(failure);
                    });
                    return;
                }
                if (state->stopped) {
                    g_object_unref(simple);
                    return;
                }
                state->simple = simple;
                postLocation(state, simple);
                auto* weak = new std::weak_ptr<GeoClueState>(state);
                state->handler = g_signal_connect_data(
                    simple, "notify::location",
                    G_CALLBACK(+[](GClueSimple* s, GParamSpec*, gpointer data) {
                        if (auto st = static_cast<std::weak_ptr<GeoClueState>*>(data)->lock())
                            postLocation(st, s);
                    }),
                    weak, [](gpointer data, GClosure*) { delete static_cast<std::weak_ptr<GeoClueState>*>(data); },
                    GConnectFlags(0));
            },
            holder);
    });
}

void GeoClueLocationBackend::stop() {
    if (!mState)
        return;
    auto state = std::move(mState);
    state->stopped = true;
    // The library's objects are let go on the thread that made them.
    GLibServiceThread::shared().invoke([state] { g_cancellable_cancel(state->cancellable); });
}

void GeocodeGlibBackend::reverseGeocodeLocation(const Location& location, Completion completion) {
    GLibServiceThread::shared().invoke([location, completion] {
        GeocodeLocation* place = geocode_location_new(location.coordinate.latitude, location.coordinate.longitude,
                                                      location.accuracy > 0 ? location.accuracy : GEOCODE_LOCATION_ACCURACY_UNKNOWN);
        GeocodeReverse* reverse = geocode_reverse_new_for_location(place);
        g_object_unref(place);
        auto* heap = new Completion(completion);
        geocode_reverse_resolve_async(
            reverse, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Completion> done(static_cast<Completion*>(data));
                GError* error = nullptr;
                GeocodePlace* found = geocode_reverse_resolve_finish(GEOCODE_REVERSE(source), result, &error);
                std::vector<Placemark> marks;
                std::optional<GeocodeError> failure;
                if (found) {
                    Placemark mark;
                    if (const char* town = geocode_place_get_town(found))
                        mark.locality = std::string(town);
                    marks.push_back(mark);
                    g_object_unref(found);
                } else {
                    failure = GeocodeError{error ? error->code : 0, error ? error->message : "no answer"};
                    g_clear_error(&error);
                }
                g_object_unref(source);
                foundation::RunLoop::main().post([completion = std::move(*done), marks, failure] { completion(marks, failure); });
            },
            heap);
    });
}

} // namespace device
