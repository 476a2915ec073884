#pragma once
// The command line of metrova.

#include "platform/device/Location.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct Options {
    bool help = false;
    bool headless = false;
    double duration = 5;
    std::string snapshot;
    std::string script;
    bool virtualClock = false;
    // With the virtual clock: the wall time the run starts at, seconds since 1970.
    std::optional<double> startTime;
    double zoom = 1;
    std::string device;
    bool launchedInBackground = false;
    std::string audioFile;
    bool denyMicrophone = false;
    std::string cameraFile;
    bool denyCamera = false;
    bool printLevels = false;
    bool noMail = false;
    // A fixed place (latitude, longitude in degrees, altitude in metres if given) instead of the
    // location service; also where the simulated sensors lie.
    std::optional<device::Location> location;
    // Plausible readings with noise for every sensor, on any machine.
    bool simulateSensors = false;
    // An acceleration recording replayed, looped, as the accelerometer.
    std::string accelerationFile;
    // The acceleration simulator as the accelerometer: 0 random, 1 a recording looped, 2 played once.
    std::optional<int> accelerationSimulator;
    // Records the accelerometer this many seconds from the start into Documents/accdata.txt, at
    // recordRate samples a second, then offers the recording by e-mail.
    std::optional<double> recordAcceleration;
    std::optional<int> recordRate;
    // A simulated torch instead of the machine's own light.
    bool simulatedTorch = false;
    // The tool to open, stored as the last used one before start-up.
    std::optional<int> tool;
};

struct OptionsResult {
    Options options;
    // Set when the command line is wrong; the message says what is wrong.
    std::optional<std::string> error;
};

OptionsResult parseOptions(const std::vector<std::string>& args);
std::string optionsHelp();
