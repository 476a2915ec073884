#pragma once
// The torch beside the camera, as the tools see it: whether there is one and may be lit now, on or
// off, and its level as a fraction of its brightest. Under it is the machine's own light (an LED
// class torch under /sys/class/leds, else a camera's V4L2 flash control), the simulated torch of
// `--torch sim`, or a test's fake. A machine with none has a manager without a torch: the tools take
// their own way for a device without a light. The manager is made and shared on the main thread; its
// switching and reading may be called from any thread (a light that keeps its own time switches it
// from a thread of its own), one call at a time reaching the backend.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Facility.h"

namespace device {

class TorchBackend;
class V4l2FlashControls;

enum class TorchMode { Off, On };

// Where the torch's backend comes from: the machine's own light unless a front end or a test chose
// another (the simulated torch of `--torch sim`, a fake); a chosen null is a machine without one.
foundation::Facility<TorchBackend>& torchFacility();

class TorchManager {
public:
    // The torch every tool uses, made on first use from the backend in force (torchFacility()),
    // the machine's own unless one was chosen; it says once on standard error when that is not the machine's
    // light. Released with the other shared instances.
    static std::shared_ptr<TorchManager> shared();
    // Tests put a manager on a fake in place; null lets the next use make one.
    static void setShared(std::shared_ptr<TorchManager> manager);
    // The machine's own torch under root ("/" on a real machine, a fake tree in tests): the first LED
    // class torch, else the first V4L2 device whose flash control has a torch mode (reached through
    // controls, the kernel's when null); null when there is neither.
    static std::unique_ptr<TorchBackend> machineTorch(const std::string& root = "/",
                                                      std::shared_ptr<V4l2FlashControls> controls = nullptr);

    // Without a backend the device has no torch.
    explicit TorchManager(std::shared_ptr<TorchBackend> backend);
    // A torch this manager lit goes dark with it, so that no light outlives the application.
    ~TorchManager();
    TorchManager(const TorchManager&) = delete;
    TorchManager& operator=(const TorchManager&) = delete;

    bool hasTorch() const { return mBackend != nullptr; }
    // Off always; on when there is a torch.
    bool isTorchModeSupported(TorchMode mode) const;
    bool isTorchAvailable() const;
    TorchMode torchMode() const;
    bool isTorchOn() const { return torchMode() == TorchMode::On; }
    // On lights the torch at its brightest; off darkens it. False when there is no torch or the
    // device refused; nothing changes then.
    bool setTorchMode(TorchMode mode);
    // Lights the torch at a level above 0 and at most maxAvailableTorchLevel(), taken to the nearest
    // step the torch has (never dark). Other levels are refused (false) and change nothing.
    bool setTorchModeOnWithLevel(float level);
    // The level lit now (0 when dark): its step as a fraction of the brightest.
    float torchLevel() const;
    float maxAvailableTorchLevel() const { return 1; }
    // The levels the torch can show, dimmest first and ending with 1; empty without a torch.
    std::vector<float> supportedLevels() const;
    // For messages; "no torch" without one.
    std::string backendName() const;

private:
    bool setStep(int step);

    const std::shared_ptr<TorchBackend> mBackend;
    // Held around every use of the backend; recursive, since a change is told to observers that may
    // ask for the state again.
    mutable std::recursive_mutex mMutex;
    bool mLit = false;
};

} // namespace device
