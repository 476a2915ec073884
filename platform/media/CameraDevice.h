#pragma once
// A camera that the machine offers (or the simulated one that stands in for a missing camera), and
// the backend that lists the cameras and opens them. Tests replace the backend with a fake.

#include "platform/foundation/Facility.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace media {

// Which way a camera looks: the back of a handheld faces away from the user.
enum class CameraPosition { Unspecified, Front, Back };
enum class CameraFlashMode { Off, On, Auto };

struct CameraDevice {
    std::string uniqueId;
    std::string name;
    CameraPosition position = CameraPosition::Unspecified;
    // Some capture devices carry sound only.
    bool hasVideo = true;
    bool simulated = false;
    // The flash modes the device's own controls offer; empty when it has no flash.
    std::vector<CameraFlashMode> flashModes;

    bool supportsFlashMode(CameraFlashMode mode) const;
};

// One opened camera delivering pictures.
class CameraFeed {
public:
    // Called on the main thread with each new picture.
    using FrameHandler = std::function<void(const graphics::Image& frame)>;
    // Called on the main thread, once, when the feed cannot show anything (a camera file that cannot
    // be read, a video whose decoder is missing), with the reason for the user; it delivers no more.
    using FailureHandler = std::function<void(const std::string& reason)>;

    virtual ~CameraFeed() = default;
    virtual bool start(FrameHandler onFrame, FailureHandler onFailure) = 0;
    // Returns when no picture will be delivered any more.
    virtual void stop() = 0;
    // False when the device does not offer the mode or cannot be configured now; nothing changes then.
    virtual bool setFlashMode(CameraFlashMode mode) = 0;
    // The pixels the pictures are shown in, filling them (0 x 0: not known). A feed may then deliver
    // only the part of each picture that shows, at no more pixels than that; at any time, running or not.
    virtual void setShownPixelSize(int /*width*/, int /*height*/) {}
};

class CameraBackend {
public:
    virtual ~CameraBackend() = default;
    // In the order the machine lists them.
    virtual std::vector<CameraDevice> devices() = 0;
    // Null with the reason in error when the device cannot be opened.
    virtual std::unique_ptr<CameraFeed> open(const CameraDevice& device, std::string& error) = 0;
};

// Where the cameras come from: by default GStreamer's cameras, or the simulated source where there
// is none (or where a camera file was asked for), made from the camera configuration. The process
// shares one backend (shared()); tests choose a fake.
foundation::Facility<CameraBackend>& cameraFacility();
// The backend in use: cameraFacility().shared(), or one without cameras where that is none.
std::shared_ptr<CameraBackend> cameraBackend();

} // namespace media
