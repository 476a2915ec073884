#include "tools/decibel/camera/DecibelCameraView.h"

#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "sources/Common/UICustomPageControl.h"
#include "tools/decibel/camera/CaptureSessionManager.h"

bool DecibelCameraView::sPageSwipeHandled = false;

DecibelCameraView::~DecibelCameraView() = default;

void DecibelCameraView::initWithFrame(const graphics::Rect& frame) { BaseView::initWithFrame(frame); }
void DecibelCameraView::setupCaptureSession() {}
void DecibelCameraView::initSubviews() {}
void DecibelCameraView::initGestures() {}
void DecibelCameraView::endSession() {}
void DecibelCameraView::backToDecibel() {}
void DecibelCameraView::captureImage() {}
void DecibelCameraView::changeToCaptureMode() {}
void DecibelCameraView::changeToShareMode() {}
void DecibelCameraView::changeFlashMode() {}
void DecibelCameraView::updateFlashButtonState() {}
void DecibelCameraView::switchCameraType() {}
void DecibelCameraView::showCameraPermissionNotification() {}
void DecibelCameraView::showMicrophonePermissionNotification() {}
void DecibelCameraView::showHUD() {}
void DecibelCameraView::hideHUD() {}
void DecibelCameraView::removeHUD() {}
void DecibelCameraView::updateWithCurrentValue(float, float, float, float) {}
void DecibelCameraView::decibelMeterAnalog(double) {}
void DecibelCameraView::updateDateTimeLabels() {}
void DecibelCameraView::initLocationManager() {}
void DecibelCameraView::locationManagerDidUpdateLocations(device::LocationManager&,
                                                          const std::vector<device::Location>&) {}
void DecibelCameraView::locationManagerDidFailWithError(device::LocationManager&, const device::LocationError&) {}
void DecibelCameraView::onSettings() {}
void DecibelCameraView::tapping(ui::GestureRecognizer&) {}
void DecibelCameraView::panning(ui::GestureRecognizer&) {}
void DecibelCameraView::transitionDidStop(const std::string&, bool, void*) {}
