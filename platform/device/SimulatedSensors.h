#pragma once
// Sensors for a machine without them: a handheld lying on a table at a place, its top towards the
// north-north-east, swaying a little, read with the noise of real sensors; and the replay of an
// acceleration recording. Readings follow the main run loop's clock, so that runs on the virtual
// clock read the same every time.

#include "platform/device/AccelerationRecording.h"
#include "platform/device/Location.h"
#include "platform/device/SensorBackend.h"
#include "platform/device/SensorSamples.h"

#include <memory>
#include <optional>
#include <string>

namespace device {

class SimulatedDevice {
public:
    // Where it lies; without a place, at sea level at 45° north.
    explicit SimulatedDevice(std::optional<Location> place);
    const Location& place() const { return mPlace; }

    // What its sensors would read at a time of the run loop's clock, without noise.
    Acceleration accelerationAt(double time) const;
    MagneticField fieldAt(double time) const;
    Pressure pressureAt(double time) const;
    // Where its top points, degrees clockwise from north (the simulated field's north is true north).
    double headingAt(double time) const;

private:
    Location mPlace;
};

std::shared_ptr<SensorBackend<Acceleration>>
makeSimulatedAccelerometer(std::shared_ptr<const SimulatedDevice> device);
std::shared_ptr<SensorBackend<MagneticField>>
makeSimulatedMagnetometer(std::shared_ptr<const SimulatedDevice> device);
std::shared_ptr<SensorBackend<Pressure>>
makeSimulatedBarometer(std::shared_ptr<const SimulatedDevice> device);

// Each reading is the recording's next sample, from the first again after the last. A recording
// without samples is no sensor.
std::shared_ptr<SensorBackend<Acceleration>>
makeRecordedAccelerometer(std::shared_ptr<const AccelerationRecording> recording, const std::string& path);

} // namespace device
