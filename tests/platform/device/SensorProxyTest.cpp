// The desktop's sensor service, played by a fake on a private message bus: the orientation it says
// (and the accelerometer where it says none), its compass, and a bus where it does not run.
#include "platform/device/SensorProxy.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/device/OrientationManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedInstance.h"
#include "tests/support/FakeSensorBackend.h"
#include "tests/support/TestSupport.h"

namespace {

using device::DeviceOrientation;

// Introspection data the fake serves. Its order matters: serve() registers interfaces[0] (the
// accelerometer interface) at /net/hadess/SensorProxy and interfaces[1] (the compass interface) at
// /net/hadess/SensorProxy/Compass. Every property is read-only, so clients learn of changes only
// through the PropertiesChanged signals that announce() emits.
constexpr const char* kIntrospection = R"(<node>
  <interface name="net.hadess.SensorProxy">
    <method name="ClaimAccelerometer"/>
    <method name="ReleaseAccelerometer"/>
    <property name="HasAccelerometer" type="b" access="read"/>
    <property name="AccelerometerOrientation" type="s" access="read"/>
  </interface>
  <interface name="net.hadess.SensorProxy.Compass">
    <method name="ClaimCompass"/>
    <method name="ReleaseCompass"/>
    <property name="HasCompass" type="b" access="read"/>
    <property name="CompassHeading" type="d" access="read"/>
  </interface>
</node>)";

// The service on a bus of its own, answering on a thread of its own.
class FakeSensorService {
public:
    // What the service reports and what it has been asked. mMutex guards it, because the service
    // thread reads it in getProperty and methodCall while the test thread edits it through
    // change() and reads it through state(). A heading of -1 is the service's "not known yet",
    // which the client must turn into no heading. The counters record every Claim and Release
    // call, so a test can check that the client claims once and gives the claim back.
    struct State {
        bool hasAccelerometer = true;
        std::string orientation = "normal";
        bool hasCompass = true;
        bool grantsCompass = true;
        double heading = -1;
        int accelerometerClaims = 0, accelerometerReleases = 0;
    };

    // Brings up a private bus and builds a main context and loop for the service thread. It
    // returns only after the thread has connected, registered both objects and owned the service
    // name. A client made straight after construction therefore finds the service already
    // answering.
    FakeSensorService() : mBus(g_test_dbus_new(G_TEST_DBUS_NONE)) {
        g_test_dbus_up(mBus);
        mAddress = g_test_dbus_get_bus_address(mBus);
        mContext = g_main_context_new();
        mLoop = g_main_loop_new(mContext, FALSE);
        std::mutex m;
        std::condition_variable cv;
        bool ready = false;
        mThread = std::thread([&] {
            // The context becomes this thread's default before serve(), so the connection made
            // there dispatches its method calls, property reads and emitted signals on mContext,
            // which mLoop runs below.
            g_main_context_push_thread_default(mContext);
            serve();
            {
                std::lock_guard lock(m);
                ready = true;
            }
            cv.notify_one();
            // Runs until the destructor quits the loop. After that, this same thread unregisters
            // the objects, closes the connection and frees the node info, while its context is
            // still pushed.
            g_main_loop_run(mLoop);
            for (guint id : mRegistrations)
                g_dbus_connection_unregister_object(mConnection, id);
            g_dbus_connection_close_sync(mConnection, nullptr, nullptr);
            g_object_unref(mConnection);
            g_dbus_node_info_unref(mNode);
            g_main_context_pop_thread_default(mContext);
        });
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return ready; });
    }
    // The order matters. Quitting and joining first lets the service thread tear down its
    // connection. Only then are the loop and context freed and the bus brought down, so nothing is
    // still using the bus when it goes.
    ~FakeSensorService() {
        g_main_loop_quit(mLoop);
        mThread.join();
        g_main_loop_unref(mLoop);
        g_main_context_unref(mContext);
        g_test_dbus_down(mBus);
        g_object_unref(mBus);
    }
    const std::string& address() const { return mAddress; }
    // Returns a copy taken under the lock, so the counters a test compares are a consistent
    // snapshot while the service thread keeps updating mState.
    State state() {
        std::lock_guard lock(mMutex);
        return mState;
    }
    // Changes what the service says, as it tells its clients: with a PropertiesChanged signal.
    void change(std::function<void(State&)> edit) {
        {
            std::lock_guard lock(mMutex);
            edit(mState);
        }
        auto* self = this;
        g_main_context_invoke(
            mContext,
            [](gpointer data) -> gboolean {
                // The callback is a captureless lambda, so it converts to a plain GLib function
                // pointer. The service object therefore travels as the user-data pointer.
                static_cast<FakeSensorService*>(data)->announce();
                return G_SOURCE_REMOVE;
            },
            self);
    }

