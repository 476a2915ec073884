// The desktop's application registry and clipboard as far as a test may reach them: what is refused
// before the desktop is asked, and that the shared registry offers nothing until the application
// installs the desktop's.
#include "platform/services/ApplicationRegistry.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/DesktopImageClipboard.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

namespace {

TEST(ApplicationRegistryTest, OnlyRealTypesAndSchemesAreLookedUp) {
    services::GioApplicationRegistry registry;
    // Each entry is something other than one plain type over one subtype: empty, a half missing,
    // an extra segment, a wildcard, a path, a name with no slash, or text after the subtype.
    for (const char* type : {"", "image", "/jpeg", "image/", "image/jpeg/x", "image/*", "../../etc/passwd",
                             "com.instagram.exclusivegram", "image/jpeg; rm"})
        EXPECT_TRUE(registry.applicationsForType(type).empty()) << type;
    // Empty, with a colon, a space, a semicolon or a path: none is a plain scheme, so none may be
    // reported as handled.
    for (const char* scheme : {"", "sms:", "a b", "x;y", "../"})
        EXPECT_FALSE(registry.handlesScheme(scheme)) << scheme;
    std::string error;
    EXPECT_FALSE(registry.open("no-such-application-of-metrova.desktop", "/nonexistent", error));
    EXPECT_NE(error.find("no-such-application-of-metrova.desktop"), std::string::npos) << error;
}

TEST(ApplicationRegistryTest, TheSharedRegistryOffersNothingUntilOneIsInstalled) {
    // Installing null first leaves no registry from an earlier test; shared() must still return an
    // object, as the next lines call through it.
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
        // A null value unsets the variable, so a test can run as if it were never set.
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // With no saved value the variable is removed rather than set empty, leaving the environment
    // as it was found.
    ~ScopedEnvironment() { mOld ? ::setenv(mName, mOld->c_str(), 1) : ::unsetenv(mName); }

private:
    const char* mName;
    std::optional<std::string> mOld;
};

class DesktopImageClipboardTest : public testing_support::AppEnvironmentTest {
protected:
    // Turns the loop until the clipboard's answer, which comes from another thread.
    std::optional<std::string> copy(services::DesktopImageClipboard& clipboard) {
        // Empty until the callback runs; inside it, an empty string means success and any other
        // text is the error.
        std::optional<std::string> answer;
        clipboard.setImage(testsupport::solidImage(4, 4, testsupport::kRed),
                           [&answer](const std::string& error) { answer = error; });
        // At most 2000 turns of 5 ms, about ten seconds; the loop must turn, since the answer only
        // arrives through it.
        for (int turn = 0; turn < 2000 && !answer; ++turn) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            loop().runOnce();
        }
        return answer;
    }
};

TEST_F(DesktopImageClipboardTest, WithoutADisplayTheCopyIsRefusedWithItsReason) {
    ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr), x11("DISPLAY", nullptr);
    services::DesktopImageClipboard clipboard;
    auto error = copy(clipboard);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("clipboard"), std::string::npos) << *error;
    // The picture waited in the private folder, never in a shared one.
    EXPECT_TRUE(foundation::fileExists(home() + "/tmp/clipboard.png"));
}

// The clipboard tool runs while the loop turns; its answer comes back on the loop.
TEST_F(DesktopImageClipboardTest, TheClipboardToolNeverHoldsUpTheLoop) {
    // bin holds the fake xclip, argv receives the arguments it got, and release is the file that
    // lets it exit.
    const std::string bin = home() + "/bin", release = home() + "/release", argv = home() + "/argv";
    ASSERT_TRUE(foundation::createFolder(bin));
    // The script writes each argument and a '|' into argv, then checks for release every 10 ms, at
    // most 3000 times, about 30 seconds.
    ASSERT_TRUE(foundation::writeFileAtomically(
        bin + "/xclip", "#!/bin/sh\nprintf '%s|' \"$@\" > '" + argv + "'\nn=0\nwhile [ ! -e '" + release +
                            "' ] && [ $n -lt 3000 ]; do sleep 0.01; n=$((n+1)); done\n"));
    ::chmod((bin + "/xclip").c_str(), 0755);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    // Setting DISPLAY and removing WAYLAND_DISPLAY makes the copy use xclip; putting bin first on
    // PATH puts the fake ahead of any installed one.
    ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr), x11("DISPLAY", ":99"),
        programs("PATH", (bin + ":" + path).c_str());
    services::DesktopImageClipboard clipboard;
    std::optional<std::string> answer;
    clipboard.setImage(testsupport::solidImage(4, 4, testsupport::kRed),
                       [&answer](const std::string& error) { answer = error; });
    // Waits without turning the loop until the fake has written argv, so it is running and
    // blocked.
    for (int wait = 0; wait < 2000 && !foundation::fileExists(argv); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    bool ticked = false;
    auto timer = loop().callAfter(0.1, [&ticked] { ticked = true; });
    // Advancing the virtual clock by the timer's whole delay makes it due; its firing shows the
    // loop turned while xclip still ran.
    mClock->advanceBy(0.1);
    loop().runOnce();
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(answer) << "xclip is still running";
    ASSERT_TRUE(foundation::writeFileAtomically(release, std::string()));
    for (int turn = 0; turn < 2000 && !answer; ++turn) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        loop().runOnce();
    }
    EXPECT_EQ(answer, std::optional<std::string>(""));
    // The arguments come in order, each with the script's '|': the clipboard selection, the PNG
    // type, and the image file in home's tmp folder.
    EXPECT_EQ(
        foundation::readTextFile(argv),
        std::optional<std::string>("-selection|clipboard|-t|image/png|-i|" + home() + "/tmp/clipboard.png|"));
}

} // namespace
