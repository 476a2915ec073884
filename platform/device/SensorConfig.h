#pragma once
// How the sensors are read on this machine, set once from the command line: the machine's own, a
// simulation of every sensor (`--simulate-sensors`), and a recording in place of the accelerometer
// (`--acceleration-file`).

#include "platform/device/Location.h"

#include <optional>
#include <string>

namespace device {

struct SensorConfig {
    // Plausible readings with noise for every sensor, on any machine.
    bool simulate = false;
    // An acceleration recording (accdata.txt) replayed in a loop as the accelerometer, with or
    // without the simulation of the others.
    std::string accelerationFile;
    // Where the simulated device lies (the `--location` place); none: sea level at 45° north.
    std::optional<Location> place;
};

// Puts the stand-ins that the configuration asks for in force (SensorFacilities.h); the device
// orientation then follows the accelerometer in force. A recording that cannot be used is refused with
// the reason in error (the application then stops with status 2); one cut short plays the samples it
// holds, as a line on standard error says.
bool configureSensors(const SensorConfig& config, std::string& error);

} // namespace device
