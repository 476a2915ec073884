/*
 * Reaches a camera's flash LED through V4L2 in two layers. KernelV4l2FlashControls issues the
 * ioctls and opens the node afresh on each call through FileDescriptor, which closes it at the end
 * of the scope. V4l2TorchBackend maps the TorchBackend steps onto the intensity range those
 * controls report. Step 1 is the dimmest intensity above 0, each further step is one control step
 * brighter, and a single-step torch lights at its maximum. find lists the sysfs names, sorts them
 * and probes /dev/<name> for each in turn.
 */
#include "platform/device/V4l2TorchBackend.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

namespace device {

namespace {

// Far beyond any torch's intensities; more steps than this are taken as one.
constexpr long kMostV4l2Steps = 1 << 20;

// Owns one descriptor and closes it when destroyed; a failed open (negative value) is held but
// never closed, and copying is deleted so no descriptor is closed twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : mFd(fd) {}
    ~FileDescriptor() {
        if (mFd >= 0)
            ::close(mFd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return mFd; }
    explicit operator bool() const { return mFd >= 0; }

private:
    int mFd;
};

// Retries an ioctl that a signal interrupted; any other failure returns the negative result,
// leaving errno set.
int control(int fd, unsigned long request, void* argument) {
    int result;
    do
        result = ::ioctl(fd, request, argument);
    while (result < 0 && errno == EINTR);
    return result;
}

class KernelV4l2FlashControls final : public V4l2FlashControls {
public:
    std::optional<Torch> probe(const std::string& node) override {
        FileDescriptor fd(open(node, O_RDONLY));
        if (!fd)
            return std::nullopt;
        v4l2_queryctrl mode{};
        mode.id = V4L2_CID_FLASH_LED_MODE;
        // A node qualifies only when the mode control can be queried, is enabled, is a menu and
        // reaches as far as the torch item.
        if (control(fd.get(), VIDIOC_QUERYCTRL, &mode) < 0 || (mode.flags & V4L2_CTRL_FLAG_DISABLED) ||
            mode.type != V4L2_CTRL_TYPE_MENU || mode.maximum < V4L2_FLASH_LED_MODE_TORCH)
            return std::nullopt;
        v4l2_querymenu torchItem{};
        torchItem.id = V4L2_CID_FLASH_LED_MODE;
        torchItem.index = V4L2_FLASH_LED_MODE_TORCH;
        // The torch item itself must exist in the menu, not only fall inside its range.
        if (control(fd.get(), VIDIOC_QUERYMENU, &torchItem) < 0)
            return std::nullopt;
        // The default Torch (1 to 1 by 1) is a single intensity, kept when there is no usable
        // intensity control.
        Torch torch;
        v4l2_queryctrl intensity{};
        intensity.id = V4L2_CID_FLASH_TORCH_INTENSITY;
        if (control(fd.get(), VIDIOC_QUERYCTRL, &intensity) == 0 &&
            !(intensity.flags & V4L2_CTRL_FLAG_DISABLED))
            torch = {intensity.minimum, intensity.maximum, std::max(1, intensity.step)};
        return torch;
    }

    bool canWrite(const std::string& node) override { return bool(FileDescriptor(open(node, O_RDWR))); }

    std::optional<int> litIntensity(const std::string& node) override {
        FileDescriptor fd(open(node, O_RDONLY));
        if (!fd)
            return std::nullopt;
        v4l2_control mode{V4L2_CID_FLASH_LED_MODE, 0};
        if (control(fd.get(), VIDIOC_G_CTRL, &mode) < 0 || mode.value != V4L2_FLASH_LED_MODE_TORCH)
            return std::nullopt;
        v4l2_control intensity{V4L2_CID_FLASH_TORCH_INTENSITY, 0};
        // A torch without an intensity control is lit at its only one.
        if (control(fd.get(), VIDIOC_G_CTRL, &intensity) < 0)
            return kMostV4l2Steps;
        return intensity.value;
    }

