/*
 * Reads the screen orientation and the compass heading from the desktop's sensor service over
 * D-Bus. Each backend owns a ServiceLink: the main thread probes it synchronously once, start()
 * and stop() post the claim, subscription and release to the shared GLib service thread, and that
 * thread stores each changed property in the link under its mutex for read() to copy. The
 * orientation backend also reads a fallback and uses it where the service gives no usable answer.
 */
#include "platform/device/SensorProxy.h"

#include "platform/device/detail/GLibServiceThread.h"

#include <gio/gio.h>

#include <atomic>
#include <mutex>
#include <optional>

namespace device {

namespace {

constexpr const char* kService = "net.hadess.SensorProxy";
// Each synchronous call waits at most this long, so a probe blocks its caller at most this long
// for each call it makes.
constexpr int kTimeoutMilliseconds = 500;
// The service does not say how good its heading is.
constexpr double kServiceHeadingAccuracy = 10;

// One sensor of the service: where it lives, the property that says the service has it, the one
// that carries its reading, and how it is claimed.
struct ServiceSensor {
    const char* path;
    const char* interface;
    const char* hasProperty;
    const char* valueProperty;
    const char* claim;
    const char* release;
    // Whether having the sensor is only known by claiming it (the compass is granted to few).
    bool probeByClaiming;
};

constexpr ServiceSensor kAccelerometer{"/net/hadess/SensorProxy",
                                       "net.hadess.SensorProxy",
                                       "HasAccelerometer",
                                       "AccelerometerOrientation",
                                       "ClaimAccelerometer",
                                       "ReleaseAccelerometer",
                                       false};
constexpr ServiceSensor kCompass{"/net/hadess/SensorProxy/Compass",
                                 "net.hadess.SensorProxy.Compass",
                                 "HasCompass",
                                 "CompassHeading",
                                 "ClaimCompass",
                                 "ReleaseCompass",
                                 true};

// Opens the system bus for an empty address, else a connection to the bus at that address; on
// failure the error is dropped and null is returned.
GDBusConnection* connectTo(const std::string& address) {
    GError* error = nullptr;
    GDBusConnection* connection =
        address.empty() ? g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error)
                        : g_dbus_connection_new_for_address_sync(
                              address.c_str(),
                              GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                   G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                              nullptr, nullptr, &error);
    g_clear_error(&error);
    // A bus that goes away must not take the application with it.
    if (connection)
        g_dbus_connection_set_exit_on_close(connection, FALSE);
    return connection;
}

// The value of one of the sensor's properties; null when the service does not answer.
GVariant* getProperty(GDBusConnection* connection, const ServiceSensor& sensor, const char* name) {
    // Goes through the standard Properties interface without starting the service if it is not
    // running; any error is discarded.
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        connection, kService, sensor.path, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", sensor.interface, name), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
        kTimeoutMilliseconds, nullptr, &error);
    g_clear_error(&error);
    if (!reply)
        return nullptr;
    GVariant* value = nullptr;
    // The reply wraps the value in a tuple of one variant; the unwrapped value comes back with its
    // own reference, which the caller must release.
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

// Calls a method that takes no arguments; any reply, whatever it holds, counts as success.
bool callMethod(GDBusConnection* connection, const ServiceSensor& sensor, const char* method) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(connection, kService, sensor.path, sensor.interface, method,
                                                  nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                  kTimeoutMilliseconds, nullptr, &error);
    g_clear_error(&error);
    if (!reply)
        return false;
    g_variant_unref(reply);
    return true;
}

// What a backend shares with its work on the service thread.
struct ServiceLink {
    // Shared between a backend and the tasks it posts, so it outlives the backend until those
    // tasks have run.
    ServiceLink(std::string address, const ServiceSensor& sensor)
        : address(std::move(address)), sensor(sensor) {}
    ~ServiceLink() {
        if (connection)
            g_object_unref(connection);
    }

    const std::string address;
    const ServiceSensor& sensor;
    std::once_flag probed;
    GDBusConnection* connection = nullptr; // set once by the probe
    // Written only inside the once-only probe; refused is kept apart because a claim can still be
    // refused after a successful probe.
    std::atomic<bool> present{false};
    // Set on the service thread when the service refuses the claim.
    std::atomic<bool> refused{false};
    // The latest reading, kept under the lock.
    std::mutex mutex;
    // Orientation arrives as text and the compass heading as a number; each backend reads only its
    // own field.
    std::optional<std::string> text;
    std::optional<double> number;
    // The service thread's own.
    guint subscription = 0;

