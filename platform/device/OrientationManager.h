#pragma once
// How the device is held, for every tool screen: the current orientation, and a notification on the
// default centre each time it changes while some screen wants them. It is read from the desktop's
// sensor service where that runs, else from the accelerometer in force (the kernel's, a simulation or
// a recording); a machine with neither stays at Unknown, which every screen ignores.

#include "platform/device/SensorFacilities.h"
#include "platform/device/detail/SensorPoll.h"

#include <memory>

namespace device {

// Posted on the default centre with the new orientation (a DeviceOrientation as a number) as object.
inline constexpr const char* kDeviceOrientationDidChangeNotification =
    "DeviceOrientationDidChangeNotification";

class OrientationManager : public std::enable_shared_from_this<OrientationManager> {
public:
    // The process's one manager, on the backend in force when first asked for; released with the
    // other shared instances.
    static std::shared_ptr<OrientationManager> shared();
    explicit OrientationManager(std::shared_ptr<OrientationBackend> backend);
    ~OrientationManager();
    OrientationManager(const OrientationManager&) = delete;
    OrientationManager& operator=(const OrientationManager&) = delete;

    bool isAvailable() const { return mBackend->isAvailable(); }
    // Unknown until notifications are generated and the sensor has said.
    DeviceOrientation orientation() const { return mOrientation; }
    // Counted: the sensor is read (every kPollInterval seconds) while any screen has begun and not
    // yet ended.
    void beginGeneratingNotifications();
    void endGeneratingNotifications();
    bool isGeneratingNotifications() const { return mGenerating > 0; }

    static constexpr double kPollInterval = 0.2;

private:
    void tick();

    std::shared_ptr<OrientationBackend> mBackend;
    DeviceOrientation mOrientation = DeviceOrientation::Unknown;
    int mGenerating = 0;
    detail::SensorPoll mPoll;
};

// The orientation an acceleration (in g) shows. Near the edge between two orientations the previous
// one holds, so that a device held at 45° does not flicker; a device shaken or falling (far from 1 g)
// keeps the previous one too.
DeviceOrientation orientationForAcceleration(const Acceleration& acceleration, DeviceOrientation previous);

// The orientation of a motion backend's readings.
std::shared_ptr<OrientationBackend> makeMotionOrientation(std::shared_ptr<MotionBackend> motion);

} // namespace device
