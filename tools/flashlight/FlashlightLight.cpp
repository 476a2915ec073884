/*
 * Drives the torch for the flashlight screen. create links the transmitter back to the new light
 * as its delegate. Every user action (switch, SOS key, mode change, pause, resume) passes through
 * stopTimers, usually by way of toggleSwitch, so the strobe, the re-lighting timer and the
 * transmitter are torn down before a new source starts. Each strobe run gets a number in
 * mStrobeRun, so LED updates that a stopped flipper thread has already posted are dropped. resume
 * relights a steady torch by polling on a timer, while the other modes start again through
 * toggleSwitch.
 */
#include "tools/flashlight/FlashlightLight.h"

#include "platform/device/TorchManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "tools/flashlight/FlashlightSettings.h"
#include "tools/flashlight/StrobeFlipper.h"
#include "tools/flashlight/StrobeStrip.h"

using device::TorchMode;

std::shared_ptr<FlashlightLight> FlashlightLight::create(std::shared_ptr<device::TorchManager> torch,
                                                         std::shared_ptr<MorseCode> morse) {
    // A missing torch or transmitter falls back to the shared one, so a light made with no
    // arguments drives the device's own torch.
    if (!torch)
        torch = device::TorchManager::shared();
    if (!morse)
        morse = MorseCode::sharedInstance();
    // The transmitter's delegate is set here, after make_shared, because it needs the owning
    // pointer, which does not exist inside the constructor. A light built with the constructor
    // alone gets no transmitter events.
    auto light = std::make_shared<FlashlightLight>(std::move(torch), std::move(morse));
    light->mMorse->setDelegate(light);
    return light;
}

FlashlightLight::FlashlightLight(std::shared_ptr<device::TorchManager> torch,
                                 std::shared_ptr<MorseCode> morse)
    : mTorch(std::move(torch)), mMorse(std::move(morse)) {
    // Support is checked once. mTorchSupported then gates isTorchOn, onToggleTorch and the
    // destructor's final switch-off.
    mTorchSupported = checkTorchSupported();
}

FlashlightLight::~FlashlightLight() {
    // Timers and the flipper are stopped first, so nothing changes the torch once it has been
    // darkened below.
    stopTimers();
    if (mMorse) {
        // A transmitter that outlives the screen neither sends to it nor lights the torch on.
        mMorse->setDelegate({});
        mMorse->stop();
    }
    if (mTorch && mTorchSupported)
        mTorch->setTorchMode(TorchMode::Off);
}

bool FlashlightLight::checkTorchSupported() const {
    // All three must hold: a torch manager, a torch on the device, and support for the On mode.
    return mTorch && mTorch->hasTorch() && mTorch->isTorchModeSupported(TorchMode::On);
}

bool FlashlightLight::isTorchOn() const {
    return mTorchSupported && mTorch->isTorchOn();
}

void FlashlightLight::toggleTorch() {
    // Toggles from the torch's live state, not from mTorchOn. It checks only hasTorch, not
    // mTorchSupported.
    if (mTorch && mTorch->hasTorch())
        mTorch->setTorchMode(mTorch->isTorchOn() ? TorchMode::Off : TorchMode::On);
}

void FlashlightLight::toggleTorch(bool on) {
    if (mTorch && mTorch->hasTorch())
        mTorch->setTorchMode(on ? TorchMode::On : TorchMode::Off);
}

void FlashlightLight::setTorchToLevel(double level) {
    // Precondition: the torch must already be lit. On a dark torch this does nothing, so callers
    // turn it on first.
    if (!mTorch || !mTorch->hasTorch() || !mTorch->isTorchOn())
        return;
    float value = float(level);
    // The negated test also catches NaN. Levels 0, -3 and NaN all give 0.01, 0.4 gives 0.4, and 1
    // or 1.5 gives the torch's maximum level.
    if (!(level > 0))
        value = 0.01f;
    else if (level >= 1)
        value = mTorch->maxAvailableTorchLevel();
    mTorch->setTorchModeOnWithLevel(value);
}

void FlashlightLight::stopTimers() {
    if (mTimer)
        mTimer->invalidate();
    // Dropping the timer and the flipper also makes isStrobing false.
    mTimer.reset();
    mFlipper.reset();
    // A new run number makes every LED update already queued by the old flipper's callback fail
    // its run check.
    ++mStrobeRun;
    if (mTryToTurnTorchOnTimer)
        mTryToTurnTorchOnTimer->invalidate();
    mTryToTurnTorchOnTimer.reset();
}

