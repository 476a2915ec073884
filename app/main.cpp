#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/RunLoop.h"
#include "sources/Common/SettingsStore.h"
#include "tools/decibel/DecibelHeadless.h"

namespace {

// A run without a screen measures until the headless front end runs the whole application.
int runHeadlessMeter(const Options& options) {
    if (options.virtualClock)
        foundation::RunLoop::setMain(
            std::make_shared<foundation::RunLoop>(std::make_shared<foundation::VirtualClock>()));
    if (!options.device.empty())
        device::DeviceProfile::setCurrent(options.device);
    DecibelHeadlessOptions meter;
    meter.audioFile = options.audioFile;
    meter.denyMicrophone = options.denyMicrophone;
    meter.virtualClock = options.virtualClock;
    meter.printLevels = options.printLevels;
    meter.tablet = device::DeviceProfile::current().modelName == "iPad";
    std::string error;
    if (!openDecibelEngine(meter, error)) {
        std::fprintf(stderr, "metrova: %s\n", error.c_str());
        return 2;
    }
    foundation::RunLoop::main().runFor(options.duration);
    closeDecibelEngine();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    OptionsResult parsed = parseOptions(args);
    if (parsed.error) {
        std::fprintf(stderr, "metrova: %s\n", parsed.error->c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(optionsHelp().c_str(), stdout);
        return 0;
    }
    loadSettingsStore();
    if (parsed.options.headless)
        return runHeadlessMeter(parsed.options);
    return 0;
}
