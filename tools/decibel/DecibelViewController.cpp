#include "tools/decibel/DecibelViewController.h"

#include "platform/ui/Screen.h"
#include "sources/Common/MetrovaAppDelegate.h"
#include "tools/decibel/DecibelCore.h"

void DecibelView::initWithFrame(const graphics::Rect& frame) {
    initWithTitle(frame, "Sound Level Meter");
}

void DecibelView::startEngine() {
    auto engine = DecibelCore::sharedInstance();
    auto self = std::dynamic_pointer_cast<DecibelView>(shared_from_this());
    engine->initWithDelegate(self);
    if (gAppDelegate)
        engine->addDelegate(gAppDelegate);
}

void DecibelView::onMicrophoneInitSuccessful() {
    if (mWasRunning)
        DecibelCore::sharedInstance()->startDecibel();
}

void DecibelView::pause() {
    CarriedToolView::pause();
    auto engine = DecibelCore::sharedInstance();
    mWasRunning = engine->isRunning();
    engine->pauseDecibel();
}

void DecibelView::resume() {
    CarriedToolView::resume();
    if (mWasRunning)
        DecibelCore::sharedInstance()->startDecibel();
}

void DecibelViewController::loadView() {
    auto view = ui::View::create<DecibelView>(ui::Screen::main().bounds());
    view->setController(shared_from_this());
    setView(view);
    view->startEngine();
}
