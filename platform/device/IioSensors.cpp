#include "platform/device/IioSensors.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace device {

namespace {

constexpr double kStandardGravity = 9.80665; // m/s² in one g
constexpr double kMicroteslaPerGauss = 100;

bool isPlainFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// One attribute's text. Opened without blocking and only when it is a plain attribute, so a stray
// FIFO or folder in the tree never hangs a reading; one longer than any number the kernel writes is
// no value.
std::optional<std::string> readAttribute(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<std::string> text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char buffer[128];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0 && std::size_t(n) < sizeof buffer)
            text = std::string(buffer, std::size_t(n));
    }
    ::close(fd);
    return text;
}

// A number alone on its line, as the kernel writes it ("-245\n", "0.000598\n").
std::optional<double> parseNumber(const std::optional<std::string>& text) {
    if (!text || text->find('\0') != std::string::npos)
        return std::nullopt;
    const char* start = text->c_str();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    if (end == start || !std::isfinite(value))
        return std::nullopt;
    while (*end == ' ' || *end == '\n' || *end == '\t')
        ++end;
    if (*end != '\0')
        return std::nullopt;
    return value;
}

std::optional<double> readNumber(const std::string& path) {
    return parseNumber(readAttribute(path));
}

std::string fileName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// One value of a device: the raw count with its offset and scale, or the kernel's ready value.
struct Channel {
    std::string path;
    double offset = 0;
    double scale = 1;

    // None when the attribute cannot be read now, or gives no finite value.
    std::optional<double> read() const {
        const auto value = readNumber(path);
        if (!value)
            return std::nullopt;
        const double converted = (*value + offset) * scale;
        if (!std::isfinite(converted))
            return std::nullopt;
        return converted;
    }
};

// The first of the attributes that exists, read as a number: the axis's own before the kind's
// shared one. Absent: none and no complaint; present but not a usable number: the complaint.
std::optional<double> readFactor(const std::string& own, const std::string& shared, bool isScale,
                                 std::string& complaint) {
    for (const std::string& path : {own, shared}) {
        if (!isPlainFile(path))
            continue;
        const auto text = readAttribute(path);
        const auto value = parseNumber(text);
        if (!value || (isScale && *value == 0)) {
            std::string shown = text.value_or("");
            if (!shown.empty() && shown.back() == '\n')
                shown.pop_back();
            complaint = "its " + fileName(path) + " is " + foundation::quotedForMessage(shown, 24) +
                        ", not " + (value ? "a usable scale" : "a number");
            return std::nullopt;
        }
        return value;
    }
    return std::nullopt;
}

// The channel of the kind ("accel") and axis ("x", or empty for a single value) in the device's
// folder; none when the device lacks it, and none with the complaint when its scale or offset
// cannot be used.
std::optional<Channel> findChannel(const std::string& folder, const std::string& kind,
                                   const std::string& axis, std::string& complaint) {
    const std::string shared = folder + "/in_" + kind;
    const std::string own = axis.empty() ? shared : shared + "_" + axis;
    if (isPlainFile(own + "_raw")) {
        Channel channel{own + "_raw"};
        if (const auto scale = readFactor(own + "_scale", shared + "_scale", true, complaint))
            channel.scale = *scale;
        else if (!complaint.empty())
            return std::nullopt;
        if (const auto offset = readFactor(own + "_offset", shared + "_offset", false, complaint))
            channel.offset = *offset;
        else if (!complaint.empty())
            return std::nullopt;
        return channel;
    }
    if (isPlainFile(own + "_input"))
        return Channel{own + "_input"};
    return std::nullopt;
}

using Matrix = std::array<double, 9>;
constexpr Matrix kIdentity{1, 0, 0, 0, 1, 0, 0, 0, 1};

// How the chip sits in the device: "x1, y1, z1; x2, y2, z2; x3, y3, z3", rows giving the device's
// axes from the chip's. A matrix that cannot be read (or that would turn every reading to nothing)
// leaves the chip's axes as they are.
Matrix readMountMatrix(const std::string& folder, const std::string& kind) {
    for (const std::string& name : {"/in_" + kind + "_mount_matrix", std::string("/mount_matrix")}) {
        const auto text = readAttribute(folder + name);
        if (!text)
            continue;
        Matrix m{};
        const char* p = text->c_str();
        for (int i = 0; i < 9; ++i) {
            while (*p == ' ' || *p == ',' || *p == ';' || *p == '\n')
                ++p;
            char* end = nullptr;
            m[i] = std::strtod(p, &end);
            if (end == p || !std::isfinite(m[i]) || std::fabs(m[i]) > 1e3)
                return kIdentity;
            p = end;
        }
        if (std::all_of(m.begin(), m.end(), [](double v) { return v == 0; }))
            return kIdentity;
        return m;
    }
    return kIdentity;
}

// Printable text of a name the tree gives, for messages.
std::string printable(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }),
               text.end());
    return text.size() > 40 ? text.substr(0, 40) + "..." : text;
}

struct FoundDevice {
    std::string folder;
    std::string description;
    std::vector<Channel> channels;
};

