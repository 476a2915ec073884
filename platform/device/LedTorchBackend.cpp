#include "platform/device/LedTorchBackend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

namespace device {

namespace {

// Far beyond any LED's steps; a larger number is not a brightness file's.
constexpr long kMostSteps = 1 << 20;

// The whole number a sysfs attribute holds, if it holds one in [0, kMostSteps]. Read in one small
// read: an attribute tells the size of a page whatever it holds, and a number is a few bytes.
std::optional<int> readLedNumber(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return std::nullopt;
    const char* begin = text;
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || value < 0 || value > kMostSteps)
        return std::nullopt;
    while (*end && std::isspace(static_cast<unsigned char>(*end)))
        ++end;
    if (*end)
        return std::nullopt;
    return int(value);
}

// 2 for a torch, 1 for a flash, 0 for any other light (a keyboard's, a disk's).
int torchRank(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // The function is the last part of "<device>:<colour>:<function>"; older drivers name it alone.
    const auto colon = name.rfind(':');
    const std::string function = colon == std::string::npos ? name : name.substr(colon + 1);
    if (function.find("torch") != std::string::npos)
        return 2;
    if (function.find("flash") != std::string::npos)
        return 1;
    return 0;
}

} // namespace

std::unique_ptr<LedTorchBackend> LedTorchBackend::find(const std::string& root) {
    const std::filesystem::path leds = std::filesystem::path(root) / "sys/class/leds";
    std::error_code error;
    std::vector<std::pair<int, std::string>> candidates;
    for (const auto& entry : std::filesystem::directory_iterator(leds, error)) {
        const std::string name = entry.path().filename().string();
        if (const int rank = torchRank(name))
            candidates.emplace_back(-rank, name);
    }
    std::sort(candidates.begin(), candidates.end());
    for (const auto& [rank, name] : candidates) {
        const std::string folder = (leds / name).string();
        const auto most = readLedNumber(folder + "/max_brightness");
        if (most && *most > 0 && readLedNumber(folder + "/brightness"))
            return std::make_unique<LedTorchBackend>(folder, name, *most);
    }
    return nullptr;
}

LedTorchBackend::LedTorchBackend(std::string folder, std::string ledName, int maxBrightness)
    : mFolder(std::move(folder)), mLedName(std::move(ledName)), mMaxBrightness(maxBrightness) {}

bool LedTorchBackend::isAvailable() const {
    return ::access((mFolder + "/brightness").c_str(), W_OK) == 0;
}

int LedTorchBackend::step() const {
    return std::min(readLedNumber(mFolder + "/brightness").value_or(0), mMaxBrightness);
}

bool LedTorchBackend::setStep(int step) {
    if (step < 0 || step > mMaxBrightness)
        return false;
    const int fd = ::open((mFolder + "/brightness").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const std::string text = std::to_string(step) + "\n";
    bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    // A sysfs attribute takes the number whole; a regular file (a test's tree) keeps what follows it.
    struct stat info {};
    if (written && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        written = ::ftruncate(fd, off_t(text.size())) == 0;
    ::close(fd);
    return written;
}

} // namespace device
