#pragma once
// The controller of the camera mode; the meter screen creates it and adds its view over itself.

#include "platform/ui/ViewController.h"

#include <memory>

class DecibelCameraView;

class DecibelCameraViewController : public ui::ViewController {
public:
    void init() override;
    // Builds the camera view over the main screen's bounds, once.
    void loadView() override;
    const std::shared_ptr<DecibelCameraView>& decibelCameraView() const { return mDecibelCameraView; }

private:
    std::shared_ptr<DecibelCameraView> mDecibelCameraView;
};
