#pragma once
// The camera of the camera mode: one capture session with a live preview, one camera input (back or
// front), one still output that delivers JPEG stills, and the flash mode. A finished still is
// announced by kImageCaptureResult (a boolean: true when the still was taken and decoded, it is then
// stillImage()); the screen starts and stops the session itself.

#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class View;
}
namespace media {
class CameraSession;
}

// Posted when a still asked for with captureStillImage is done; object: true when it was taken.
inline constexpr const char* kImageCaptureResult = "kImageCaptureResult";

class CaptureSessionManager : public std::enable_shared_from_this<CaptureSessionManager> {
public:
    // Constructs and runs init.
    static std::shared_ptr<CaptureSessionManager> create();
    CaptureSessionManager();
    ~CaptureSessionManager();
    CaptureSessionManager(const CaptureSessionManager&) = delete;
    CaptureSessionManager& operator=(const CaptureSessionManager&) = delete;

    // Creates the session (high-quality preset); inputs, outputs and the preview come from the
    // calls below, made in this order.
    void init();
    void addVideoInputFrontCamera(bool front);
    // Whether the machine has a camera that addVideoInputFrontCamera(front) would choose, as the
    // cameras were listed when an input was last added (or now, before the first).
    bool hasCameraFacing(bool front) const;
    void addStillImageOutput();
    // flash setting: 0 automatic, 1 on, 2 off; any other value changes nothing.
    void setFlashMode(int setting);
    // The preview: a view that shows the session's picture aspect-filled; the caller sizes it and
    // puts it under its own subviews.
    void addVideoPreviewLayer();
    void switchCameraType(bool front);
    // The answer comes at a later turn of the main run loop, and never after the manager is gone.
    void captureStillImage();
    // Told when the camera cannot show anything, with the reason for the user: a camera that cannot
    // be opened, or one (a camera file) that fails while it runs. Never after the manager is gone.
    void setFailureHandler(std::function<void(const std::string& reason)> handler);

    // The session's running (the platform session's startRunning / stopRunning).
    void startRunning();
    void stopRunning();
    bool isRunning() const;

    std::shared_ptr<ui::View> previewLayer() const;
    const graphics::Image& stillImage() const;
    // The platform session itself (inputs, latest picture), for the screen's tests.
    const std::shared_ptr<media::CameraSession>& captureSession() const;

private:
    // --- capture session (the session's own state) ---
    struct Session;
    std::unique_ptr<Session> mSession;
    graphics::Image mStillImage;
    std::function<void(const std::string& reason)> mFailureHandler;
};
