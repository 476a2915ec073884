/*
 * Holds the process-wide camera configuration behind a mutex and the facility whose maker builds a
 * camera backend from it. configureCamera checks the camera file, stores the configuration and
 * releases the shared backend, so that the maker, which reads cameraConfig(), builds the next
 * backend from the new settings. cameraBackend returns a backend with no devices when the facility
 * yields none, so callers such as hasCameraSource never get null.
 */
#include "platform/media/CameraConfig.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/CameraDevice.h"
#include "platform/media/GStreamerCamera.h"

#include <mutex>

namespace media {

namespace {
// Guards gConfig: configureCamera writes it and cameraConfig returns a copy of it, both under this
// lock.
std::mutex gMutex;
CameraConfig gConfig;

// A machine with no camera at all, where a test took the facility away.
class NoCameraBackend final : public CameraBackend {
public:
    std::vector<CameraDevice> devices() override { return {}; }
    std::unique_ptr<CameraFeed> open(const CameraDevice&, std::string& error) override {
        error = "no camera";
        return nullptr;
    }
};

foundation::Facility<CameraBackend> gBackend{[] { return makeGStreamerCameraBackend(cameraConfig()); }};
} // namespace

bool configureCamera(const CameraConfig& config, std::string& error) {
    if (!config.cameraFile.empty()) {
        // A TooLarge failure is let through, so only a file that cannot be read at all is refused;
        // the error carries the failure's reason when it has one.
        foundation::ReadFailure failure;
        // Only checked here: GStreamer reads the file when the camera starts.
        if (!foundation::readFile(config.cameraFile, 1, &failure) &&
            failure.kind != foundation::ReadFailure::Kind::TooLarge) {
            error = "cannot use the camera file " + config.cameraFile +
                    (failure.reason.empty() ? "" : ": " + failure.reason);
            return false;
        }
    }
    {
        std::lock_guard lock(gMutex);
        gConfig = config;
    }
    // The next use makes a backend for the new configuration.
    gBackend.releaseShared();
    return true;
}

CameraConfig cameraConfig() {
    std::lock_guard lock(gMutex);
    return gConfig;
}

foundation::Facility<CameraBackend>& cameraFacility() { return gBackend; }

std::shared_ptr<CameraBackend> cameraBackend() {
    if (auto backend = gBackend.shared())
        return backend;
    // One empty backend, made once and shared by every call that finds the facility without one.
    static const auto none = std::make_shared<NoCameraBackend>();
    return none;
}

bool hasCameraSource() {
    return !cameraBackend()->devices().empty();
}

void requestCameraAccess(std::function<void(bool granted)> answer) {
    if (!answer)
        return;
    bool granted = !cameraConfig().denyPermission;
    foundation::RunLoop::main().post([answer = std::move(answer), granted] { answer(granted); });
}

} // namespace media