void FlashlightLight::stopMorse() {
    if (mMorse)
        mMorse->stop();
}

void FlashlightLight::toggleSwitch(bool on) {
    // The requested state is stored before anything is torn down. Each branch below then starts
    // the one source that matches mStrobe.
    mTorchOn = on;
    stopTimers();
    stopMorse();
    // For a negative mode the torch goes dark before its branch runs.
    if (mStrobe < 0)
        toggleTorch(false);
    // Locked once for the whole call. It may be empty, so each use is guarded.
    auto delegate = mDelegate.lock();
    if (mStrobe == strobe_strip::kSOS) {
        if (on) {
            // SOS always loops, whatever the looping setting says, while a Morse message follows
            // kFlashlightMorseLoop.
            mMorse->setLooping(true);
            mMorse->setWPM(settingValue(kFlashlightMorseSpeed));
            mMorse->setToneEnabled(settingValue(kFlashlightMorseSound));
            mMorse->setText(MorseCode::kSOS);
            mMorse->start();
        } else {
            toggleTorch(false);
        }
    } else if (mStrobe == strobe_strip::kMorse) {
        if (on) {
            mMorse->setLooping(settingValue(kFlashlightMorseLoop));
            mMorse->setWPM(settingValue(kFlashlightMorseSpeed));
            mMorse->setToneEnabled(settingValue(kFlashlightMorseSound));
            // The message is read from the screen at start. With no delegate, an empty text is
            // sent.
            mMorse->setText(delegate ? delegate->morseText() : std::string());
            mMorse->start();
        } else {
            toggleTorch(false);
        }
        // Only Morse tells the panel about start and stop, on both edges, so its readouts and
        // transmit key can follow.
        if (delegate)
            delegate->morseStateChanged(on);
    } else if (mStrobe == strobe_strip::kSteady) {
        toggleTorch(on);
        // setTorchToLevel acts only on a lit torch, so switching off leaves the level alone.
        setTorchToLevel(settingValue(kFlashlightBrightness));
    } else {
        if (on) {
            // The schedule starts as the torch goes on, before the change is told anywhere.
            const auto start = StrobeFlipper::Clock::now();
            toggleTorch(true);
            startStrobe(start);
        } else {
            toggleTorch(false);
        }
    }
    if (delegate)
        delegate->updateSwitchButtonState();
}

// mStrobe is the flip rate here. For example, 4 gives a period of 0.25 s between flips, so the
// torch is lit for 0.25 s of every 0.5 s.
void FlashlightLight::startStrobe(StrobeFlipper::Clock::time_point start) {
    const double period = 1.0 / mStrobe;
    std::weak_ptr<FlashlightLight> weak = weak_from_this();
    auto loop = foundation::RunLoop::mainShared();
    // A virtual clock gets an ordinary repeating run-loop timer that toggles the torch from its
    // live state through onBlink. The timer holds only a weak pointer, so a destroyed light stops
    // it doing anything.
    if (loop->clock().isVirtual()) {
        mTimer = foundation::Timer::scheduled(period, true, [weak] {
            if (auto self = weak.lock())
                self->onBlink();
        });
        return;
    }
    // Flip n is due n periods after the torch went on, and lights it when n is even.
    const std::uint64_t run = mStrobeRun;
    // The flipper gets the torch only if there is one. Without it the flips only drive the LED.
    std::shared_ptr<device::TorchManager> torch = mTorch && mTorch->hasTorch() ? mTorch : nullptr;
    mFlipper = std::make_unique<StrobeFlipper>(start, period, [torch, loop, weak, run](std::uint64_t n) {
        // Flip 0 is at start and lights, flip 1 darkens one period later, and so on. When there is
        // a torch, the LED is then read back from it, so it shows what the torch really did.
        bool lit = n % 2 == 0;
        if (torch) {
            torch->setTorchMode(lit ? TorchMode::On : TorchMode::Off);
            lit = torch->isTorchOn();
        }
        // The flipper calls from its own thread, so the LED change goes to the main loop. It is
        // dropped if the light is gone or a newer run has begun.
        loop->post([weak, run, lit] {
            auto self = weak.lock();
            if (!self || self->mStrobeRun != run)
                return;
            if (auto delegate = self->mDelegate.lock())
                delegate->updateStatusLed(lit);
        });
    });
}

