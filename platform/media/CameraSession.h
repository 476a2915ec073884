#pragma once
// A capture session: at most one camera input, an optional still output, and the pictures of the
// running camera for previews. Everything is called on the main thread; pictures and stills are
// handed back on it too, so nothing arrives at an object that has gone (the session's callbacks
// hold it weakly).

#include "platform/media/CameraDevice.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foundation {
class Timer;
}

namespace media {

class CameraSession : public std::enable_shared_from_this<CameraSession> {
public:
    using StillHandler = std::function<void(std::optional<std::vector<std::uint8_t>> jpeg)>;
    using FailureHandler = std::function<void(const std::string& reason)>;

    static std::shared_ptr<CameraSession> create();
    ~CameraSession();

    // Changes between these two calls take effect together at the commit (a running session
    // restarts its camera once).
    void beginConfiguration();
    void commitConfiguration();

    // One camera at a time: a session with an input takes no second one.
    bool canAddInput(const CameraDevice& device) const;
    // Opens the camera; false with the reason in error when it cannot be opened or is refused.
    bool addInput(const CameraDevice& device, std::string* error = nullptr);
    void removeInput(const std::string& uniqueId);
    std::vector<CameraDevice> inputs() const;
    // Sets the flash of the input's device; false (nothing changed) when it lacks that mode.
    bool setFlashMode(const std::string& uniqueId, CameraFlashMode mode);

    void addStillOutput();
    bool hasStillOutput() const { return mStillOutput; }
    // Whether a still can be asked for: a still output fed by a camera input.
    bool hasStillConnection() const { return mStillOutput && mInput.has_value(); }

    void startRunning();
    void stopRunning();
    bool isRunning() const { return mRunning; }

    // The pixels the preview shows the pictures in (see CameraFeed::setShownPixelSize); kept for the
    // cameras added later.
    void setPreviewPixelSize(int width, int height);

    // The last picture of the running camera; no image before the first one.
    const graphics::Image& latestFrame() const { return mLatestFrame; }
    // Told on the main thread of each new picture; the number removes the observer.
    int addFrameObserver(std::function<void(const graphics::Image&)> observer);
    void removeFrameObserver(int id);
    // Told on the main thread when the running camera cannot show anything (a camera file that
    // cannot be read, a missing decoder), with the reason for the user; stills then fail at once.
    void setFailureHandler(FailureHandler handler) { mFailureHandler = std::move(handler); }
    // The reason the current input failed; nothing while it works.
    const std::optional<std::string>& failure() const { return mFailure; }

    // Takes the next available picture as a JPEG still. The answer comes at a later turn of the
    // main run loop: the bytes, or nothing when there is no connection or no picture came within
    // a few seconds.
    void captureStillImage(StillHandler done);

private:
    CameraSession() = default;
    void openFeed();
    void closeFeed();
    void deliverFrame(const graphics::Image& frame);
    void feedFailed(const std::string& reason);
    void answerStills();
    void failStills();

    struct Input {
        CameraDevice device;
        std::unique_ptr<CameraFeed> feed;
    };
    std::optional<Input> mInput;
    bool mStillOutput = false;
    bool mRunning = false;
    bool mFeedStarted = false;
    int mConfiguring = 0;
    bool mRestartAtCommit = false;
    graphics::Image mLatestFrame;
    int mNextObserver = 1;
    std::map<int, std::function<void(const graphics::Image&)>> mFrameObservers;
    std::vector<StillHandler> mPendingStills;
    std::shared_ptr<foundation::Timer> mStillTimeout;
    FailureHandler mFailureHandler;
    std::optional<std::string> mFailure;
    int mPreviewWidth = 0, mPreviewHeight = 0;
};

} // namespace media
