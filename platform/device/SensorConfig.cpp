#include "platform/device/SensorConfig.h"

#include "platform/device/AccelerationRecording.h"
#include "platform/device/OrientationManager.h"
#include "platform/device/SensorFacilities.h"
#include "platform/device/SimulatedSensors.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"

#include <cstdio>

namespace device {

namespace {

std::shared_ptr<const AccelerationRecording> loadRecording(const std::string& path, std::string& error) {
    std::string reason;
    auto recording = readAccelerationRecording(path, reason);
    // A file that reads but holds no samples fails the same way as one that cannot be read.
    if (recording && recording->samples.empty())
        reason = "holds no samples";
    if (!recording || recording->samples.empty()) {
        error = "cannot use the acceleration file " + path + ": " + reason;
        return nullptr;
    }
    // Whenever the reader reports a stated count, one line compares it with the samples actually
    // held.
    if (recording->statedCount)
        std::fprintf(
            stderr, "metrova: the acceleration file %s holds %zu of its %lld samples; replaying those\n",
            path.c_str(), recording->samples.size(), static_cast<long long>(*recording->statedCount));
    return std::make_shared<const AccelerationRecording>(std::move(*recording));
}

} // namespace

bool configureSensors(const SensorConfig& config, std::string& error) {
    SensorChoice choice;
    const auto simulator = config.accelerationSimulator;
    if (simulator == AccelerationFakerMode::Random) {
        // The same run of samples every time, for every screen.
        choice.motion = [] {
            return std::make_shared<AccelerationFaker>(AccelerationFakerMode::Random, nullptr);
        };
    } else if (simulator) {
        const std::string path = config.accelerationFile.empty()
                                     ? foundation::joinPath(foundation::Paths::documents(), "accdata.txt")
                                     : config.accelerationFile;
        auto shared = loadRecording(path, error);
        if (!shared)
            return false;
        // Each make() builds a fresh faker over the one shared recording, so every backend made
        // has a faker of its own while the samples are shared.
        choice.motion = [shared, mode = *simulator, onEnd = config.onReplayEnd] {
            auto faker = std::make_shared<AccelerationFaker>(mode, shared);
            if (onEnd)
                faker->setEndHandler([onEnd] { foundation::RunLoop::main().post(onEnd); });
            return faker;
        };
    } else if (!config.accelerationFile.empty()) {
        auto shared = loadRecording(config.accelerationFile, error);
        if (!shared)
            return false;
        choice.motion = [shared, path = config.accelerationFile] {
            return makeRecordedAccelerometer(shared, path);
        };
    }
    if (config.simulate) {
        auto device = std::make_shared<const SimulatedDevice>(config.place);
        // A motion maker from the acceleration options wins over the simulated one; the three
        // simulated sensors share one SimulatedDevice.
        if (!choice.motion)
            choice.motion = [device] { return makeSimulatedAccelerometer(device); };
        choice.magnetometer = [device] { return makeSimulatedMagnetometer(device); };
        choice.pressure = [device] { return makeSimulatedBarometer(device); };
        // No heading service: headings are computed from the simulated field and motion.
        choice.heading = [] { return std::make_shared<MissingSensorBackend<Heading>>(); };
    }
    // motionFacility().make() runs only when an orientation backend is made, after chooseSensors
    // below has put the chosen motion maker in force.
    if (choice.motion)
        choice.orientation = [] { return makeMotionOrientation(motionFacility().make()); };
    chooseSensors(choice);
    return true;
}

} // namespace device
