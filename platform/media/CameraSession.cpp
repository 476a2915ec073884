/*
 * Keeps one camera input and its feed, and relays the feed's pictures and failure to frame
 * observers, the failure handler and pending stills. The feed is started only while the session
 * runs and has an input outside a configuration; changes made inside a configuration set
 * mRestartAtCommit, and openFeed runs when the outermost commit ends. A still is made from the
 * latest picture at the next turn, or waits for the next picture until a timer fails it.
 */
#include "platform/media/CameraSession.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"

#include <algorithm>
#include <utility>

namespace media {

namespace {
// How long a still waits for a first picture from a camera that has just started.
constexpr double kStillWaitSeconds = 3;
constexpr double kStillJpegQuality = 0.92;
} // namespace

// A linear search of the device's list, so a device with no flash modes supports none.
bool CameraDevice::supportsFlashMode(CameraFlashMode mode) const {
    return std::find(flashModes.begin(), flashModes.end(), mode) != flashModes.end();
}

std::shared_ptr<CameraSession> CameraSession::create() {
    return std::shared_ptr<CameraSession>(new CameraSession());
}

CameraSession::~CameraSession() {
    closeFeed();
    if (mStillTimeout)
        mStillTimeout->invalidate();
}

void CameraSession::beginConfiguration() {
    ++mConfiguring;
}

void CameraSession::commitConfiguration() {
    // Nested begin/commit pairs count down; a commit without a begin does nothing, and only the
    // outermost commit acts.
    if (mConfiguring == 0 || --mConfiguring > 0)
        return;
    // The flag is cleared even when the session is not running, so a later start does not see a
    // stale request; openFeed does nothing if the feed already runs.
    if (std::exchange(mRestartAtCommit, false) && mRunning)
        openFeed();
}

bool CameraSession::canAddInput(const CameraDevice& device) const {
    return !mInput && device.hasVideo;
}

bool CameraSession::addInput(const CameraDevice& device, std::string* error) {
    if (!canAddInput(device)) {
        if (error)
            *error = "the session already has a camera";
        return false;
    }
    std::string why;
    auto feed = cameraBackend()->open(device, why);
    if (!feed) {
        if (error)
            *error = why;
        return false;
    }
    // The feed learns the preview size before it starts, so its first pictures already fit.
    feed->setShownPixelSize(mPreviewWidth, mPreviewHeight);
    mInput = Input{device, std::move(feed)};
    if (mConfiguring)
        mRestartAtCommit = true;
    else if (mRunning)
        openFeed();
    return true;
}

void CameraSession::removeInput(const std::string& uniqueId) {
    if (!mInput || mInput->device.uniqueId != uniqueId)
        return;
    closeFeed();
    mInput.reset();
    // The next camera's pictures, and its failure, must not be mistaken for this one's.
    mLatestFrame = {};
    mFailure.reset();
}

std::vector<CameraDevice> CameraSession::inputs() const {
    if (!mInput)
        return {};
    return {mInput->device};
}

bool CameraSession::setFlashMode(const std::string& uniqueId, CameraFlashMode mode) {
    if (!mInput || mInput->device.uniqueId != uniqueId || !mInput->device.supportsFlashMode(mode))
        return false;
    return mInput->feed->setFlashMode(mode);
}

void CameraSession::addStillOutput() {
    mStillOutput = true;
}

void CameraSession::setPreviewPixelSize(int width, int height) {
    if (width == mPreviewWidth && height == mPreviewHeight)
        return;
    mPreviewWidth = width;
    mPreviewHeight = height;
    if (mInput)
        mInput->feed->setShownPixelSize(width, height);
}

void CameraSession::startRunning() {
    if (mRunning)
        return;
    mRunning = true;
    if (!mConfiguring)
        openFeed();
    else
        mRestartAtCommit = true;
}

void CameraSession::stopRunning() {
    if (!mRunning)
        return;
    mRunning = false;
    closeFeed();
    failStills();
}

void CameraSession::openFeed() {
    if (!mInput || mFeedStarted)
        return;
    std::weak_ptr<CameraSession> weak = weak_from_this();
    // mFeedStarted holds whatever start returned, so a feed that refused to start is tried again
    // at the next openFeed; both callbacks hold the session weakly.
    mFeedStarted = mInput->feed->start(
        [weak](const graphics::Image& frame) {
            if (auto self = weak.lock())
                self->deliverFrame(frame);
        },
        [weak](const std::string& reason) {
            if (auto self = weak.lock())
                self->feedFailed(reason);
        });
}

void CameraSession::closeFeed() {
    if (mInput && mFeedStarted)
        mInput->feed->stop();
    mFeedStarted = false;
}

int CameraSession::addFrameObserver(std::function<void(const graphics::Image&)> observer) {
    int id = mNextObserver++;
    mFrameObservers.emplace(id, std::move(observer));
    return id;
}

void CameraSession::removeFrameObserver(int id) {
    mFrameObservers.erase(id);
}

void CameraSession::deliverFrame(const graphics::Image& frame) {
    // Pictures arriving after stopRunning, and empty ones, are dropped and do not replace the
    // latest picture.
    if (!mRunning || !frame)
        return;
    mLatestFrame = frame;
    // From a copy, so an observer may remove itself.
    auto observers = mFrameObservers;
    for (auto& [id, observer] : observers)
        observer(frame);
    // Pending stills are answered straight from this call, after every observer has seen the
    // picture.
    answerStills();
}

void CameraSession::feedFailed(const std::string& reason) {
    // Only the first failure of an input is kept; removeInput clears it so that the next input can
    // fail again.
    if (!mInput || mFailure)
        return;
    mFailure = reason;
    failStills();
    // A copy: the handler may replace itself.
    if (auto handler = mFailureHandler)
        handler(reason);
}

void CameraSession::captureStillImage(StillHandler done) {
    if (!done)
        return;
    std::weak_ptr<CameraSession> weak = weak_from_this();
    if (!hasStillConnection() || !mRunning || mFailure) {
        // The answer always comes later, as a camera's would.
        foundation::RunLoop::main().post([done = std::move(done)] { done(std::nullopt); });
        return;
    }
    mPendingStills.push_back(std::move(done));
    // With a picture already in hand, the still is answered at the next turn, together with any
    // others pending by then.
    if (mLatestFrame) {
        foundation::RunLoop::main().post([weak] {
            if (auto self = weak.lock())
                self->answerStills();
        });
        return;
    }
    // Without a picture, one timer serves every pending still; a later request made while it runs
    // does not push the deadline back.
    if (!mStillTimeout || !mStillTimeout->isValid())
        mStillTimeout = foundation::RunLoop::main().callAfter(kStillWaitSeconds, [weak] {
            if (auto self = weak.lock())
                self->failStills();
        });
}

void CameraSession::answerStills() {
    if (mPendingStills.empty() || !mLatestFrame)
        return;
    if (mStillTimeout)
        mStillTimeout->invalidate();
    // The list is taken out before the calls, so a handler that asks for another still lands in a
    // fresh list.
    auto pending = std::exchange(mPendingStills, {});
    // One JPEG encoding serves every pending still; an encoding that yields no bytes answers each
    // with nothing.
    auto jpeg = mLatestFrame.jpegData(kStillJpegQuality);
    for (auto& done : pending) {
        if (jpeg.empty())
            done(std::nullopt);
        else
            done(jpeg);
    }
}

void CameraSession::failStills() {
    if (mStillTimeout)
        mStillTimeout->invalidate();
    // Answered at the next turn, so that stopping the session from inside a handler is safe.
    for (auto& done : std::exchange(mPendingStills, {}))
        foundation::RunLoop::main().post([done = std::move(done)] { done(std::nullopt); });
}

} // namespace media
