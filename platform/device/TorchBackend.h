#pragma once
// What drives a torch: the machine's own light (LedTorchBackend, V4l2TorchBackend), the simulated one
// (SimulatedTorchBackend) or a test's fake. The manager (TorchManager) is what the tools use; it
// turns their levels into the backend's steps.

#include <string>

namespace device {

class TorchBackend {
public:
    virtual ~TorchBackend() = default;
    // For messages: "LED white:torch", "V4L2 /dev/v4l-subdev2", "simulated torch".
    virtual std::string name() const = 0;
    // Whether it is the machine's own light.
    virtual bool isHardware() const = 0;
    // Whether it can be switched now: a torch the system keeps to another user, or that another
    // program holds, is there but not available.
    virtual bool isAvailable() const = 0;
    // How many brightness steps it has above dark: 1 when it is only on or off.
    virtual int stepCount() const = 0;
    // The step lit now, 0 when dark.
    virtual int step() const = 0;
    // Lights the step (1 to stepCount()) or darkens it (0); false when the device refused, and then
    // nothing changed.
    virtual bool setStep(int step) = 0;
};

} // namespace device
