#include "platform/device/SensorConfig.h"

#include "platform/device/AccelerationRecording.h"
#include "platform/device/OrientationManager.h"
#include "platform/device/SensorFacilities.h"
#include "platform/device/SimulatedSensors.h"

#include <cstdio>

namespace device {

bool configureSensors(const SensorConfig& config, std::string& error) {
    SensorChoice choice;
    if (!config.accelerationFile.empty()) {
        std::string reason;
        auto recording = readAccelerationRecording(config.accelerationFile, reason);
        if (recording && recording->samples.empty())
            reason = "holds no samples";
        if (!recording || recording->samples.empty()) {
            error = "cannot use the acceleration file " + config.accelerationFile + ": " + reason;
            return false;
        }
        if (recording->statedCount)
            std::fprintf(stderr,
                         "metrova: the acceleration file %s holds %zu of its %lld samples; replaying those\n",
                         config.accelerationFile.c_str(), recording->samples.size(),
                         static_cast<long long>(*recording->statedCount));
        auto shared = std::make_shared<const AccelerationRecording>(std::move(*recording));
        choice.motion = [shared, path = config.accelerationFile] {
            return makeRecordedAccelerometer(shared, path);
        };
    }
    if (config.simulate) {
        auto device = std::make_shared<const SimulatedDevice>(config.place);
        if (!choice.motion)
            choice.motion = [device] { return makeSimulatedAccelerometer(device); };
        choice.magnetometer = [device] { return makeSimulatedMagnetometer(device); };
        choice.pressure = [device] { return makeSimulatedBarometer(device); };
        // No heading service: headings are computed from the simulated field and motion.
        choice.heading = [] { return std::make_shared<MissingSensorBackend<Heading>>(); };
    }
    if (choice.motion)
        choice.orientation = [] { return makeMotionOrientation(motionFacility().make()); };
    chooseSensors(choice);
    return true;
}

} // namespace device
