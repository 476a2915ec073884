// The real desktop notifier on a machine without a session bus: it says no at once, without
// trying a bus, so alarms fall back to the application; and on a bus that never answers, nothing
// waits for it. (No test talks to a real bus.)

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/services/LibnotifyNotifier.h"
#include "tests/support/TestSupport.h"

namespace {

class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : mName(name) {
        if (const char* old = std::getenv(name))
            mOld = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (mOld)
            setenv(mName, mOld->c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    const char* mName;
    std::optional<std::string> mOld;
};

TEST(LibnotifyNotifierTest, WithoutASessionBusNothingIsShownAndNothingWaits) {
    testing_support::TempDir runtime;
    ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedVariable folder("XDG_RUNTIME_DIR", runtime.path().c_str());
    EXPECT_FALSE(services::LibnotifyNotifier::sessionBusAvailable());
    services::LibnotifyNotifier notifier("Metrova");
    EXPECT_FALSE(notifier.show("alarm", {"Metrova", "Timer done!"}));
    notifier.close("alarm");
}

// A bus that takes the connection and never says a word: showing and closing go to the notifier's
// own thread, and neither they nor the notifier's end wait for the bus.
TEST(LibnotifyNotifierTest, ABusThatNeverAnswersHoldsNothingUp) {
    testing_support::TempDir runtime;
    const std::string path = runtime.file("bus");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    {
        ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str());
        services::LibnotifyNotifier notifier("Metrova");
        EXPECT_TRUE(notifier.show("alarm", {"Metrova", "Timer done!"}));
        notifier.close("alarm");
    }
    // Closing the bus lets the notifier's thread give up.
    ::close(listener);
}

} // namespace
