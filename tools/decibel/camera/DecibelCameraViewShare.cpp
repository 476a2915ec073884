// The composed photo of the camera mode and its sharing.
#include "tools/decibel/camera/DecibelCameraView.h"

void DecibelCameraView::renderDecibelInfoToImage() {}
void DecibelCameraView::renderDecibelInfoToImage1() {}
void DecibelCameraView::renderDecibelInfoToImage2() {}
void DecibelCameraView::openShareView() {}
void DecibelCameraView::closeShareView() {}
void DecibelCameraView::onShareSelection(const foundation::Notification*) {}
void DecibelCameraView::onShareFinished() {}
void DecibelCameraView::mailComposeControllerDidFinishWithResult(int) {}
void DecibelCameraView::messageComposeViewControllerDidFinishWithResult(int) {}
void DecibelCameraView::documentInteractionControllerWillPresentOpenInMenu() {}
void DecibelCameraView::documentInteractionControllerDidDismissOpenInMenu() {}
void DecibelCameraView::documentInteractionControllerWillBeginSendingToApplication(const std::string&) {}
void DecibelCameraView::documentInteractionControllerDidEndSendingToApplication(const std::string&) {}
void DecibelCameraView::alertView(ui::AlertDialog&, int) {}