    bool probe() {
        // The first caller runs the probe and others wait for it; a failed connection or answer
        // then leaves the sensor absent for the whole life of the link, with no retry.
        std::call_once(probed, [this] {
            connection = connectTo(address);
            if (!connection)
                return;
            GVariant* has = getProperty(connection, sensor, sensor.hasProperty);
            bool found =
                has && g_variant_is_of_type(has, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(has);
            if (has)
                g_variant_unref(has);
            // For a sensor known only by claiming, such as the compass, a granted claim is
            // released at once; it is claimed again on start().
            if (found && sensor.probeByClaiming) {
                found = callMethod(connection, sensor, sensor.claim);
                if (found)
                    callMethod(connection, sensor, sensor.release);
            }
            present = found;
        });
        // A claim refused later on the service thread makes the sensor absent from then on.
        return present && !refused;
    }

    void take(GVariant* value) {
        std::lock_guard lock(mutex);
        // A value of any other type is dropped, leaving the previous reading in place.
        if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
            text = g_variant_get_string(value, nullptr);
        else if (g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE))
            number = g_variant_get_double(value);
    }
};

void startOnServiceThread(const std::shared_ptr<ServiceLink>& link) {
    // A refused claim sets refused and subscribes to nothing, so probe() reports the sensor absent
    // and stop() sends no release.
    if (!callMethod(link->connection, link->sensor, link->sensor.claim)) {
        link->refused = true;
        return;
    }
    // The callback gets a heap-held weak pointer, freed by the destroy function when the
    // subscription ends; a signal arriving after the link is gone does nothing.
    auto* weak = new std::weak_ptr<ServiceLink>(link);
    link->subscription = g_dbus_connection_signal_subscribe(
        link->connection, kService, "org.freedesktop.DBus.Properties", "PropertiesChanged", link->sensor.path,
        link->sensor.interface, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
           gpointer data) {
            auto link = static_cast<std::weak_ptr<ServiceLink>*>(data)->lock();
            // PropertiesChanged carries the interface name, a dictionary of changed values and a
            // list of invalidated names; only the dictionary, child 1, is read.
            if (!link || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)")))
                return;
            GVariant* changed = g_variant_get_child_value(parameters, 1);
            if (GVariant* value = g_variant_lookup_value(changed, link->sensor.valueProperty, nullptr)) {
                link->take(value);
                g_variant_unref(value);
            }
            g_variant_unref(changed);
        },
        weak, [](gpointer data) { delete static_cast<std::weak_ptr<ServiceLink>*>(data); });
    // The current value is fetched after subscribing, so a reading exists before the first change,
    // and a change made meanwhile still arrives by signal.
    if (GVariant* value = getProperty(link->connection, link->sensor, link->sensor.valueProperty)) {
        link->take(value);
        g_variant_unref(value);
    }
}

void stopOnServiceThread(const std::shared_ptr<ServiceLink>& link) {
    if (link->subscription) {
        g_dbus_connection_signal_unsubscribe(link->connection, link->subscription);
        link->subscription = 0;
    }
    // The release is sent without waiting for its answer.
    if (!link->refused)
        g_dbus_connection_call(link->connection, kService, link->sensor.path, link->sensor.interface,
                               link->sensor.release, nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                               kTimeoutMilliseconds, nullptr, nullptr, nullptr);
    // Dropping the readings means a later start() cannot hand out a value from before this stop.
    std::lock_guard lock(link->mutex);
    link->text.reset();
    link->number.reset();
}

// Claims the sensor while started; the claim and the readings go through the service thread.
template <class Sample> class ServiceBackend : public SensorBackend<Sample> {
public:
    ServiceBackend(const std::string& address, const ServiceSensor& sensor)
        : mLink(std::make_shared<ServiceLink>(address, sensor)) {}
    ~ServiceBackend() override { ServiceBackend::stop(); }

    bool isAvailable() const override { return mLink->probe(); }
    void start() override {
        if (mStarted || !mLink->probe())
            return;
        mStarted = true;
        // The task carries its own reference to the link, which keeps the link alive until the
        // task has run.
        detail::GLibServiceThread::shared().invoke([link = mLink] { startOnServiceThread(link); });
    }
    void stop() override {
        if (!mStarted)
            return;
        mStarted = false;
        detail::GLibServiceThread::shared().invoke([link = mLink] { stopOnServiceThread(link); });
    }
    bool isHardware() const override { return true; }

protected:
    std::shared_ptr<ServiceLink> mLink;
    bool mStarted = false;
};