    bool light(const std::string& node, std::optional<int> intensity) override {
        FileDescriptor fd(open(node, O_RDWR));
        if (!fd)
            return false;
        if (intensity) {
            v4l2_control level{V4L2_CID_FLASH_TORCH_INTENSITY, *intensity};
            // Refused by a device without the control, which lights at its one intensity.
            control(fd.get(), VIDIOC_S_CTRL, &level);
        }
        v4l2_control mode{V4L2_CID_FLASH_LED_MODE,
                          intensity ? V4L2_FLASH_LED_MODE_TORCH : V4L2_FLASH_LED_MODE_NONE};
        return control(fd.get(), VIDIOC_S_CTRL, &mode) == 0;
    }

private:
    static int open(const std::string& node, int flags) {
        // O_NONBLOCK keeps the open from waiting on a busy device, and O_CLOEXEC keeps the
        // descriptor out of programs this process starts.
        return ::open(node.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    }
};

} // namespace

std::shared_ptr<V4l2FlashControls> kernelV4l2FlashControls() {
    return std::make_shared<KernelV4l2FlashControls>();
}

std::unique_ptr<V4l2TorchBackend> V4l2TorchBackend::find(const std::string& root,
                                                         std::shared_ptr<V4l2FlashControls> controls) {
    const std::filesystem::path base(root);
    std::error_code error;
    std::vector<std::string> names;
    // The error_code overload yields no entries for a missing directory instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(base / "sys/class/video4linux", error))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting makes the choice the same on every run.
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        const std::string node = (base / "dev" / name).string();
        if (auto torch = controls->probe(node))
            return std::make_unique<V4l2TorchBackend>(node, *torch, controls);
    }
    return nullptr;
}

V4l2TorchBackend::V4l2TorchBackend(std::string node, V4l2FlashControls::Torch torch,
                                   std::shared_ptr<V4l2FlashControls> controls)
    : mNode(std::move(node)), mTorch(torch), mControls(std::move(controls)) {
    // Ranges a device should not report are taken as one intensity, its maximum.
    if (mTorch.step < 1 || mTorch.maximum < 1 || mTorch.minimum > mTorch.maximum)
        mTorch = {mTorch.maximum, mTorch.maximum, 1};
}

int V4l2TorchBackend::dimmest() const {
    if (mTorch.minimum >= 1)
        return mTorch.minimum;
    // The first intensity of the range above 0.
    const long steps = (1L - mTorch.minimum + mTorch.step - 1) / mTorch.step;
    return int(mTorch.minimum + steps * mTorch.step);
}

int V4l2TorchBackend::stepCount() const {
    // Minimum 0, maximum 100, step 10 gives dimmest 10 and (100 - 10) / 10 + 1 = 10 steps; a count
    // outside 1 to kMostV4l2Steps is taken as a single step.
    const long count = (long(mTorch.maximum) - dimmest()) / mTorch.step + 1;
    return count >= 1 && count <= kMostV4l2Steps ? int(count) : 1;
}

int V4l2TorchBackend::step() const {
    const auto intensity = mControls->litIntensity(mNode);
    if (!intensity)
        return 0;
    // Intensity 35 with dimmest 10 and step 10 gives 25 / 10 + 1 = 3; an intensity below the
    // dimmest, say 0, gives 0 and is clamped to 1, so a lit torch never reads as dark.
    const long step = (long(*intensity) - dimmest()) / mTorch.step + 1;
    return int(std::clamp<long>(step, 1, stepCount()));
}

bool V4l2TorchBackend::setStep(int step) {
    if (step < 0 || step > stepCount())
        return false;
    if (step == 0)
        return mControls->light(mNode, std::nullopt);
    // With dimmest 10 and step 10, step 3 asks for 10 + 2 × 10 = 30.
    const int intensity = stepCount() == 1 ? mTorch.maximum : int(dimmest() + long(step - 1) * mTorch.step);
    return mControls->light(mNode, intensity);
}

} // namespace device
