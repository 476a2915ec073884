// The real place: positions from the GeoClue service and names from geocode-glib. Both libraries
// work on a GLib main context; ours runs on one service thread, and every answer is handed to the
// main run loop. A stopped backend's late answers are dropped there.
#include "platform/device/GeoClueLocation.h"

#include "platform/device/detail/GLibServiceThread.h"

#include "platform/foundation/LoadedLibrary.h"
#include "platform/foundation/RunLoop.h"

#include <gio/gio.h>
#include <geocode-glib/geocode-glib.h>
#include <libgeoclue-2.0/geoclue.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>

namespace device {

namespace {

// GeoClue's and geocode-glib's functions, from libraries opened the first time a place is asked for
// (libsoup and its network stack come with them). Used on the service thread only.
struct PlaceLibraries {
    decltype(&::gclue_simple_new) simpleNew;
    decltype(&::gclue_simple_new_finish) simpleNewFinish;
    decltype(&::gclue_simple_get_location) simpleGetLocation;
    decltype(&::gclue_location_get_latitude) latitude;
    decltype(&::gclue_location_get_longitude) longitude;
    decltype(&::gclue_location_get_accuracy) accuracy;
    decltype(&::gclue_location_get_altitude) altitude;
    decltype(&::geocode_location_new) locationNew;
    decltype(&::geocode_reverse_new_for_location) reverseNew;
    decltype(&::geocode_reverse_resolve_async) reverseResolve;
    decltype(&::geocode_reverse_resolve_finish) reverseResolveFinish;
    decltype(&::geocode_place_get_town) placeTown;
    // Whether each library is usable, and the loader's message when it is not; they are tracked
    // separately so a missing one does not stop the other.
    bool geoclue = false;
    bool geocode = false;
    std::string geoclueError;
    std::string geocodeError;

