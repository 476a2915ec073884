#pragma once
// The sound-level meter tool: its controller and its screen.

#include <memory>

#include "platform/ui/ViewController.h"
#include "sources/Common/CarriedToolView.h"
#include "tools/decibel/DecibelDelegate.h"

class DecibelView : public CarriedToolView, public DecibelDelegate {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    // Opens the level engine with this view and the application delegate as its listeners.
    void startEngine();
    void pause() override;
    void resume() override;
    void onMicrophoneInitSuccessful() override;

private:
    // The meter was measuring when the shell paused it.
    bool mWasRunning = true;
};

class DecibelViewController : public ui::ViewController {
public:
    void loadView() override;
};
