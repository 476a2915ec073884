// How the program ends, in the states where it once aborted as it ended (the settings screen up or
// flipping back, a capture on a camera file that cannot be shown), by every way out: the script's end,
// the script's terminate, SIGTERM, SIGHUP and the window's close button; and when the window's X server
// fails under it (the server stopped, the window destroyed from outside). Each run ends with its
// documented status, has saved what the user changed, and has no report from the sanitizers: the
// sanitizer build runs these same tests on its own program.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "common/SettingsKeys.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"
#include "tools/time/CStopWatch.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xlib.h>

#include "tests/support/XWindows.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Child;
using testing_support::TempDir;

// Points of the default device class (iPhone 6): the meter's info and camera buttons, the settings
// screen's Done button and its "Show Tooltip" switch, the camera mode's capture button; the stopwatch's
// mode switch and start button.
constexpr const char* kInfo = "346 26";
constexpr const char* kDone = "342 22";
constexpr const char* kShowTooltip = "315 354";
constexpr const char* kCamera = "299 26";
constexpr const char* kCapture = "187 631";
constexpr const char* kModeSwitch = "245 633";
constexpr const char* kStartPause = "58 623";

// The settings screen opened from the meter, and its "Show Tooltip" switch turned on.
std::string changeASetting() {
    return std::string("wait 1\ntap ") + kInfo + "\nwait 1\ntap " + kShowTooltip + "\nwait 0.5\n";
}

// What a sanitizer build prints when it finds a fault: an error of AddressSanitizer, LeakSanitizer or
// UndefinedBehaviorSanitizer, or the summary of one.
bool hasSanitizerReport(const std::string& errors) {
    return errors.find("Sanitizer:") != std::string::npos ||
           errors.find("runtime error:") != std::string::npos;
}

struct Outcome {
    int status = -1;
    std::string errors;
};

class EndingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mkdir(mHome.file("run").c_str(), 0700), 0); }

    std::string writeScript(const std::string& text) {
        std::ofstream(mHome.file("script.txt")) << text;
        return mHome.file("script.txt");
    }
    std::string marker() const { return mHome.file("up.png"); }
    std::vector<std::string> environment(const std::vector<std::string>& own = {}) const {
        std::vector<std::string> env = {"METROVA_HOME=" + mHome.path(),
                                        "XDG_RUNTIME_DIR=" + mHome.file("run"), "SDL_AUDIODRIVER=dummy"};
        env.insert(env.end(), own.begin(), own.end());
        return testing_support::environmentWith(env);
    }
    bool start(Child& metrova, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {}) {
        std::vector<std::string> argv = {METROVA_TEST_BINARY_DIR "/metrova"};
        argv.insert(argv.end(), args.begin(), args.end());
        return metrova.spawn(argv, environment(env), mHome.file("stderr"));
    }
    // Whether the script reached its marker snapshot (the state the run is to end in) in time.
    bool reachedMarker(Child& metrova) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!foundation::fileExists(marker()) && metrova.running() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        return foundation::fileExists(marker());
    }
    Outcome finish(Child& metrova) {
        Outcome outcome;
        outcome.status = metrova.wait(120s);
        outcome.errors = foundation::readTextFile(mHome.file("stderr")).value_or("");
        return outcome;
    }
    foundation::Value savedSetting(const std::string& key) const {
        auto settings = foundation::readPropertyList(mHome.file("Documents/settings_1.3.0.dat"));
        return settings ? settings->dictionaryValue()[key] : foundation::Value();
    }

    TempDir mHome;
};

// --- headless ------------------------------------------------------------------------------------

enum class State { SettingsUp, FlippingBack, CameraCapture };
enum class Way { ScriptEnd, Terminate, Sigterm, Sighup };

struct EndingCase {
    State state;
    Way way;
};