// The devices under root that have every axis of the kind with usable channels, in the kernel's
// order (iio:device2 before iio:device10). On a convertible, a sensor in the keyboard half (label
// "accel-base", location "base") comes after one in the screen half, which turns with the screen.
std::vector<FoundDevice> findDevices(const std::string& root, const std::string& kind,
                                     const std::vector<std::string>& axes,
                                     std::vector<std::string>* refused) {
    std::vector<std::string> entries = foundation::listFolder(root);
    std::sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    std::vector<FoundDevice> found, inBase;
    for (const auto& entry : entries) {
        const std::string folder = root + "/" + entry;
        const std::string name = printable(readAttribute(folder + "/name").value_or(""));
        FoundDevice device;
        device.folder = folder;
        device.description =
            "industrial I/O device " + printable(entry) + (name.empty() ? "" : " (" + name + ")");
        std::string complaint;
        for (const auto& axis : axes) {
            auto channel = findChannel(folder, kind, axis, complaint);
            if (!channel)
                break;
            device.channels.push_back(std::move(*channel));
        }
        if (!complaint.empty() && refused)
            refused->push_back(device.description + ": " + complaint);
        if (device.channels.size() != axes.size())
            continue;
        const std::string label = readAttribute(folder + "/label").value_or("");
        const std::string location = readAttribute(folder + "/location").value_or("");
        if (label.rfind("accel-base", 0) == 0 || location.rfind("base", 0) == 0)
            inBase.push_back(std::move(device));
        else
            found.push_back(std::move(device));
    }
    found.insert(found.end(), std::make_move_iterator(inBase.begin()), std::make_move_iterator(inBase.end()));
    return found;
}

// A three-axis sensor: each reading is the three channels turned by the mount matrix and converted to
// the sample's unit by factor.
template <class Sample> class IioThreeAxisBackend final : public SensorBackend<Sample> {
public:
    IioThreeAxisBackend(FoundDevice device, Matrix mount, double factor)
        : mDevice(std::move(device)), mMount(mount), mFactor(factor) {}

    bool isAvailable() const override { return true; }
    std::optional<Sample> read() override {
        std::array<double, 3> chip{};
        for (int i = 0; i < 3; ++i) {
            const auto value = mDevice.channels[i].read();
            if (!value)
                return std::nullopt;
            chip[i] = *value;
        }
        Sample sample;
        sample.x = mFactor * (mMount[0] * chip[0] + mMount[1] * chip[1] + mMount[2] * chip[2]);
        sample.y = mFactor * (mMount[3] * chip[0] + mMount[4] * chip[1] + mMount[5] * chip[2]);
        sample.z = mFactor * (mMount[6] * chip[0] + mMount[7] * chip[1] + mMount[8] * chip[2]);
        if (!std::isfinite(sample.x) || !std::isfinite(sample.y) || !std::isfinite(sample.z))
            return std::nullopt;
        return sample;
    }
    std::string name() const override { return mDevice.description; }
    bool isHardware() const override { return true; }

private:
    FoundDevice mDevice;
    Matrix mMount;
    double mFactor;
};

template <class Sample>
std::shared_ptr<SensorBackend<Sample>> findThreeAxis(const std::string& root, const std::string& kind,
                                                     double factor, std::vector<std::string>* refused) {
    auto devices = findDevices(root, kind, {"x", "y", "z"}, refused);
    if (devices.empty())
        return nullptr;
    const Matrix mount = readMountMatrix(devices.front().folder, kind);
    return std::make_shared<IioThreeAxisBackend<Sample>>(std::move(devices.front()), mount, factor);
}

class IioBarometerBackend final : public SensorBackend<Pressure> {
public:
    explicit IioBarometerBackend(FoundDevice device) : mDevice(std::move(device)) {}
    bool isAvailable() const override { return true; }
    std::optional<Pressure> read() override {
        // The kernel's pressure unit is the kilopascal; a pressure that is not above 0 is no reading.
        const auto value = mDevice.channels.front().read();
        if (!value || *value <= 0)
            return std::nullopt;
        return Pressure{*value};
    }
    std::string name() const override { return mDevice.description; }
    bool isHardware() const override { return true; }

private:
    FoundDevice mDevice;
};

} // namespace

std::shared_ptr<SensorBackend<Acceleration>> findIioAccelerometer(const std::string& root,
                                                                  std::vector<std::string>* refused) {
    // The kernel gives the acceleration that holds the device up (face up: +9.8 m/s² on z); the tools
    // take the pull of gravity in g (face up: −1 on z).
    return findThreeAxis<Acceleration>(root, "accel", -1 / kStandardGravity, refused);
}

std::shared_ptr<SensorBackend<MagneticField>> findIioMagnetometer(const std::string& root,
                                                                  std::vector<std::string>* refused) {
    return findThreeAxis<MagneticField>(root, "magn", kMicroteslaPerGauss, refused);
}

std::shared_ptr<SensorBackend<Pressure>> findIioBarometer(const std::string& root,
                                                          std::vector<std::string>* refused) {
    auto devices = findDevices(root, "pressure", {""}, refused);
    if (devices.empty())
        return nullptr;
    return std::make_shared<IioBarometerBackend>(std::move(devices.front()));
}

} // namespace device