class ServiceOrientation final : public ServiceBackend<DeviceOrientation> {
public:
    // Pairs the orientation from the service's accelerometer with a fallback, which may be null.
    ServiceOrientation(const std::string& address, std::shared_ptr<OrientationBackend> fallback)
        : ServiceBackend(address, kAccelerometer), mFallback(std::move(fallback)) {}

    bool isAvailable() const override {
        return ServiceBackend::isAvailable() || (mFallback && mFallback->isAvailable());
    }
    void start() override {
        // The fallback runs beside a present service too, because read() turns to it for answers
        // the service cannot give.
        if (ServiceBackend::isAvailable())
            ServiceBackend::start();
        if (mFallback && mFallback->isAvailable())
            mFallback->start();
    }
    void stop() override {
        ServiceBackend::stop();
        if (mFallback)
            mFallback->stop();
    }
    std::optional<DeviceOrientation> read() override {
        // The service's own reading first; it says "undefined" for a device lying flat, which the
        // accelerometer tells as face up or down.
        const auto fromFallback = mFallback && mFallback->isAvailable() ? mFallback->read() : std::nullopt;
        std::optional<std::string> text;
        if (ServiceBackend::isAvailable()) {
            std::lock_guard lock(mLink->mutex);
            text = mLink->text;
        }
        if (!text)
            return fromFallback;
        if (*text == "normal")
            return DeviceOrientation::Portrait;
        if (*text == "bottom-up")
            return DeviceOrientation::PortraitUpsideDown;
        // The left edge up turns the top to the right.
        if (*text == "left-up")
            return DeviceOrientation::LandscapeRight;
        if (*text == "right-up")
            return DeviceOrientation::LandscapeLeft;
        // Any other text, such as "undefined", falls back: with the fallback reading FaceUp the
        // result is FaceUp, and with no fallback reading it is Unknown.
        return fromFallback ? fromFallback : DeviceOrientation::Unknown;
    }
    std::string name() const override {
        // Names the fallback only when the service lacks the sensor and a fallback exists.
        if (ServiceBackend::isAvailable() || !mFallback)
            return "the desktop's sensor service";
        return mFallback->name();
    }
    bool isHardware() const override {
        return ServiceBackend::isAvailable() || !mFallback || mFallback->isHardware();
    }

private:
    std::shared_ptr<OrientationBackend> mFallback;
};

class ServiceCompass final : public ServiceBackend<Heading> {
public:
    explicit ServiceCompass(const std::string& address) : ServiceBackend(address, kCompass) {}
    std::optional<Heading> read() override {
        std::optional<double> degrees;
        {
            std::lock_guard lock(mLink->mutex);
            degrees = mLink->number;
        }
        // A negative heading is the service's "not known yet".
        if (!degrees || *degrees < 0 || *degrees >= 360)
            return std::nullopt;
        // Only the magnetic heading and its accuracy are set; trueHeading and the field stay at
        // their defaults, -1 and 0. For example, 359.5 gives a heading of 359.5 with accuracy 10,
        // while 360 or -1 gives none.
        Heading heading;
        heading.magneticHeading = *degrees;
        heading.headingAccuracy = kServiceHeadingAccuracy;
        return heading;
    }
    std::string name() const override { return "the desktop's sensor service"; }
};

} // namespace

// The service is not contacted here; the probe waits until the backend's availability is first
// asked.
std::shared_ptr<OrientationBackend> makeSensorProxyOrientation(const std::string& busAddress,
                                                               std::shared_ptr<OrientationBackend> fallback) {
    return std::make_shared<ServiceOrientation>(busAddress, std::move(fallback));
}

std::shared_ptr<HeadingBackend> makeSensorProxyCompass(const std::string& busAddress) {
    return std::make_shared<ServiceCompass>(busAddress);
}

} // namespace device