private:
    void serve() {
        GError* error = nullptr;
        // Connects as a message-bus client so it can ask the bus for a well-known name. Clients
        // then reach it by that name at the address the test hands them.
        mConnection = g_dbus_connection_new_for_address_sync(
            mAddress.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                 G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_assert_no_error(error);
        mNode = g_dbus_node_info_new_for_xml(kIntrospection, &error);
        g_assert_no_error(error);
        // No set-property handler, because every property is read-only. The same table serves both
        // objects, and each call tells them apart only by the property or method name it receives.
        static const GDBusInterfaceVTable vtable = {
            &FakeSensorService::methodCall, &FakeSensorService::getProperty, nullptr, {}};
        mRegistrations.push_back(g_dbus_connection_register_object(
            mConnection, "/net/hadess/SensorProxy", mNode->interfaces[0], &vtable, this, nullptr, &error));
        mRegistrations.push_back(
            g_dbus_connection_register_object(mConnection, "/net/hadess/SensorProxy/Compass",
                                              mNode->interfaces[1], &vtable, this, nullptr, &error));
        g_assert_no_error(error);
        // Owns the name net.hadess.SensorProxy on this bus. Until this call returns, clients could
        // not reach the service by name, which is why the constructor waits for serve() to finish.
        GVariant* reply = g_dbus_connection_call_sync(
            mConnection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "net.hadess.SensorProxy", 4u), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        g_assert_no_error(error);
        g_variant_unref(reply);
    }
    // Runs on the service thread. A refused ClaimCompass returns AccessDenied and changes nothing.
    // Accelerometer claims and releases are counted. Every other call, including a granted
    // ClaimCompass and ReleaseCompass, gets an empty reply.
    static void methodCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                           GVariant*, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<FakeSensorService*>(data);
        std::lock_guard lock(self->mMutex);
        const std::string name = method;
        if (name == "ClaimCompass" && !self->mState.grantsCompass) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.AccessDenied",
                                                       "not for you");
            return;
        }
        if (name == "ClaimAccelerometer")
            ++self->mState.accelerometerClaims;
        if (name == "ReleaseAccelerometer")
            ++self->mState.accelerometerReleases;
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
    // Property reads take the lock and share value() with announce(), so a read and a signal
    // report the same state.
    static GVariant* getProperty(GDBusConnection*, const char*, const char*, const char*,
                                 const char* property, GError**, gpointer data) {
        auto* self = static_cast<FakeSensorService*>(data);
        std::lock_guard lock(self->mMutex);
        return self->value(property);
    }
    // Any name other than the first three falls through to the heading, which is how
    // CompassHeading is answered.
    GVariant* value(const std::string& property) const {
        if (property == "HasAccelerometer")
            return g_variant_new_boolean(mState.hasAccelerometer);
        if (property == "AccelerometerOrientation")
            return g_variant_new_string(mState.orientation.c_str());
        if (property == "HasCompass")
            return g_variant_new_boolean(mState.hasCompass);
        return g_variant_new_double(mState.heading);
    }
    // Sends one PropertiesChanged signal per object on every change, whichever field was edited.
    // Clients thus re-read both the orientation and the heading. The lock is held only while each
    // value is built, not across the emit.
    void announce() {
        for (const auto& [path, interface, property] :
             {std::tuple{"/net/hadess/SensorProxy", "net.hadess.SensorProxy", "AccelerometerOrientation"},
              std::tuple{"/net/hadess/SensorProxy/Compass", "net.hadess.SensorProxy.Compass",
                         "CompassHeading"}}) {
            GVariantBuilder changed;
            g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
            {
                std::lock_guard lock(mMutex);
                g_variant_builder_add(&changed, "{sv}", property, value(property));
            }
            g_dbus_connection_emit_signal(mConnection, nullptr, path, "org.freedesktop.DBus.Properties",
                                          "PropertiesChanged",
                                          g_variant_new("(sa{sv}as)", interface, &changed, nullptr), nullptr);
        }
    }

    GTestDBus* mBus;
    std::string mAddress;
    GMainContext* mContext = nullptr;
    GMainLoop* mLoop = nullptr;
    std::thread mThread;
    GDBusConnection* mConnection = nullptr;
    GDBusNodeInfo* mNode = nullptr;
    std::vector<guint> mRegistrations;
    // Shared between the test thread and the service thread. It guards mState and nothing else.
    std::mutex mMutex;
    State mState;
};

