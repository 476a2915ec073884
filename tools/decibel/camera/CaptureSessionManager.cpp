/*
 * Wraps one platform camera session. create builds the manager and calls init, which makes the
 * session; the other add calls then attach an input, the still output and the preview. Cameras
 * come from the backend's device list, split into a back one and a front one. A still is decoded
 * before kImageCaptureResult reports true, and it is stored as mStillImage. Failures from opening
 * an input or from the running session go to mFailureHandler; asynchronous callbacks hold only
 * weak pointers to the manager.
 */
#include "tools/decibel/camera/CaptureSessionManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/CameraPreviewView.h"
#include "platform/media/CameraSession.h"

#include <optional>

namespace {

// The cameras the choice picks from: the last back camera, and the last camera of any other kind.
struct Candidates {
    // Any position other than Back counts as front.
    std::optional<media::CameraDevice> back, front;
};

Candidates candidates() {
    Candidates out;
    // Devices without video are skipped, and a later device of a kind replaces an earlier one, so
    // the last of each kind wins.
    for (const auto& device : media::cameraBackend()->devices()) {
        if (!device.hasVideo)
            continue;
        if (device.position == media::CameraPosition::Back)
            out.back = device;
        else
            out.front = device;
    }
    return out;
}

} // namespace

// Null until init; every method checks it before touching the session.
struct CaptureSessionManager::Session {
    std::shared_ptr<media::CameraSession> session;
    std::shared_ptr<media::CameraPreviewView> preview;
    // The machine's cameras as last listed (listing asks the system, which takes a while).
    std::optional<Candidates> cameras;
};

namespace {

std::optional<media::CameraFlashMode> flashModeForSetting(int setting) {
    switch (setting) {
    case 0:
        return media::CameraFlashMode::Auto;
    case 1:
        return media::CameraFlashMode::On;
    case 2:
        return media::CameraFlashMode::Off;
    default:
        return std::nullopt;
    }
}

// Posted on the default center with the boolean as the object.
void postCaptureResult(bool taken) {
    foundation::NotificationCenter::defaultCenter().post(kImageCaptureResult, foundation::Value(taken));
}

} // namespace

CaptureSessionManager::CaptureSessionManager() = default;

CaptureSessionManager::~CaptureSessionManager() {
    if (mSession && mSession->session)
        mSession->session->stopRunning();
}

// init takes weak_from_this, which is empty until a shared_ptr owns the object, so init must run
// after make_shared.
std::shared_ptr<CaptureSessionManager> CaptureSessionManager::create() {
    auto manager = std::make_shared<CaptureSessionManager>();
    manager->init();
    return manager;
}

void CaptureSessionManager::init() {
    mSession = std::make_unique<Session>();
    mSession->session = media::CameraSession::create();
    std::weak_ptr<CaptureSessionManager> weak = weak_from_this();
    // mFailureHandler is read when the failure happens, so a handler set after init still receives
    // it.
    mSession->session->setFailureHandler([weak](const std::string& reason) {
        auto self = weak.lock();
        if (self && self->mFailureHandler)
            self->mFailureHandler(reason);
    });
}

void CaptureSessionManager::setFailureHandler(std::function<void(const std::string& reason)> handler) {
    mFailureHandler = std::move(handler);
}

bool CaptureSessionManager::hasCameraFacing(bool front) const {
    if (!mSession)
        return false;
    // Lists the cameras once and caches the list; later calls reuse it until an input is added.
    if (!mSession->cameras)
        mSession->cameras = candidates();
    return front ? mSession->cameras->front.has_value() : mSession->cameras->back.has_value();
}

void CaptureSessionManager::addVideoInputFrontCamera(bool front) {
    if (!mSession)
        return;
    // The list is refreshed every time an input is added, which updates what hasCameraFacing
    // reports.
    mSession->cameras = candidates();
    const Candidates& found = *mSession->cameras;
    const auto& candidate = front ? found.front : found.back;
    // No matching camera, or one the session refuses, returns quietly, without calling the failure
    // handler.
    if (!candidate || !mSession->session->canAddInput(*candidate))
        return;
    std::string error;
    if (!mSession->session->addInput(*candidate, &error)) {
        const std::string reason = "the camera " + candidate->name + " cannot be opened: " + error;
        foundation::logError(reason);
        if (mFailureHandler)
            mFailureHandler(reason);
    }
}

void CaptureSessionManager::addStillImageOutput() {
    if (mSession)
        mSession->session->addStillOutput();
}

void CaptureSessionManager::setFlashMode(int setting) {
    auto mode = flashModeForSetting(setting);
    // An unknown setting returns before a configuration is begun.
    if (!mSession || !mode)
        return;
    auto& session = *mSession->session;
    session.beginConfiguration();
    // A device without that mode, or one that cannot take it now, stays as it is.
    for (const auto& input : session.inputs())
        session.setFlashMode(input.uniqueId, *mode);
    session.commitConfiguration();
}

void CaptureSessionManager::addVideoPreviewLayer() {
    if (mSession)
        mSession->preview = media::CameraPreviewView::create(mSession->session);
}

void CaptureSessionManager::switchCameraType(bool front) {
    if (!mSession)
        return;
    auto& session = *mSession->session;
    // Removal and re-adding share one configuration batch; if no camera of that facing is added,
    // the session is left with no input.
    session.beginConfiguration();
    for (const auto& input : session.inputs())
        session.removeInput(input.uniqueId);
    addVideoInputFrontCamera(front);
    session.commitConfiguration();
}

void CaptureSessionManager::captureStillImage() {
    // Without a session or a still connection, failure is posted at once.
    if (!mSession || !mSession->session->hasStillConnection()) {
        postCaptureResult(false);
        return;
    }
    std::weak_ptr<CaptureSessionManager> weak = weak_from_this();
    mSession->session->captureStillImage([weak](std::optional<std::vector<std::uint8_t>> jpeg) {
        auto self = weak.lock();
        // A manager that has gone has no screen left to tell.
        if (!self)
            return;
        graphics::Image still;
        if (jpeg)
            still = graphics::Image::decode(*jpeg);
        // A missing or undecodable JPEG posts false, and the earlier mStillImage stays as it was.
        if (!still) {
            postCaptureResult(false);
            return;
        }
        self->mStillImage = still;
        postCaptureResult(true);
    });
}

void CaptureSessionManager::startRunning() {
    if (mSession)
        mSession->session->startRunning();
}

void CaptureSessionManager::stopRunning() {
    if (mSession)
        mSession->session->stopRunning();
}

bool CaptureSessionManager::isRunning() const { return mSession && mSession->session->isRunning(); }

std::shared_ptr<ui::View> CaptureSessionManager::previewLayer() const {
    // Null until addVideoPreviewLayer has run.
    return mSession ? mSession->preview : nullptr;
}

const graphics::Image& CaptureSessionManager::stillImage() const { return mStillImage; }

const std::shared_ptr<media::CameraSession>& CaptureSessionManager::captureSession() const {
    // A static empty pointer lets the reference be returned even when there is no session.
    static const std::shared_ptr<media::CameraSession> none;
    return mSession ? mSession->session : none;
}