    static const PlaceLibraries& get() {
        // The static local is built once, on the first call from any thread. The libraries are
        // static too, so their handles stay open for the life of the program.
        static const PlaceLibraries libraries = [] {
            PlaceLibraries l{};
            static foundation::LoadedLibrary geoclue("libgeoclue-2.so.0");
            geoclue.bind(l.simpleNew, "gclue_simple_new");
            geoclue.bind(l.simpleNewFinish, "gclue_simple_new_finish");
            geoclue.bind(l.simpleGetLocation, "gclue_simple_get_location");
            geoclue.bind(l.latitude, "gclue_location_get_latitude");
            geoclue.bind(l.longitude, "gclue_location_get_longitude");
            geoclue.bind(l.accuracy, "gclue_location_get_accuracy");
            geoclue.bind(l.altitude, "gclue_location_get_altitude");
            l.geoclue = geoclue.usable();
            l.geoclueError = geoclue.error();
            static foundation::LoadedLibrary geocode("libgeocode-glib-2.so.0");
            geocode.bind(l.locationNew, "geocode_location_new");
            geocode.bind(l.reverseNew, "geocode_reverse_new_for_location");
            geocode.bind(l.reverseResolve, "geocode_reverse_resolve_async");
            geocode.bind(l.reverseResolveFinish, "geocode_reverse_resolve_finish");
            geocode.bind(l.placeTown, "geocode_place_get_town");
            l.geocode = geocode.usable();
            l.geocodeError = geocode.error();
            return l;
        }();
        return libraries;
    }
};

} // namespace

// What a started GeoClue backend shares with its callbacks on the service thread.
struct GeoClueState {
    LocationBackend::UpdateHandler onUpdate;
    LocationBackend::ErrorHandler onError;
    // Set by stop on the caller's thread and read on the service thread and in posted tasks, hence
    // atomic.
    std::atomic<bool> stopped{false};
    // Touched on the service thread only.
    GCancellable* cancellable = g_cancellable_new();
    GClueSimple* simple = nullptr;
    gulong handler = 0;
    // Disconnecting the handler first makes GLib free the weak pointer given as its data before
    // the object is released.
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

using detail::GLibServiceThread;

void postLocation(const std::shared_ptr<GeoClueState>& state, GClueSimple* simple) {
    const PlaceLibraries& gclue = PlaceLibraries::get();
    GClueLocation* location = gclue.simpleGetLocation(simple);
    if (!location)
        return;
    Location place{{gclue.latitude(location), gclue.longitude(location)}, gclue.accuracy(location)};
    // GeoClue says the altitude where its source knows it (-G_MAXDOUBLE otherwise) but not how well;
    // the fix's own accuracy stands for it.
    const double altitude = gclue.altitude(location);
    // Both tests are needed: -G_MAXDOUBLE marks an unknown altitude, and isfinite rules out
    // infinity and NaN.
    if (altitude > -G_MAXDOUBLE && std::isfinite(altitude)) {
        place.altitude = altitude;
        place.verticalAccuracy = place.accuracy;
    }
    // The place is copied into the task. The stopped test runs on the main loop, so a fix posted
    // just before stop is still dropped.
    foundation::RunLoop::main().post([state, place] {
        if (!state->stopped)
            state->onUpdate(place);
    });
}

void reportFailure(const std::shared_ptr<GeoClueState>& state, const LocationError& failure) {
    // The stand-in for a missing service is no place at all: say so once.
    static std::once_flag told;
    // The message goes to stderr once per process, however many backends fail or how often; each
    // failure is still posted to its handler.
    std::call_once(told, [&] {
        std::fprintf(stderr, "metrova: no place from GeoClue (%s); the place stays unknown\n",
                     failure.message.c_str());
    });
    foundation::RunLoop::main().post([state, failure] {
        if (!state->stopped)
            state->onError(failure);
    });
}

} // namespace

GeoClueLocationBackend::~GeoClueLocationBackend() { stop(); }

void GeoClueLocationBackend::start(UpdateHandler onUpdate, ErrorHandler onError) {
    // Stopping first marks any earlier state as stopped, so its queued answers never reach the new
    // handlers.
    stop();
    auto state = std::make_shared<GeoClueState>();
    state->onUpdate = std::move(onUpdate);
    state->onError = std::move(onError);
    // mState is set before the service thread starts work, so a stop called at once can still mark
    // and cancel it.
    mState = state;
    GLibServiceThread::shared().invoke([state] {
        const PlaceLibraries& gclue = PlaceLibraries::get();
        if (!gclue.geoclue) {
            reportFailure(state,
                          {LocationErrorNetwork, "GeoClue is not installed (" + gclue.geoclueError + ")"});
            return;
        }
        // GLib carries only a raw pointer, so a heap copy of the shared pointer keeps the state
        // alive until the callback adopts it with unique_ptr and frees it.
        auto* holder = new std::shared_ptr<GeoClueState>(state);
        gclue.simpleNew(
            "metrova", GCLUE_ACCURACY_LEVEL_CITY, state->cancellable,
            [](GObject*, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::shared_ptr<GeoClueState>> holder(static_cast<std::shared_ptr<GeoClueState>*>(data));
                auto state = *holder;
                GError* error = nullptr;
                GClueSimple* simple = PlaceLibraries::get().simpleNewFinish(result, &error);
                if (!simple) {
                    // A cancelled creation can only come from stop, and it is not reported.
                    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
                    // Refused by the service's agent: denied; no service or no answer: as a network fault.
                    const bool denied = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED);
                    const std::string message = error ? error->message : "GeoClue failed";
                    g_clear_error(&error);
                    if (!cancelled)
                        reportFailure(state, {denied ? LocationErrorDenied : LocationErrorNetwork, message});
                    return;
                }
                // Creation succeeded, but stop came before the answer, so the new object is
                // released at once.
                if (state->stopped) {
                    g_object_unref(simple);
                    return;
                }
                // Stored so the state's destructor disconnects the handler and releases the
                // object.
                state->simple = simple;
                // The first position is sent at once, without waiting for a change notice.
                postLocation(state, simple);
                // The handler holds only a weak pointer. The state owns the object and its
                // handler, so a strong pointer here would keep all three alive for ever.
                auto* weak = new std::weak_ptr<GeoClueState>(state);
                state->handler = g_signal_connect_data(
                    simple, "notify::location",
                    G_CALLBACK(+[](GClueSimple* s, GParamSpec*, gpointer data) {
                        // Once the state is gone, the lock fails and the notice is ignored.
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
    // Moving mState out empties it, so a second stop returns at once; the lambda keeps the state
    // alive until the cancel has run.
    auto state = std::move(mState);
    // Set here, before the cancel, so answers already queued on the main loop are dropped.
    state->stopped = true;
    // The library's objects are let go on the thread that made them.
    GLibServiceThread::shared().invoke([state] { g_cancellable_cancel(state->cancellable); });
}

void GeocodeGlibBackend::reverseGeocodeLocation(const Location& location, Completion completion) {
    // The location and the completion are copied into the task, and the whole lookup runs on the
    // service thread.
    GLibServiceThread::shared().invoke([location, completion] {
        const PlaceLibraries& geocode = PlaceLibraries::get();
        if (!geocode.geocode) {
            // When geocode-glib is missing, the error code is 0 and the answer still comes on the
            // main loop.
            const GeocodeError failure{0, "geocode-glib is not installed (" + geocode.geocodeError + ")"};
            foundation::RunLoop::main().post([completion, failure] { completion({}, failure); });
            return;
        }
        GeocodeLocation* place = geocode.locationNew(
            location.coordinate.latitude, location.coordinate.longitude,
            location.accuracy > 0 ? location.accuracy : GEOCODE_LOCATION_ACCURACY_UNKNOWN);
        GeocodeReverse* reverse = geocode.reverseNew(place);
        g_object_unref(place);
        // Passed through GLib's data pointer; the callback takes it back into a unique_ptr, so it
        // is freed on every path.
        auto* heap = new Completion(completion);
        geocode.reverseResolve(
            reverse, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Completion> done(static_cast<Completion*>(data));
                GError* error = nullptr;
                const PlaceLibraries& geocode = PlaceLibraries::get();
                GeocodePlace* found =
                    geocode.reverseResolveFinish(reinterpret_cast<GeocodeReverse*>(source), result, &error);
                std::vector<Placemark> marks;
                std::optional<GeocodeError> failure;
                if (found) {
                    Placemark mark;
                    // A place without a town still gives one placemark, with its locality left
                    // empty.
                    if (const char* town = geocode.placeTown(found))
                        mark.locality = std::string(town);
                    marks.push_back(mark);
                    g_object_unref(found);
                } else {
                    // Without a GError, the code is 0 and the message is "no answer".
                    failure = GeocodeError{error ? error->code : 0, error ? error->message : "no answer"};
                    g_clear_error(&error);
                }
                // source is the reverse object made for this lookup, released once its answer has
                // been read.
                g_object_unref(source);
                // The completion is moved out of the heap copy before the unique_ptr frees it, and
                // the places or the failure go with it to the main loop.
                foundation::RunLoop::main().post([completion = std::move(*done), marks, failure] { completion(marks, failure); });
            },
            heap);
    });
}

} // namespace device
