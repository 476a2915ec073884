// The still of the camera mode: freezing the read-outs, the capture result, the square crop, the
// photo effects and the gallery import.
#include "tools/decibel/camera/DecibelCameraView.h"

void DecibelCameraView::captureStates() {}
void DecibelCameraView::captureImageFinished(const foundation::Notification*) {}
void DecibelCameraView::saveImageToPhotoAlbum() {}
void DecibelCameraView::onCaptureFinished(bool) {}
void DecibelCameraView::openFilter() {}
void DecibelCameraView::closeFilter() {}
void DecibelCameraView::applyFilter(ui::Control&) {}
void DecibelCameraView::openGallery() {}
void DecibelCameraView::imagePickerControllerDidFinishPickingMediaWithInfo(const graphics::Image&) {}
void DecibelCameraView::imagePickerControllerDidCancel() {}
void DecibelCameraView::navigationControllerWillShowViewController() {}
void DecibelCameraView::imagePickedFromGallery(const graphics::Image&) {}
