// The desktop's application registry and clipboard as far as a test may reach them: what is refused
// before the desktop is asked, and that the shared registry offers nothing until the application
// installs the desktop's.
#include "platform/services/ApplicationRegistry.h"
#include "platform/services/DesktopImageClipboard.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <optional>

namespace {

TEST(ApplicationRegistryTest, OnlyRealTypesAndSchemesAreLookedUp) {
    services::GioApplicationRegistry registry;
    for (const char* type : {"", "image", "/jpeg", "image/", "image/jpeg/x", "image/*", "../../etc/passwd",
                             "com.instagram.exclusivegram", "image/jpeg; rm"})
        EXPECT_TRUE(registry.applicationsForType(type).empty()) << type;
    for (const char* scheme : {"", "sms:", "a b", "x;y", "../"})
        EXPECT_FALSE(registry.handlesScheme(scheme)) << scheme;
    std::string error;
    EXPECT_FALSE(registry.open("no-such-application-of-metrova.desktop", "/nonexistent", error));
    EXPECT_NE(error.find("no-such-application-of-metrova.desktop"), std::string::npos) << error;
}

TEST(ApplicationRegistryTest, TheSharedRegistryOffersNothingUntilOneIsInstalled) {
    services::ApplicationRegistry::setShared(nullptr);
    auto registry = services::ApplicationRegistry::shared();
    EXPECT_TRUE(registry->applicationsForType("image/jpeg").empty());
    EXPECT_FALSE(registry->handlesScheme("sms"));
    std::string error;
    EXPECT_FALSE(registry->open("viewer.desktop", "/x", error));
    EXPECT_FALSE(error.empty());
}

// Sets an environment variable for the scope of a test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : mName(name) {
        if (const char* old = std::getenv(name))
            mOld = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnvironment() { mOld ? ::setenv(mName, mOld->c_str(), 1) : ::unsetenv(mName); }

private:
    const char* mName;
    std::optional<std::string> mOld;
};

class DesktopImageClipboardTest : public testing_support::AppEnvironmentTest {};

TEST_F(DesktopImageClipboardTest, WithoutADisplayTheCopyIsRefusedWithItsReason) {
    ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr), x11("DISPLAY", nullptr);
    services::DesktopImageClipboard clipboard;
    std::string error;
    EXPECT_FALSE(clipboard.setImage(testsupport::solidImage(4, 4, testsupport::kRed), error));
    EXPECT_NE(error.find("clipboard"), std::string::npos) << error;
    // The picture waited in the private folder, never in a shared one.
    EXPECT_TRUE(foundation::fileExists(home() + "/tmp/clipboard.png"));
}

} // namespace
