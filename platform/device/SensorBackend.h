#pragma once
// Where one kind of sensor reading comes from: a device of the kernel's industrial I/O subsystem, the
// desktop's sensor service, a simulation, a recording, or a test's fake. Its manager asks it for the
// current reading at the interval the tool wants, on the main thread, so a backend that is fed from
// elsewhere (a service thread) keeps its latest reading ready under its own lock.

#include <memory>
#include <optional>
#include <string>

namespace device {

template <class Sample> class SensorBackend {
public:
    virtual ~SensorBackend() = default;
    // Whether this machine has the sensor at all; a missing one is never started.
    virtual bool isAvailable() const = 0;
    // Powers the sensor up (or claims it) before the first reading, and lets it go after the last.
    virtual void start() {}
    virtual void stop() {}
    // The reading now; none when the sensor could not be read this time (or has nothing yet). The
    // manager stamps the time.
    virtual std::optional<Sample> read() = 0;
    // For messages: "industrial I/O device iio:device2 (lis3dh)", "simulation", "no sensor".
    virtual std::string name() const = 0;
    // False for a stand-in (simulation, recording, none), which is said once on standard error.
    virtual bool isHardware() const { return false; }
};

// The backend of a sensor this machine lacks.
template <class Sample> class MissingSensorBackend final : public SensorBackend<Sample> {
public:
    bool isAvailable() const override { return false; }
    std::optional<Sample> read() override { return std::nullopt; }
    std::string name() const override { return "no sensor"; }
};

} // namespace device
