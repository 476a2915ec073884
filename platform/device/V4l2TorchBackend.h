#pragma once
// A torch behind a camera's V4L2 flash controls: the flash LED mode control set to torch lights it,
// at the torch intensity control's value where the device has one; set to none darkens it. Devices
// are found through sysfs (/sys/class/video4linux/<name>, node /dev/<name>); the controls are reached
// through V4l2FlashControls, the kernel's ioctls on a machine and a stand-in in tests.

#include <memory>
#include <optional>
#include <string>

#include "platform/device/TorchBackend.h"

namespace device {

class V4l2FlashControls {
public:
    virtual ~V4l2FlashControls() = default;
    // The torch of a device node: its intensities (minimum to maximum by step), all alike when the
    // device has no intensity control.
    struct Torch {
        int minimum = 1;
        int maximum = 1;
        int step = 1;
    };
    // The node's torch, when its flash LED mode control offers a torch mode.
    virtual std::optional<Torch> probe(const std::string& node) = 0;
    // Whether the node can be opened to change its controls now.
    virtual bool canWrite(const std::string& node) = 0;
    // The intensity the torch is lit at, or none when it is dark.
    virtual std::optional<int> litIntensity(const std::string& node) = 0;
    // Lights the torch at the intensity, or darkens it with none; false when the device refused.
    virtual bool light(const std::string& node, std::optional<int> intensity) = 0;
};

// The kernel's controls, through ioctls on the node; each call opens the node anew, so that no
// camera is held between them.
std::shared_ptr<V4l2FlashControls> kernelV4l2FlashControls();

class V4l2TorchBackend final : public TorchBackend {
public:
    // The first device under root's /sys/class/video4linux, in the order of their names, whose node
    // under root's /dev has a torch; null when none has.
    static std::unique_ptr<V4l2TorchBackend> find(const std::string& root,
                                                  std::shared_ptr<V4l2FlashControls> controls);

    V4l2TorchBackend(std::string node, V4l2FlashControls::Torch torch,
                     std::shared_ptr<V4l2FlashControls> controls);

    std::string name() const override { return "V4L2 " + mNode; }
    bool isHardware() const override { return true; }
    bool isAvailable() const override { return mControls->canWrite(mNode); }
    // One step for each intensity above 0.
    int stepCount() const override;
    int step() const override;
    bool setStep(int step) override;

private:
    // The lowest intensity that lights.
    int dimmest() const;

    std::string mNode;
    V4l2FlashControls::Torch mTorch;
    std::shared_ptr<V4l2FlashControls> mControls;
};

} // namespace device
