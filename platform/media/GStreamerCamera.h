#pragma once
// Cameras through GStreamer: the machine's video sources (V4L2 or PipeWire, as GStreamer's device
// monitor lists them), or one simulated camera that shows a test pattern, a video file decoded by
// GStreamer, or a PNG or JPEG picture read by the application's own bounded reader at the screen's
// size. Pictures reach the main thread through an app sink. A camera file that cannot be shown is
// said on standard error and told to the feed's owner with its reason.

#include "platform/media/CameraConfig.h"
#include "platform/media/CameraDevice.h"

#include <memory>

namespace media {

// Uses the machine's cameras unless the configuration names a camera file or none is found; says
// on standard error, once, when the simulated camera stands in.
std::shared_ptr<CameraBackend> makeGStreamerCameraBackend(const CameraConfig& config);

// Whether GStreamer can make the elements the simulated camera needs.
bool gstreamerCanSimulateCamera();

} // namespace media
