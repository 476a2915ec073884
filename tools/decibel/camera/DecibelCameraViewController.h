#pragma once
// The controller of the camera mode; the meter screen creates it and adds its view over itself.

#include "common/ToolViewController.h"
#include "tools/decibel/camera/DecibelCameraView.h"

class DecibelCameraViewController : public ToolViewController<DecibelCameraView> {
public:
    const std::shared_ptr<DecibelCameraView>& decibelCameraView() const { return toolView(); }
};
