#include "platform/device/SensorFacilities.h"

#include "platform/device/Declination.h"
#include "platform/device/WorldMagneticModel.h"
#include "platform/device/IioSensors.h"
#include "platform/device/OrientationManager.h"
#include "platform/device/SensorProxy.h"

#include "platform/foundation/Log.h"

#include <mutex>
#include <set>

namespace device {

namespace {

// Says once each, on standard error, why a sensor of the machine is not used.
void tellOnce(const std::string& message) {
    // The messages already said are kept for the life of the process; the insert under the lock
    // decides, and the log call stays outside the lock.
    static std::mutex mutex;
    static std::set<std::string> told;
    {
        std::lock_guard lock(mutex);
        if (!told.insert(message).second)
            return;
    }
    foundation::logInfo(message);
}

// A real backend from the kernel's devices, with the devices passed over said.
template <class Find> auto findTelling(Find find) {
    std::vector<std::string> refused;
    // The finder fills refused with one reason for each device it passes over, and each reason is
    // said at most once.
    auto backend = find(kIioDevicesRoot, &refused);
    for (const auto& why : refused)
        tellOnce(why + "; it is not used");
    return backend;
}

foundation::Facility<MotionBackend> gMotion{[] { return findTelling(findIioAccelerometer); }};
foundation::Facility<MagnetometerBackend> gMagnetometer{[] { return findTelling(findIioMagnetometer); }};
foundation::Facility<PressureBackend> gPressure{[] { return findTelling(findIioBarometer); }};
foundation::Facility<HeadingBackend> gHeading{[] { return makeSensorProxyCompass(""); }};
foundation::Facility<OrientationBackend> gOrientation{
    [] { return makeSensorProxyOrientation("", makeMotionOrientation(gMotion.make())); }};
foundation::Facility<DeclinationProvider> gDeclination{[] { return std::make_shared<WorldMagneticModel>(); }};

template <class Backend>
void chooseIfGiven(foundation::Facility<Backend>& facility,
                   const typename foundation::Facility<Backend>::Maker& maker) {
    // An empty maker keeps the current one, so a partial choice changes only the sensors it names.
    if (maker)
        facility.choose(maker);
}

} // namespace

foundation::Facility<MotionBackend>& motionFacility() {
    return gMotion;
}
foundation::Facility<MagnetometerBackend>& magnetometerFacility() {
    return gMagnetometer;
}
foundation::Facility<PressureBackend>& pressureFacility() {
    return gPressure;
}
foundation::Facility<HeadingBackend>& headingFacility() {
    return gHeading;
}
foundation::Facility<OrientationBackend>& orientationFacility() {
    return gOrientation;
}
foundation::Facility<DeclinationProvider>& declinationFacility() {
    return gDeclination;
}

void chooseSensors(const SensorChoice& choice) {
    chooseIfGiven(gMotion, choice.motion);
    chooseIfGiven(gMagnetometer, choice.magnetometer);
    chooseIfGiven(gPressure, choice.pressure);
    chooseIfGiven(gHeading, choice.heading);
    chooseIfGiven(gOrientation, choice.orientation);
    chooseIfGiven(gDeclination, choice.declination);
}

void tellSensorBackend(const std::string& sensor, const std::string& backendName, bool isHardware) {
    if (isHardware)
        return;
    tellOnce(backendName == "no sensor"
                 ? "no " + sensor + " on this machine (--simulate-sensors simulates one)"
                 : sensor + " from " + backendName);
}

} // namespace device
