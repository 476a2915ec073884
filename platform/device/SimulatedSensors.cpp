#include "platform/device/SimulatedSensors.h"

#include "platform/foundation/RunLoop.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace device {

namespace {

constexpr double kRadians = std::numbers::pi / 180;

// Gaussian noise from a fixed seed (splitmix64 and Box-Muller), the same on every machine, so that a
// run on the virtual clock is reproducible.
class Noise {
public:
    explicit Noise(std::uint64_t seed) : mState(seed) {}
    double gaussian(double sigma) {
        const double u1 = (double(next() >> 11) + 0.5) / 9007199254740992.0;
        const double u2 = double(next() >> 11) / 9007199254740992.0;
        return sigma * std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
    }

private:
    std::uint64_t next() {
        std::uint64_t z = (mState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    std::uint64_t mState;
};

using Vector = std::array<double, 3>; // east, north, up

double dot(const Vector& a, const Vector& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The device's x, y and z axes in the world (east, north, up) at a time: face up, its top at the
// heading, tilted by a slow sway of a degree or two as on a table that is not quite level.
std::array<Vector, 3> axesAt(double heading, double time) {
    const double pitch = (1.5 + 0.5 * std::sin(2 * std::numbers::pi * time / 7)) * kRadians;
    const double roll = (-1.0 + 0.4 * std::sin(2 * std::numbers::pi * time / 11)) * kRadians;
    const double h = heading * kRadians;
    Vector x{std::cos(h), -std::sin(h), 0}, y{std::sin(h), std::cos(h), 0}, z{0, 0, 1};
    // The top rises by the pitch (about x), then the right edge sinks by the roll (about the new y).
    const Vector y1{y[0] * std::cos(pitch) + z[0] * std::sin(pitch),
                    y[1] * std::cos(pitch) + z[1] * std::sin(pitch),
                    y[2] * std::cos(pitch) + z[2] * std::sin(pitch)};
    const Vector z1{z[0] * std::cos(pitch) - y[0] * std::sin(pitch),
                    z[1] * std::cos(pitch) - y[1] * std::sin(pitch),
                    z[2] * std::cos(pitch) - y[2] * std::sin(pitch)};
    const Vector x2{x[0] * std::cos(roll) - z1[0] * std::sin(roll),
                    x[1] * std::cos(roll) - z1[1] * std::sin(roll),
                    x[2] * std::cos(roll) - z1[2] * std::sin(roll)};
    const Vector z2{z1[0] * std::cos(roll) + x[0] * std::sin(roll),
                    z1[1] * std::cos(roll) + x[1] * std::sin(roll),
                    z1[2] * std::cos(roll) + x[2] * std::sin(roll)};
    return {x2, y1, z2};
}

double now() {
    return foundation::RunLoop::main().now();
}

void addNoise(Acceleration& a, Noise& noise) {
    a.x += noise.gaussian(0.004), a.y += noise.gaussian(0.004), a.z += noise.gaussian(0.004);
}
void addNoise(MagneticField& b, Noise& noise) {
    b.x += noise.gaussian(0.3), b.y += noise.gaussian(0.3), b.z += noise.gaussian(0.3);
}
void addNoise(Pressure& p, Noise& noise) {
    p.kilopascals += noise.gaussian(0.003);
}

// One sensor of the simulated device: what the device would read now, with the noise of a real one.
// Each backend's noise starts from its own seed, so that every manager reads the same run after run.
template <class Sample> class SimulatedSensor final : public SensorBackend<Sample> {
public:
    using Model = Sample (SimulatedDevice::*)(double) const;
    SimulatedSensor(std::shared_ptr<const SimulatedDevice> device, Model model, std::uint64_t seed)
        : mDevice(std::move(device)), mModel(model), mNoise(seed) {}
    bool isAvailable() const override { return true; }
    std::optional<Sample> read() override {
        Sample sample = ((*mDevice).*mModel)(now());
        addNoise(sample, mNoise);
        return sample;
    }
    std::string name() const override { return "simulation"; }

private:
    std::shared_ptr<const SimulatedDevice> mDevice;
    Model mModel;
    Noise mNoise;
};

class RecordedAccelerometer final : public SensorBackend<Acceleration> {
public:
    RecordedAccelerometer(std::shared_ptr<const AccelerationRecording> recording, std::string path)
        : mRecording(std::move(recording)), mPath(std::move(path)) {}
    bool isAvailable() const override { return !mRecording->samples.empty(); }
    std::optional<Acceleration> read() override {
        const auto& samples = mRecording->samples;
        if (samples.empty())
            return std::nullopt;
        const Acceleration sample = samples[mNext];
        mNext = (mNext + 1) % samples.size();
        return sample;
    }
    std::string name() const override { return "the recording " + mPath + ", looped"; }

private:
    std::shared_ptr<const AccelerationRecording> mRecording;
    std::string mPath;
    std::size_t mNext = 0;
};

} // namespace

SimulatedDevice::SimulatedDevice(std::optional<Location> place) {
    if (place)
        mPlace = *place;
    else
        mPlace.coordinate = {45, 0};
}

double SimulatedDevice::headingAt(double time) const {
    return 25 + 2 * std::sin(2 * std::numbers::pi * time / 40);
}

Acceleration SimulatedDevice::accelerationAt(double time) const {
    // At rest the device feels gravity's pull, straight down.
    const Vector down{0, 0, -1};
    const auto axes = axesAt(headingAt(time), time);
    return {dot(down, axes[0]), dot(down, axes[1]), dot(down, axes[2]), time};
}

MagneticField SimulatedDevice::fieldAt(double time) const {
    // The field of a dipole along the Earth's axis, about 30 µT at the equator: level there, pointing
    // north and down in the northern half, north and up in the southern one.
    const double latitude = mPlace.coordinate.latitude * kRadians;
    const double horizontal = 30 * std::cos(latitude);
    const double downward = 2 * 30 * std::sin(latitude);
    const Vector field{0, horizontal, -downward};
    const auto axes = axesAt(headingAt(time), time);
    return {dot(field, axes[0]), dot(field, axes[1]), dot(field, axes[2]), time};
}

Pressure SimulatedDevice::pressureAt(double time) const {
    // The standard atmosphere at the place's altitude (sea level when unknown), and weather that
    // drifts by less than a hectopascal over ten minutes.
    const double altitude = mPlace.verticalAccuracy >= 0 ? std::min(mPlace.altitude, 40000.0) : 0;
    const double standard = 101.325 * std::pow(1 - 2.25577e-5 * altitude, 5.25588);
    return {standard + 0.08 * std::sin(2 * std::numbers::pi * time / 600), time};
}

std::shared_ptr<SensorBackend<Acceleration>>
makeSimulatedAccelerometer(std::shared_ptr<const SimulatedDevice> device) {
    return std::make_shared<SimulatedSensor<Acceleration>>(std::move(device),
                                                           &SimulatedDevice::accelerationAt, 1);
}

std::shared_ptr<SensorBackend<MagneticField>>
makeSimulatedMagnetometer(std::shared_ptr<const SimulatedDevice> device) {
    return std::make_shared<SimulatedSensor<MagneticField>>(std::move(device), &SimulatedDevice::fieldAt, 2);
}

std::shared_ptr<SensorBackend<Pressure>>
makeSimulatedBarometer(std::shared_ptr<const SimulatedDevice> device) {
    return std::make_shared<SimulatedSensor<Pressure>>(std::move(device), &SimulatedDevice::pressureAt, 3);
}

std::shared_ptr<SensorBackend<Acceleration>>
makeRecordedAccelerometer(std::shared_ptr<const AccelerationRecording> recording, const std::string& path) {
    return std::make_shared<RecordedAccelerometer>(std::move(recording), path);
}

} // namespace device
