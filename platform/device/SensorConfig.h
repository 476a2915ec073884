#pragma once
// How the sensors are read on this machine, set once from the command line: the machine's own, a
// simulation of every sensor (`--simulate-sensors`), and a recording in place of the accelerometer
// (`--acceleration-file`) or the acceleration simulator (`--simulate-acceleration`).

#include "platform/device/AccelerationFaker.h"
#include "platform/device/Location.h"

#include <functional>
#include <optional>
#include <string>

namespace device {

struct SensorConfig {
    // Plausible readings with noise for every sensor, on any machine.
    bool simulate = false;
    // An acceleration recording (accdata.txt) replayed in a loop as the accelerometer, with or
    // without the simulation of the others.
    std::string accelerationFile;
    // The acceleration simulator as the accelerometer: random samples, or a recording (the
    // accelerationFile, else the last one recorded, Documents/accdata.txt) looped or played once.
    std::optional<AccelerationFakerMode> accelerationSimulator;
    // Called on the main run loop when a recording played once has run out.
    std::function<void()> onReplayEnd;
    // Where the simulated device lies (the `--location` place); none: sea level at 45° north.
    std::optional<Location> place;
};

// Puts the stand-ins that the configuration asks for in force (SensorFacilities.h); the device
// orientation then follows the accelerometer in force. A recording that cannot be used is refused with
// the reason in error (the application then stops with status 2); one cut short plays the samples it
// holds, as a line on standard error says.
bool configureSensors(const SensorConfig& config, std::string& error);

} // namespace device
