#include "tools/decibel/camera/CaptureSessionManager.h"

#include "platform/ui/View.h"

struct CaptureSessionManager::Session {};

std::shared_ptr<CaptureSessionManager> CaptureSessionManager::create() {
    auto manager = std::make_shared<CaptureSessionManager>();
    manager->init();
    return manager;
}

CaptureSessionManager::CaptureSessionManager() = default;
CaptureSessionManager::~CaptureSessionManager() = default;

void CaptureSessionManager::init() {}
void CaptureSessionManager::addVideoInputFrontCamera(bool) {}
void CaptureSessionManager::addStillImageOutput() {}
void CaptureSessionManager::setFlashMode(int) {}
void CaptureSessionManager::addVideoPreviewLayer() {}
void CaptureSessionManager::switchCameraType(bool) {}
void CaptureSessionManager::captureStillImage() {}
void CaptureSessionManager::startRunning() {}
void CaptureSessionManager::stopRunning() {}
bool CaptureSessionManager::isRunning() const { return false; }
std::shared_ptr<ui::View> CaptureSessionManager::previewLayer() const { return nullptr; }
const graphics::Image& CaptureSessionManager::stillImage() const { return mStillImage; }