void FlashlightLight::onBlink() {
    toggleTorch();
    if (auto delegate = mDelegate.lock())
        delegate->updateStatusLed(isTorchOn());
}

void FlashlightLight::onToggleTorch() {
    // Neither refusal changes mTorchOn. updateSwitchButtonState therefore puts a switch the user
    // moved back where the state says it belongs.
    auto delegate = mDelegate.lock();
    if (!mTorchSupported) {
        if (delegate) {
            delegate->showAlert();
            delegate->updateSwitchButtonState();
        }
        return;
    }
    if (!mTorch->isTorchAvailable()) {
        if (delegate) {
            delegate->showUnavailableAlert();
            delegate->updateSwitchButtonState();
        }
        return;
    }
    // Flips the stored on state rather than the torch's live one, so a strobe caught in its dark
    // half still counts as on.
    toggleSwitch(!mTorchOn);
}

void FlashlightLight::onToggleSOS() {
    // When SOS is already the mode, the key works as the main switch, stopping SOS while it runs
    // and restarting it when stopped.
    if (mStrobe == strobe_strip::kSOS) {
        onToggleTorch();
        return;
    }
    mStrobe = strobe_strip::kSOS;
    mTorchOn = true;
    toggleSwitch(true);
}

void FlashlightLight::setMode(int strobe) {
    // Only stores the normalised mode. Nothing changes on the torch until the next toggleSwitch.
    mStrobe = strobe_strip::validMode(strobe);
}

void FlashlightLight::pause() {
    // mTorchOn is left as it is, so resume knows whether the light was on.
    stopTimers();
    stopMorse();
    toggleTorch(false);
    if (auto delegate = mDelegate.lock())
        delegate->updateSwitchButtonState();
}

void FlashlightLight::resume() {
    if (!mTorchOn)
        return;
    // A strobe restarts its schedule from now, and SOS or a Morse message starts again from its
    // beginning.
    if (mStrobe != strobe_strip::kSteady) {
        toggleSwitch(true);
        return;
    }
    // A torch the system has not given back yet is asked again for a while; once lit it takes the
    // stored brightness.
    stopTimers();
    // Tries every kRelightInterval (0.1 s) for up to kRelightAttempts (20) ticks, about two
    // seconds in all.
    mTorchRetryCount = 0;
    std::weak_ptr<FlashlightLight> weak = weak_from_this();
    mTryToTurnTorchOnTimer = foundation::Timer::scheduled(kRelightInterval, true, [weak] {
        auto self = weak.lock();
        if (!self)
            return;
        // Trace: the torch lights on tick 3, so the count jumps to 20 and the check below stops
        // the timer. If it stays dark, ticks 1 to 19 return early and tick 20 stops the timer. If
        // the user switched off meanwhile, the timer stops on its next tick.
        ++self->mTorchRetryCount;
        if (self->mTorchRetryCount <= kRelightAttempts && self->mTorchOn) {
            self->toggleTorch(true);
            if (self->isTorchOn()) {
                self->setTorchToLevel(settingValue(kFlashlightBrightness));
                self->mTorchRetryCount = kRelightAttempts;
            }
            if (auto delegate = self->mDelegate.lock())
                delegate->updateStatusLed(self->isTorchOn());
            // Returns early only while tries remain, keeping the timer running for the next tick.
            if (self->mTorchRetryCount < kRelightAttempts)
                return;
        }
        if (self->mTryToTurnTorchOnTimer)
            self->mTryToTurnTorchOnTimer->invalidate();
        self->mTryToTurnTorchOnTimer.reset();
    });
}

void FlashlightLight::morseEventLightOn(bool lightOn, bool newMorseCode, bool newCharacter) {
    // The torch follows each Morse element directly, and the LED and panel see the same on state.
    toggleTorch(lightOn);
    if (auto delegate = mDelegate.lock()) {
        delegate->updateStatusLed(lightOn);
        delegate->morseEvent(lightOn, newMorseCode, newCharacter);
    }
}

void FlashlightLight::morseTransmissionFinished() {
    // The end of a non-looping message takes the same path as the user switching off, so the
    // switch and panel go back to off.
    toggleSwitch(false);
}
