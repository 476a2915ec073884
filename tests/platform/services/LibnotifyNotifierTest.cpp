// The real desktop notifier on a machine without a session bus: it says no at once, without
// trying a bus, so alarms fall back to the application. (No test talks to a real bus.)

#include <gtest/gtest.h>

#include <cstdlib>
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

} // namespace
