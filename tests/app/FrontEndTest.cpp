// The front ends' shared run: scripted input reaching the application's views, the virtual clock,
// lifecycle calls, snapshots; and the metrova program itself, headless and in a window.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/AppRunner.h"
#include "app/FrontEnd.h"
#include "app/Options.h"
#include "app/ScriptRunner.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Image.h"
#include "platform/services/LocalNotifications.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forward.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "common/SettingsKeys.h"
#include "tests/support/PlaceholderHost.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

using testing_support::TempDir;

// Records the lifecycle calls that reach the application, and passes them on to the placeholder.
class RecordingHost : public AppHost {
public:
    struct Delegate : ui::ApplicationDelegate {
        std::shared_ptr<ui::ApplicationDelegate> inner;
        std::vector<std::string>* calls;
        bool didFinishLaunchingWithOptions(const foundation::Dictionary& options) override {
            calls->push_back("launch");
            return inner->didFinishLaunchingWithOptions(options);
        }
        void didBecomeActive() override { calls->push_back("active"); }
        void willResignActive() override { calls->push_back("inactive"); }
        void didEnterBackground() override { calls->push_back("background"); }
        void willEnterForeground() override { calls->push_back("foreground"); }
        void willTerminate() override { calls->push_back("terminate"); }
    };
    std::shared_ptr<ui::ApplicationDelegate> makeDelegate() override {
        auto d = std::make_shared<Delegate>();
        d->inner = placeholder.makeDelegate();
        d->calls = &calls;
        return d;
    }
    std::shared_ptr<ui::Window> window() const override { return placeholder.window(); }

    PlaceholderHost placeholder;
    std::vector<std::string> calls;
};

class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The run's own files (its local notifications) stay in the test's folder.
        foundation::Paths::setHomeOverride(mDir.path());
        foundation::resetSharedInstances();
        mOptions.headless = true;
        mOptions.virtualClock = true;
    }
    void TearDown() override {
        mRunner.reset();
        foundation::resetSharedInstances();
        foundation::Paths::setHomeOverride("");
        ui::LayerContext::setCurrent(nullptr);
        foundation::RunLoop::setMain(nullptr);
    }
    AppRunner& start() {
        mRunner = std::make_unique<AppRunner>(mOptions, mHost);
        std::string error;
        EXPECT_TRUE(mRunner->start(error)) << error;
        return *mRunner;
    }
    std::optional<std::string> play(const std::string& text) {
        auto parsed = parseScript(text);
        EXPECT_FALSE(parsed.error) << *parsed.error;
        return ScriptRunner(*mRunner, nullptr).run(parsed.commands);
    }
    std::string at(graphics::Point p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
    graphics::Point buttonCenter() const {
        auto f = mHost.placeholder.buttonFrame();
        return {f.x() + f.width() / 2, f.y() + f.height() / 2};
    }

    Options mOptions;
    RecordingHost mHost;
    std::unique_ptr<AppRunner> mRunner;
    TempDir mDir;
};