std::string caseName(const EndingCase& ending) {
    const char* states[] = {"SettingsUp", "FlippingBack", "CameraCapture"};
    const char* ways[] = {"ByTheScriptsEnd", "ByTerminate", "BySigterm", "BySighup"};
    return std::string(states[int(ending.state)]) + ways[int(ending.way)];
}

void PrintTo(const EndingCase& ending, std::ostream* out) {
    *out << caseName(ending);
}

class HeadlessEndingTest : public EndingTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(HeadlessEndingTest, EndsWithItsStatusSavedAndClean) {
    const auto [state, way] = GetParam();
    const bool bySignal = way == Way::Sigterm || way == Way::Sighup;
    std::string text;
    switch (state) {
    case State::SettingsUp:
    case State::FlippingBack:
        text = changeASetting();
        if (state == State::FlippingBack)
            // Ended within the flip's half second.
            text += std::string("tap ") + kDone + "\n" + (bySignal ? "" : "wait 0.2\n");
        break;
    case State::CameraCapture:
        std::ofstream(mHome.file("garbage.jpg")) << std::string(5000, '\x5a');
        text = std::string("wait 1\ntap ") + kCamera + "\nwait 2\ntap " + kCapture + "\nwait 0.5\n";
        break;
    }
    std::vector<std::string> args = {"--headless"};
    if (state == State::CameraCapture)
        args.insert(args.end(), {"--camera-file", mHome.file("garbage.jpg")});
    int expected = 0;
    switch (way) {
    case Way::ScriptEnd:
        break;
    case Way::Terminate:
        text += "terminate\nwait 30\n";
        break;
    case Way::Sigterm:
    case Way::Sighup:
        // On the real clock, so that the state lasts until the signal comes.
        text += "snapshot " + marker() + "\nwait 60\n";
        expected = 128 + (way == Way::Sigterm ? SIGTERM : SIGHUP);
        break;
    }
    if (!bySignal)
        args.push_back("--virtual-clock");
    args.insert(args.end(), {"--script", writeScript(text)});

    Child metrova;
    ASSERT_TRUE(start(metrova, args));
    if (bySignal) {
        ASSERT_TRUE(reachedMarker(metrova)) << finish(metrova).errors;
        metrova.signal(way == Way::Sigterm ? SIGTERM : SIGHUP);
    }
    const Outcome outcome = finish(metrova);
    EXPECT_EQ(outcome.status, expected) << outcome.errors;
    EXPECT_FALSE(hasSanitizerReport(outcome.errors)) << outcome.errors;
    if (state == State::CameraCapture)
        EXPECT_NE(outcome.errors.find("cannot be shown"), std::string::npos) << outcome.errors;
    else
        EXPECT_TRUE(savedSetting(kGeneralShowHelp).boolValue())
            << "the change on the settings screen is lost";
}

std::vector<EndingCase> everyEnding() {
    std::vector<EndingCase> cases;
    for (State state : {State::SettingsUp, State::FlippingBack, State::CameraCapture})
        for (Way way : {Way::ScriptEnd, Way::Terminate, Way::Sigterm, Way::Sighup})
            cases.push_back({state, way});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryStateAndWay, HeadlessEndingTest, testing::ValuesIn(everyEnding()),
                         [](const testing::TestParamInfo<EndingCase>& info) { return caseName(info.param); });

// --- in a window ---------------------------------------------------------------------------------

