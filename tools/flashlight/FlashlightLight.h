#pragma once
// The flashlight's light: the on state the user switches and the kind of light (steady at the stored
// brightness, strobe at 1 to 8 flips a second, SOS, a Morse message), applied to the torch. Only one
// source drives the torch at a time: every change goes through toggleSwitch, which first stops the
// strobe, the re-lighting timer and the transmitter. The strobe flips the torch from a thread of its own
// (StrobeFlipper) so that its light keeps time whatever the run loop is doing; its LED follows on the
// main thread. Under a virtual clock the flips are timers of the run loop instead, so that a run
// stays reproducible. The screen shows the state through the delegate and owns this object.

#include <cstdint>
#include <memory>
#include <string>

#include "tools/flashlight/MorseCode.h"
#include "tools/flashlight/StrobeFlipper.h"

namespace device {
class TorchManager;
}
namespace foundation {
class Timer;
}

class FlashlightLightDelegate {
public:
    virtual ~FlashlightLightDelegate() = default;
    // The status LED shows the torch's state now.
    virtual void updateStatusLed(bool on) { (void)on; }
    // The switch goes to the end of the on state.
    virtual void updateSwitchButtonState() {}
    // "Your device has no flashlight!", and the torch that is there but taken at the moment.
    virtual void showAlert() {}
    virtual void showUnavailableAlert() {}
    // The text the Morse panel holds.
    virtual std::string morseText() { return {}; }
    // A Morse element begins (for the panel's transmission display).
    virtual void morseEvent(bool lightOn, bool newMorseCode, bool newCharacter) {
        (void)lightOn, (void)newMorseCode, (void)newCharacter;
    }
    // The Morse light went on or off: the panel's colours, highlights and transmit key follow.
    virtual void morseStateChanged(bool on) { (void)on; }
};

class FlashlightLight final : public MorseCodeDelegate, public std::enable_shared_from_this<FlashlightLight> {
public:
    // On the shared torch and transmitter unless given others.
    static std::shared_ptr<FlashlightLight> create(std::shared_ptr<device::TorchManager> torch = nullptr,
                                                   std::shared_ptr<MorseCode> morse = nullptr);
    // The transmitter is left without a delegate and stopped, and the torch dark.
    ~FlashlightLight() override;

    void setDelegate(std::weak_ptr<FlashlightLightDelegate> delegate) { mDelegate = std::move(delegate); }

    // --- the torch --------------------------------------------------------------------------------
    bool checkTorchSupported() const;
    bool isTorchOn() const;
    void toggleTorch();
    void toggleTorch(bool on);
    // Only while lit: a level of 0 or less lights at 0.01, of 1 or more at the brightest.
    void setTorchToLevel(double level);

    // --- the light --------------------------------------------------------------------------------
    void toggleSwitch(bool on);
    // The user's on/off.
    void onToggleTorch();
    // The SOS key: SOS off when it runs, else SOS on (the screen moves the strip and the panel).
    void onToggleSOS();
    void onBlink();
    // Another kind of light, applied with the on state the caller gives.
    void setMode(int strobe);
    void setTorchOn(bool on) { mTorchOn = on; }

    bool torchOn() const { return mTorchOn; }
    bool torchSupported() const { return mTorchSupported; }
    int strobe() const { return mStrobe; }
    bool isStrobing() const { return mTimer != nullptr || mFlipper != nullptr; }
    bool isRelighting() const { return mTryToTurnTorchOnTimer != nullptr; }
    const std::shared_ptr<MorseCode>& morse() const { return mMorse; }
    const std::shared_ptr<device::TorchManager>& torch() const { return mTorch; }

    // --- the shell ----------------------------------------------------------------------------------
    void pause();
    void resume();

    // The transmitter's events.
    void morseEventLightOn(bool lightOn, bool newMorseCode, bool newCharacter) override;
    void morseTransmissionFinished() override;

    static constexpr double kRelightInterval = 0.1;
    static constexpr int kRelightAttempts = 20;

    FlashlightLight(std::shared_ptr<device::TorchManager> torch, std::shared_ptr<MorseCode> morse);

private:
    void stopTimers();
    void stopMorse();
    void startStrobe(StrobeFlipper::Clock::time_point start);

    std::shared_ptr<device::TorchManager> mTorch;
    std::shared_ptr<MorseCode> mMorse;
    std::weak_ptr<FlashlightLightDelegate> mDelegate;
    bool mTorchOn = false;
    bool mTorchSupported = false;
    int mStrobe = 0;
    std::shared_ptr<foundation::Timer> mTimer;
    std::unique_ptr<StrobeFlipper> mFlipper;
    // Counts strobes started, so that an LED change posted by one that has stopped is dropped.
    std::uint64_t mStrobeRun = 0;
    std::shared_ptr<foundation::Timer> mTryToTurnTorchOnTimer;
    int mTorchRetryCount = 0;
};