TEST_F(FrontEndTest, ScriptedTypingFillsTheFieldWithTheFocus) {
    start();
    auto field = ui::View::create<ui::TextField>({20, 20, 200, 30});
    mRunner->window().addSubview(field);
    // Typing before a field has the focus is a fault of the script, and says so.
    auto early = play("type lost\n");
    ASSERT_TRUE(early);
    EXPECT_NE(early->find("line 1: nothing takes typing"), std::string::npos) << *early;
    auto failure = play("tap 60 35\n"
                        "type Grüße # und mehr\n"
                        "key BackSpace\n"
                        "key Home\n"
                        "type >\n"
                        "key Ctrl+A\n"
                        "key Ctrl+C\n"
                        "key End\n"
                        "key Ctrl+V\n"
                        "key Return\n"
                        "key Left\n");
    ASSERT_TRUE(failure);
    // Return ended the editing, so the last key found nothing to go to.
    EXPECT_NE(failure->find("line 11: nothing takes typing"), std::string::npos) << *failure;
    EXPECT_EQ(field->text(), ">Grüße # und meh>Grüße # und meh");
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(FrontEndTest, ScriptedTapsAndDragsReachTheButton) {
    start();
    graphics::Point button = buttonCenter();
    graphics::Point off{10, 10};
    auto failure =
        play("tap " + at(button) + "\n" +                                            // a tap
             "tap " + at(off) + "\n" +                                               // beside the button
             "drag " + at(button) + " " + at(off) + " 0.3\n" +                       // slides off: no tap
             "drag " + at(button) + " " + at({button.x + 20, button.y}) + " 0.2\n" + // stays on: a tap
             "snapshot " + mDir.file("after.png") + "\n");
    EXPECT_FALSE(failure) << *failure;
    EXPECT_EQ(mHost.placeholder.tapCount(), 2);

    auto image = graphics::Image::fromFile(mDir.file("after.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelWidth(), 750);
    EXPECT_EQ(image.pixelHeight(), 1334);
    // The background, and the button's blue at its centre.
    EXPECT_EQ(image.pixel(5, 5), 0xFF1C1C1Eu);
    std::uint32_t blue = image.pixel(int(button.x * 2), int((button.y - 18) * 2));
    EXPECT_EQ(blue & 0xFF, 0xFFu) << std::hex << blue;
}

TEST_F(FrontEndTest, VirtualClockJumpsThroughLongWaits) {
    start();
    int fired = 0;
    auto timer = foundation::Timer::scheduled(30, true, [&] { ++fired; });
    double before = mRunner->now();
    EXPECT_FALSE(play("wait 100\n"));
    EXPECT_NEAR(mRunner->now() - before, 100, 1e-6);
    EXPECT_EQ(fired, 3);
    timer->invalidate();
}

TEST_F(FrontEndTest, LifecycleCallsReachTheDelegateInOrder) {
    start();
    EXPECT_FALSE(play("background\nbackground\nforeground\nterminate\nwait 1\n"));
    EXPECT_TRUE(mRunner->shouldTerminate());
    mRunner->terminate();
    mRunner->terminate();
    EXPECT_EQ(mHost.calls, (std::vector<std::string>{"launch", "active", "inactive", "background",
                                                     "foreground", "active", "terminate"}));
}

TEST_F(FrontEndTest, ABackgroundLaunchComesForwardThroughTheForegroundByScriptOrFocus) {
    mOptions.launchedInBackground = true;
    for (bool byFocus : {false, true}) {
        SCOPED_TRACE(byFocus ? "focus" : "script");
        mHost.calls.clear();
        foundation::resetSharedInstances();
        start();
        EXPECT_TRUE(mRunner->isInBackground());
        // Focus on the window while in the background brings the application forward.
        if (byFocus)
            mRunner->becomeActive();
        else
            EXPECT_FALSE(play("foreground\n"));
        EXPECT_FALSE(mRunner->isInBackground());
        EXPECT_EQ(mHost.calls, (std::vector<std::string>{"launch", "foreground", "active"}));
        mRunner.reset();
    }
}

TEST_F(FrontEndTest, CommandsThatCannotBeCarriedOutNameTheirLine) {
    start();
    auto failure = play("wait 0\n\ntap 400 10\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, "line 3: (400, 10) lies outside the screen of 375 x 667 points");
    failure = play("snapshot /nonexistent-folder/x.png\n");
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, "line 1: cannot write the snapshot to '/nonexistent-folder/x.png'");
}

TEST_F(FrontEndTest, DeviceChoosesTheScreen) {
    mOptions.device = "ipad";
    start();
    EXPECT_EQ(mRunner->screenSize(), (graphics::Size{768, 1024}));
    EXPECT_FALSE(play("snapshot " + mDir.file("ipad.png") + "\n"));
    EXPECT_EQ(graphics::Image::fromFile(mDir.file("ipad.png")).pixelWidth(), 1536);
    device::DeviceProfile::setCurrent(device::DeviceProfile::kDefaultName);
}

// --- the program ------------------------------------------------------------------------------

struct Run {
    int status = -1;
    std::string errors;
};

// Runs metrova with the arguments and the environment changes ("NAME=value" sets, "-NAME" unsets).
// whileRunning, when given, is called with the process id while the program runs.
Run runMetrova(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
               const std::function<void(pid_t)>& whileRunning = {}) {
    TempDir dir;
    std::string errFile = dir.file("stderr");
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    for (const auto& change : env) {
        std::string name = change[0] == '-' ? change.substr(1) : change.substr(0, change.find('='));
        std::erase_if(environment, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
        if (change[0] != '-')
            environment.push_back(change);
    }
    std::vector<std::string> argv = {METROVA_TEST_BINARY_DIR "/metrova"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv, cenv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (auto& e : environment)
        cenv.push_back(e.data());
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) != 0)
        return run;
    posix_spawn_file_actions_destroy(&actions);
    if (whileRunning)
        whileRunning(pid);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(errFile);
    run.errors.assign(std::istreambuf_iterator<char>(in), {});
    return run;
}

std::string writeScript(const TempDir& dir, const std::string& text) {
    std::ofstream(dir.file("script.txt")) << text;
    return dir.file("script.txt");
}

TEST(MetrovaProgram, HeadlessScriptWritesSnapshots) {
    TempDir dir;
    std::string script = writeScript(dir, "# taps on the placeholder's button\n"
                                          "tap 187 390\nwait 2\ntap 187 390\n"
                                          "snapshot " +
                                              dir.file("mid.png") + "\n");
    auto run = runMetrova({"--headless", "--virtual-clock", "--script", script, "--snapshot",
                           dir.file("end.png"), "--zoom", "2"});
    EXPECT_EQ(run.status, 0) << run.errors;
    for (const char* name : {"mid.png", "end.png"}) {
        auto image = graphics::Image::fromFile(dir.file(name));
        EXPECT_EQ(image.pixelWidth(), 750) << name;
        EXPECT_EQ(image.pixelHeight(), 1334) << name;
    }
}

TEST(MetrovaProgram, BadScriptLineStopsTheRun) {
    TempDir dir;
    std::string script = writeScript(dir, "wait 1\ntap 1\n");
    auto run = runMetrova({"--headless", "--script", script});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("script.txt: line 2: tap takes 2 values, not 1"), std::string::npos)
        << run.errors;
}

TEST(MetrovaProgram, WithoutADisplayItRunsHeadless) {
    TempDir dir;
    auto run = runMetrova({"--virtual-clock", "--duration", "3", "--snapshot", dir.file("s.png")},
                          {"-DISPLAY", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("no display"), std::string::npos) << run.errors;
    EXPECT_TRUE(foundation::fileExists(dir.file("s.png")));
}

TEST(MetrovaProgram, WindowRunsAScriptOnTheDummyDriver) {
    TempDir dir;
    std::string script = writeScript(dir, "tap 187 390\nsnapshot " + dir.file("w.png") + "\nterminate\n");
    auto run =
        runMetrova({"--virtual-clock", "--script", script, "--zoom", "0.5"}, {"SDL_VIDEODRIVER=dummy"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("headless"), std::string::npos) << run.errors;
    EXPECT_EQ(graphics::Image::fromFile(dir.file("w.png")).pixelWidth(), 750);
}

TEST(MetrovaProgram, TerminationSignalEndsTheRunCleanly) {
    TempDir dir;
    // The first snapshot says the application is up; the signal then cuts the long wait short.
    std::string script = writeScript(dir, "snapshot " + dir.file("up.png") + "\nwait 60\n");
    auto started = std::chrono::steady_clock::now();
    auto run =
        runMetrova({"--headless", "--script", script, "--snapshot", dir.file("end.png")}, {}, [&](pid_t pid) {
            for (int i = 0; i < 1000 && !foundation::fileExists(dir.file("up.png")); ++i)
                usleep(10000);
            kill(pid, SIGTERM);
        });
    // Ended by the signal, after the termination path: the status a shell expects.
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.errors;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
    EXPECT_TRUE(foundation::fileExists(dir.file("end.png")));
}

TEST(MetrovaProgram, ToolOptionOpensThatToolThroughTheSettingsFile) {
    TempDir dir;
    const std::string home = dir.file("home");
    auto run = runMetrova(
        {"--headless", "--virtual-clock", "--duration", "1", "--tool", "14", "--snapshot", dir.file("s.png")},
        {"METROVA_HOME=" + home});
    ASSERT_EQ(run.status, 0) << run.errors;
    // The flashlight: its light metal head across the top (seen in the middle: the case's shading
    // darkens both edges), its dark body below, where the meter shows its panel.
    auto image = graphics::Image::fromFile(dir.file("s.png"));
    ASSERT_EQ(image.pixelWidth(), 750);
    auto channels = [](std::uint32_t pixel) {
        return std::array<unsigned, 3>{(pixel >> 16) & 0xffu, (pixel >> 8) & 0xffu, pixel & 0xffu};
    };
    for (unsigned c : channels(image.pixel(375, 20)))
        EXPECT_GT(c, 0xb0u);
    for (unsigned c : channels(image.pixel(700, 300)))
        EXPECT_LT(c, 0x50u);
    auto settings = foundation::readPropertyList(home + "/Documents/settings_1.3.0.dat");
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->dictionaryValue()[kGeneralLastUsedTool].intValue(), 14);

    // A tool that does not exist is refused before anything starts, and the stored choice stays.
    auto refused = runMetrova({"--headless", "--tool", "15"}, {"METROVA_HOME=" + home});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.errors.find("--tool expects a whole number from 0 to 14, not '15'"), std::string::npos)
        << refused.errors;
    EXPECT_EQ(foundation::readPropertyList(home + "/Documents/settings_1.3.0.dat")
                  ->dictionaryValue()[kGeneralLastUsedTool]
                  .intValue(),
              14);
}

// A frame shortly before a timer that must fire waits for it, so that one wakeup does both; a frame
// that comes once a timer may fire (a reading that may be up to a frame late) takes it along at the
// frame's own time instead of waiting for the timer's deadline.
TEST(AppRunnerFrames, AFrameWaitsOnlyForATimerItCannotTakeAlong) {
    const double interval = 1 / 60.0, frame = 1.0;
    struct Case {
        const char* what;
        std::optional<double> fire, deadline;
        double drawnAt;
    };
    const Case cases[] = {
        {"no timer", std::nullopt, std::nullopt, frame},
        {"a strict timer just after the frame", frame + 0.005, frame + 0.005, frame + 0.005},
        {"a strict timer half a frame after or later", frame + interval / 2, frame + interval / 2, frame},
        {"a strict timer before the frame", frame - 0.005, frame - 0.005, frame},
        {"a reading due before the frame, its deadline just after", frame - 0.004, frame + 0.016, frame},
        {"a reading due at the frame", frame, frame + 0.02, frame},
        {"a reading due just after the frame", frame + 0.002, frame + 0.022, frame},
        {"a reading that may be late, due just after the frame, its deadline too", frame + 0.002,
         frame + 0.004, frame + 0.004},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(AppRunner::frameTakingTimer(frame, c.fire, c.deadline, interval), c.drawnAt)
            << c.what;
}

// A reading may come up to a frame late (its timer's tolerance). While the needle rests no frame is
// coming, and the reading then waits for the time the next frame of the cadence would come: the frame
// that its new level starts is drawn in the same wakeup, instead of the reading waking the program on
// its own a few milliseconds before it. A timer that may not wait, or whose deadline comes before that
// frame, fires on time.
TEST(AppRunnerFrames, ATimerThatMayWaitFiresWithTheNextFrameOfTheCadence) {
    const double interval = 1 / 60.0, frame = 10.0, inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        double nextFrame;
        std::optional<double> fire, deadline, wake;
    };
    const Case cases[] = {
        {"no timer", frame, std::nullopt, std::nullopt, std::nullopt},
        {"a strict timer between two frames", frame, frame + 0.005, frame + 0.005, frame + 0.005},
        {"a reading between two frames", frame, frame + 0.005, frame + 0.025, frame + interval},
        {"a reading due at a frame of the cadence", frame, frame + 3 * interval, frame + 3 * interval + 0.02,
         frame + 3 * interval},
        {"a reading due before the next frame", frame, frame - 0.004, frame + 0.016, frame},
        {"a reading whose deadline comes before the next frame", frame, frame + 0.002, frame + 0.004,
         frame + 0.002},
        {"a reading long after the last frame, on its cadence", frame - 2, frame + 0.005, frame + 0.025,
         frame + interval},
        {"a reading before any frame was drawn", -inf, frame + 0.005, frame + 0.025, frame + 0.005},
    };
    for (const Case& c : cases) {
        const auto wake = AppRunner::timerWakeWithoutFrames(c.nextFrame, c.fire, c.deadline, interval);
        ASSERT_EQ(wake.has_value(), c.wake.has_value()) << c.what;
        if (wake) {
            EXPECT_NEAR(*wake, *c.wake, 1e-9) << c.what;
        }
    }
}

TEST(MetrovaProgram, UnknownDeviceIsAUsageError) {
    auto run = runMetrova({"--headless", "--device", "toaster"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.errors.find("unknown device 'toaster'"), std::string::npos) << run.errors;
}

} // namespace