// metrova in a real window on an X server of the test's own.
class WindowEndingTest : public EndingTest {
protected:
    void SetUp() override {
        EndingTest::SetUp();
        if (!testing_support::xvfbInstalled())
            GTEST_SKIP() << "no Xvfb (package xvfb)";
        const int number = testing_support::startXvfb(mServer);
        ASSERT_GE(number, 0) << "Xvfb could not be started";
        mDisplayName = ":" + std::to_string(number);
        mDisplay = XOpenDisplay(mDisplayName.c_str());
        ASSERT_NE(mDisplay, nullptr);
    }
    void TearDown() override {
        if (mDisplay && mServerRunning)
            XCloseDisplay(mDisplay);
    }
    bool startInWindow(Child& metrova, const std::vector<std::string>& args) {
        // The real clock: the window stays open after the script, as it does for a user.
        return start(metrova, args, {"DISPLAY=" + mDisplayName, "SDL_VIDEODRIVER=x11"});
    }
    // The application's window: the one top-level window that is shown.
    ::Window applicationWindow() { return testing_support::shownTopLevelWindow(mDisplay); }
    // As a desktop's close button asks a window to close.
    void closeWindow(::Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(mDisplay, window, False, NoEventMask, &event);
        XSync(mDisplay, False);
    }
    // The setting changed, the settings screen left up: the application's window, or 0.
    ::Window changeASettingInTheWindow(Child& metrova) {
        if (!startInWindow(metrova,
                           {"--script", writeScript(changeASetting() + "snapshot " + marker() + "\n")})) {
            ADD_FAILURE() << "metrova could not be started";
            return 0;
        }
        if (!reachedMarker(metrova)) {
            ADD_FAILURE() << finish(metrova).errors;
            return 0;
        }
        return applicationWindow();
    }
    void stopServer() {
        XCloseDisplay(mDisplay);
        mServerRunning = false;
        mServer.stop();
    }

    Child mServer;
    std::string mDisplayName;
    Display* mDisplay = nullptr;
    bool mServerRunning = true;
};

TEST_F(WindowEndingTest, TheCloseButtonWithTheSettingsUpEndsTheRunSavingTheChange) {
    Child metrova;
    const ::Window window = changeASettingInTheWindow(metrova);
    ASSERT_NE(window, 0u);
    closeWindow(window);
    const Outcome outcome = finish(metrova);
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_FALSE(hasSanitizerReport(outcome.errors)) << outcome.errors;
    EXPECT_TRUE(savedSetting(kGeneralShowHelp).boolValue());
}

TEST_F(WindowEndingTest, TheWindowDestroyedFromOutsideEndsTheRunSavingTheChange) {
    Child metrova;
    const ::Window window = changeASettingInTheWindow(metrova);
    ASSERT_NE(window, 0u);
    XDestroyWindow(mDisplay, window);
    XSync(mDisplay, False);
    const Outcome outcome = finish(metrova);
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    EXPECT_NE(outcome.errors.find("the window ended"), std::string::npos) << outcome.errors;
    EXPECT_FALSE(hasSanitizerReport(outcome.errors)) << outcome.errors;
    EXPECT_TRUE(savedSetting(kGeneralShowHelp).boolValue());
}

TEST_F(WindowEndingTest, TheServerStoppedUnderARunningStopwatchEndsTheRunSavingTheSession) {
    Child metrova;
    ASSERT_TRUE(startInWindow(metrova, {"--tool", "6", "--script",
                                        writeScript(std::string("wait 1\ntap ") + kModeSwitch + "\ntap " +
                                                    kStartPause + "\nwait 1\nsnapshot " + marker() + "\n")}));
    ASSERT_TRUE(reachedMarker(metrova)) << finish(metrova).errors;
    stopServer();
    const Outcome outcome = finish(metrova);
    EXPECT_EQ(outcome.status, 1) << outcome.errors;
    EXPECT_NE(outcome.errors.find("the connection to the X server was lost"), std::string::npos)
        << outcome.errors;
    EXPECT_FALSE(hasSanitizerReport(outcome.errors)) << outcome.errors;
    // The mode the user chose, and the stopwatch still running.
    EXPECT_FALSE(savedSetting(kSettingStopWatchSplitMode).boolValue());
    foundation::Paths::setHomeOverride(mHome.path());
    auto stopWatch = CStopWatch::loadLastSession();
    foundation::Paths::setHomeOverride("");
    ASSERT_TRUE(stopWatch) << "no stopwatch session saved";
    EXPECT_TRUE(stopWatch->startTime());
    EXPECT_FALSE(stopWatch->isPaused());
    stopWatch->preRelease();
}

} // namespace
