#include "tools/decibel/camera/DecibelCameraViewController.h"

#include "platform/ui/Screen.h"
#include "tools/decibel/camera/DecibelCameraView.h"

void DecibelCameraViewController::init() { mDecibelCameraView.reset(); }

void DecibelCameraViewController::loadView() {
    if (mDecibelCameraView)
        return;
    mDecibelCameraView = std::make_shared<DecibelCameraView>();
    // The view may ask for its controller while it builds itself.
    mDecibelCameraView->setController(shared_from_this());
    mDecibelCameraView->initWithFrame(ui::Screen::main().bounds());
    setView(mDecibelCameraView);
}
