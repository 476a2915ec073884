/*
 * Provides the one torch manager the tools share and the calls that turn modes and levels into
 * backend steps. The facility supplies the backend, by default the machine's own light. The shared
 * instance wraps that backend in a TorchManager on its first use and reports on standard error
 * when there is no torch or it is not hardware. Every call that reaches the backend takes the
 * recursive mutex first. setTorchMode and setTorchModeOnWithLevel both go through setStep, which
 * records whether this manager ever lit the torch so that the destructor darkens only a light it
 * lit.
 */
#include "platform/device/TorchManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "platform/device/LedTorchBackend.h"
#include "platform/device/TorchBackend.h"
#include "platform/device/V4l2TorchBackend.h"
#include "platform/foundation/SharedInstance.h"

namespace device {

namespace {

// Says on standard error which torch serves when it is not the machine's light, once per message.
void tellTorchOnce(const std::string& message) {
    // The set lives for the whole process, so a message already told stays silent even when
    // setShared(nullptr) lets the shared manager be made again.
    static std::set<std::string> told;
    if (told.insert(message).second)
        std::fprintf(stderr, "metrova: %s\n", message.c_str());
}

// The default maker: the machine's own torch under "/" through the kernel's controls, its
// unique_ptr turned into a shared one; null stands for a machine without a torch.
foundation::Facility<TorchBackend> gTorch{
    [] { return std::shared_ptr<TorchBackend>(TorchManager::machineTorch()); }};

// Runs on the first get(); gTorch.make() yields whichever backend is in force at that moment, not
// when this was defined.
foundation::SharedInstance<TorchManager> gSharedTorch{[] {
    auto backend = gTorch.make();
    if (!backend)
        tellTorchOnce(
            "no torch on this machine (no LED class torch, no V4L2 flash): the flashlight has none");
    else if (!backend->isHardware())
        tellTorchOnce("torch: " + backend->name());
    return std::make_shared<TorchManager>(std::move(backend));
}};

} // namespace

foundation::Facility<TorchBackend>& torchFacility() {
    return gTorch;
}

std::shared_ptr<TorchManager> TorchManager::shared() {
    return gSharedTorch.get();
}

void TorchManager::setShared(std::shared_ptr<TorchManager> manager) {
    gSharedTorch.set(std::move(manager));
}

std::unique_ptr<TorchBackend> TorchManager::machineTorch(const std::string& root,
                                                         std::shared_ptr<V4l2FlashControls> controls) {
    if (auto led = LedTorchBackend::find(root))
        return led;
    return V4l2TorchBackend::find(root, controls ? std::move(controls) : kernelV4l2FlashControls());
}

TorchManager::TorchManager(std::shared_ptr<TorchBackend> backend) : mBackend(std::move(backend)) {}

TorchManager::~TorchManager() {
    std::lock_guard lock(mMutex);
    // A torch that was already lit by another program, and that this manager never lit, is left
    // burning; mLit alone is not enough because it is never cleared.
    if (mLit && mBackend && mBackend->step() > 0)
        mBackend->setStep(0);
}

bool TorchManager::isTorchModeSupported(TorchMode mode) const {
    return mode == TorchMode::Off || hasTorch();
}

bool TorchManager::isTorchAvailable() const {
    std::lock_guard lock(mMutex);
    return mBackend && mBackend->isAvailable();
}

TorchMode TorchManager::torchMode() const {
    std::lock_guard lock(mMutex);
    return mBackend && mBackend->step() > 0 ? TorchMode::On : TorchMode::Off;
}

bool TorchManager::setStep(int step) {
    std::lock_guard lock(mMutex);
    if (!mBackend || !mBackend->setStep(step))
        return false;
    // mLit only ever turns true: darkening later does not reset it, which is why the destructor
    // also asks whether the torch is lit now.
    mLit = mLit || step > 0;
    return true;
}

bool TorchManager::setTorchMode(TorchMode mode) {
    std::lock_guard lock(mMutex);
    // setStep locks the same mutex again, which the recursive mutex allows.
    return mBackend && setStep(mode == TorchMode::On ? mBackend->stepCount() : 0);
}

bool TorchManager::setTorchModeOnWithLevel(float level) {
    if (!mBackend || !(level > 0) || level > maxAvailableTorchLevel())
        return false;
    std::lock_guard lock(mMutex);
    const int steps = mBackend->stepCount();
    // Level 0.4 on a 100-step torch gives lround(40.0) = 40; level 0.001 on a 3-step torch rounds
    // to 0 and is clamped up to 1, so a level that was accepted never darkens the torch.
    return setStep(std::clamp(int(std::lround(double(level) * steps)), 1, steps));
}

float TorchManager::torchLevel() const {
    std::lock_guard lock(mMutex);
    if (!mBackend)
        return 0;
    const int steps = mBackend->stepCount();
    // Step 40 of 100 reads as 0.4; a backend reporting no steps reads as 0 instead of dividing by
    // zero.
    return steps > 0 ? float(mBackend->step()) / float(steps) : 0;
}

std::vector<float> TorchManager::supportedLevels() const {
    std::lock_guard lock(mMutex);
    std::vector<float> levels;
    const int steps = mBackend ? mBackend->stepCount() : 0;
    // Four steps give 0.25, 0.5, 0.75 and 1.
    for (int step = 1; step <= steps; ++step)
        levels.push_back(float(step) / float(steps));
    return levels;
}

std::string TorchManager::backendName() const {
    return mBackend ? mBackend->name() : "no torch";
}

} // namespace device
