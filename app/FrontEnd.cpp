#include "app/FrontEnd.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <thread>

#include "app/AppRunner.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/WindowFrontEnd.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Log.h"

namespace {

void say(const std::string& message) {
    std::fprintf(stderr, "metrova: %s\n", message.c_str());
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// The headless runner's real time: short sleeps, so that a termination signal is seen soon.
void sleepFor(double seconds) {
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 0.05)));
}

// The run itself; the window, when there is one, is gone when it returns.
int run(const Options& options, AppRunner& runner) {
    if (!options.device.empty() && !device::DeviceProfile::named(options.device)) {
        say("unknown device " + foundation::quotedForMessage(options.device) +
            " (iphone, iphone6, iphone6plus, ipad)");
        return 2;
    }
    ScriptParseResult script;
    if (!options.script.empty()) {
        script = loadScript(options.script);
        if (script.error) {
            say(options.script + ": " + *script.error);
            return 2;
        }
    }
    bool headless = options.headless;
    if (!headless && !displayAvailable()) {
        say("no display ($DISPLAY and $WAYLAND_DISPLAY are not set): running headless");
        headless = true;
    }

    std::string error;
    // The window opens first: the application draws at the window's own pixel density, which only
    // the open window can tell.
    std::unique_ptr<WindowFrontEnd> window;
    if (!headless) {
        if (!options.device.empty())
            device::DeviceProfile::setCurrent(options.device);
        window = WindowFrontEnd::open(runner, options.zoom, error);
        if (!window) {
            say("cannot open a window (" + error + "): running headless");
            headless = true;
        } else {
            runner.setRenderScale(window->pixelScale());
            // A virtual clock's alarms are a test's: they never reach the desktop.
            runner.setDesktopNotifications(!options.virtualClock);
        }
    }
    if (!runner.start(error)) {
        say(error);
        return 1;
    }
    if (window && !window->attach(error)) {
        say("cannot show the window (" + error + ")");
        return 1;
    }
    AppRunner::Pump pump = sleepFor;
    if (window) {
        pump = [&](double seconds) { window->pump(seconds); };
        runner.setPresenter([&](ui::Window& w) { window->present(w); });
        window->show();
    }

    int status = 0;
    if (!options.script.empty()) {
        if (auto failure = ScriptRunner(runner, pump).run(script.commands)) {
            say(options.script + ": " + *failure);
            status = 2;
        }
    }
    // A window stays open for the user after its script; a headless run ends with its script, or
    // after its duration when it has none.
    if (status == 0 && !runner.shouldTerminate()) {
        if (window)
            runner.runFor(std::numeric_limits<double>::infinity(), pump);
        else if (options.script.empty())
            runner.runFor(options.duration, pump);
    }
    if (!options.snapshot.empty() && !runner.writeSnapshot(options.snapshot, error)) {
        say(error);
        status = status ? status : 1;
    }
    // The window failed under the run: it ends as a closed window does, saving, and says why.
    if (window && !window->failure().empty()) {
        say("the window ended: " + window->failure());
        status = status ? status : 1;
    }
    runner.terminate();
    return status;
}

} // namespace

bool displayAvailable() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER");
}

int runFrontEnd(const Options& options, AppHost& host) {
    AppRunner::installSignalHandlers();
    AppRunner runner(options, host);
    const int status = run(options, runner);
    // Before main returns, in order, while everything the application reaches is still there.
    runner.release();
    // Ended by a signal, after saving: the status a shell gives a process that signal killed.
    if (int signal = AppRunner::terminationSignal())
        return 128 + signal;
    return status;
}