class SensorProxyTest : public testing_support::AppEnvironmentTest {
protected:
    // Resets the shared instances so the facility choice and the shared orientation manager a test
    // installed do not carry over into the next test.
    void TearDown() override {
        foundation::resetSharedInstances();
        AppEnvironmentTest::TearDown();
    }
    // Readings from the service arrive on another thread: waits (in real time) until they show.
    template <class Backend, class Done> static bool waitFor(Backend& backend, Done done) {
        // Polls up to 500 times, 10 ms apart, which is about five seconds of real time. Running
        // the virtual clock cannot bring these readings forward, because they come from the
        // service thread over the bus.
        for (int i = 0; i < 500; ++i) {
            if (done(backend.read()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(SensorProxyTest, TheServicesOrientationIsPostedAndTheAccelerometerFillsInFlat) {
    FakeSensorService service;
    auto accelerometer = std::make_shared<testing_support::FakeSensorBackend<device::Acceleration>>();
    // A flat, face-up fallback accelerometer. It is consulted only when the service reports
    // "undefined", as the last case below shows.
    accelerometer->set(device::Acceleration{0, 0, -1});
    auto backend =
        device::makeSensorProxyOrientation(service.address(), device::makeMotionOrientation(accelerometer));
    ASSERT_TRUE(backend->isAvailable());
    EXPECT_EQ(backend->name(), "the desktop's sensor service");
    EXPECT_TRUE(backend->isHardware());
    device::orientationFacility().chooseBackend(backend);

    std::vector<int> posted;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        device::kDeviceOrientationDidChangeNotification,
        [&](const foundation::Notification& n) { posted.push_back(n.object.intValue()); });
    auto manager = device::OrientationManager::shared();
    manager->beginGeneratingNotifications();
    // "normal" must reach the backend as Portrait. Only then has the claim been made, which the
    // next line checks.
    ASSERT_TRUE(waitFor(*backend, [](auto o) { return o == DeviceOrientation::Portrait; }));
    EXPECT_EQ(service.state().accelerometerClaims, 1);
    // The backend has the reading already. One poll interval on the virtual clock lets the manager
    // pick it up and post it; posted value 1 is Portrait.
    loop().runFor(device::OrientationManager::kPollInterval);
    EXPECT_EQ(posted, std::vector<int>{1});

    // The left edge up turns the top to the right; "undefined" (lying flat) is the accelerometer's.
    const struct {
        const char* said;
        DeviceOrientation shown;
    } cases[] = {{"left-up", DeviceOrientation::LandscapeRight},
                 {"right-up", DeviceOrientation::LandscapeLeft},
                 {"bottom-up", DeviceOrientation::PortraitUpsideDown},
                 {"undefined", DeviceOrientation::FaceUp}};
    // Each case waits for the backend to see the new value, then runs one poll so the manager
    // posts it. posted therefore grows by exactly one value per case.
    for (const auto& c : cases) {
        service.change([&](FakeSensorService::State& s) { s.orientation = c.said; });
        ASSERT_TRUE(waitFor(*backend, [&](auto o) { return o == c.shown; })) << c.said;
        loop().runFor(device::OrientationManager::kPollInterval);
        EXPECT_EQ(manager->orientation(), c.shown) << c.said;
    }
    // Traced: Portrait 1, then left-up as LandscapeRight 4, right-up as LandscapeLeft 3, bottom-up
    // as PortraitUpsideDown 2, and "undefined" as the accelerometer's FaceUp 5.
    EXPECT_EQ(posted, (std::vector<int>{1, 4, 3, 2, 5}));

    // The claim is given back when no screen wants the orientation any more.
    manager->endGeneratingNotifications();
    // The release travels over the bus on its own schedule, so this polls the service's counter
    // for up to about five seconds.
    for (int i = 0; i < 500 && service.state().accelerometerReleases == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(service.state().accelerometerReleases, 1);
}

TEST_F(SensorProxyTest, TheCompassIsUsedWhereTheServiceGrantsIt) {
    FakeSensorService service;
    // The heading is set before any client exists. The compass must therefore read the current
    // value when it starts, rather than relying on a signal it could not have heard.
    service.change([](FakeSensorService::State& s) { s.heading = 123.5; });
    auto compass = device::makeSensorProxyCompass(service.address());
    ASSERT_TRUE(compass->isAvailable());
    compass->start();
    ASSERT_TRUE(waitFor(*compass, [](auto h) { return h && h->magneticHeading == 123.5; }));
    EXPECT_GT(compass->read()->headingAccuracy, 0);
    // A heading the service does not know yet (negative) is no heading.
    service.change([](FakeSensorService::State& s) { s.heading = -1; });
    ASSERT_TRUE(waitFor(*compass, [](auto h) { return !h; }));
    compass->stop();

    // Most services keep the compass for the location service alone: then there is none here.
    service.change([](FakeSensorService::State& s) { s.grantsCompass = false; });
    EXPECT_FALSE(device::makeSensorProxyCompass(service.address())->isAvailable());
}

TEST_F(SensorProxyTest, WhereTheServiceDoesNotRunTheAccelerometerServes) {
    // A bus without the service, and no bus at all.
    GTestDBus* bus = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus);
    // Two places with no service: a running bus where nobody owns the service name, and an address
    // with no bus behind it.
    const std::string addresses[] = {g_test_dbus_get_bus_address(bus), "unix:path=/nonexistent"};
    for (const std::string& address : addresses) {
        auto accelerometer = std::make_shared<testing_support::FakeSensorBackend<device::Acceleration>>();
        // Lying on x at -1, which the fallback reads as LandscapeLeft.
        accelerometer->set(device::Acceleration{-1, 0, 0});
        auto fallback = device::makeMotionOrientation(accelerometer);
        auto backend = device::makeSensorProxyOrientation(address, fallback);
        ASSERT_TRUE(backend->isAvailable()) << address;
        // With the service absent, the backend hands over to its fallback entirely, including the
        // fallback's name.
        EXPECT_EQ(backend->name(), "the accelerometer (fake)");
        backend->start();
        EXPECT_EQ(backend->read(), DeviceOrientation::LandscapeLeft);
        backend->stop();
        // Without a fallback there is nothing to serve. The compass, which has no fallback, is
        // unavailable as well.
        EXPECT_FALSE(device::makeSensorProxyOrientation(address, nullptr)->isAvailable());
        EXPECT_FALSE(device::makeSensorProxyCompass(address)->isAvailable());
    }
    g_test_dbus_down(bus);
    g_object_unref(bus);
}

} // namespace
