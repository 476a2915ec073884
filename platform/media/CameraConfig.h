#pragma once
// How the camera is seen on this machine, set once from the command line.

#include <functional>
#include <string>

namespace media {

struct CameraConfig {
    // An image or a video file shown instead of the camera; empty: the machine's cameras, else a
    // test pattern.
    std::string cameraFile;
    // The user refuses the camera, so that the refused path can be seen.
    bool denyPermission = false;
    // Pictures of the simulated source come at the run loop's due times, so that a run under the
    // virtual clock is reproducible.
    bool virtualClock = false;
};

// Takes the configuration; a camera file that cannot be read is refused with the reason in error.
bool configureCamera(const CameraConfig& config, std::string& error);
CameraConfig cameraConfig();

// Whether the camera mode has anything to show: a camera, a camera file or the test pattern.
bool hasCameraSource();

// Asks for the camera; the answer comes at a later turn of the main run loop. A handler that holds
// its target weakly is not called for a target that is gone.
void requestCameraAccess(std::function<void(bool granted)> answer);

} // namespace media
