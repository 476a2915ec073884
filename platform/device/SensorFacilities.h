#pragma once
// Which backend serves each sensor. Every sensor is a facility (foundation::Facility): the real
// backend by default (the kernel's industrial I/O devices, the desktop's sensor service), else the one
// that the front end chose from its options (simulation, a recording) or that a test put in place,
// until resetSharedInstances(). Managers take a backend of their own from here when they are made;
// a facility that gives none (null) is a sensor the machine lacks.
//
//     auto motion = std::make_shared<testing_support::FakeSensorBackend<device::Acceleration>>();
//     device::motionFacility().chooseBackend(motion);       // every manager reads the fake
//     device::pressureFacility().chooseBackend(nullptr);    // a machine without a barometer
//     device::chooseSensors({.motion = ..., .pressure = ...});   // several makers at once

#include "platform/device/SensorBackend.h"
#include "platform/device/SensorSamples.h"
#include "platform/foundation/Facility.h"

#include <string>

namespace device {

class DeclinationProvider;

using MotionBackend = SensorBackend<Acceleration>;
using MagnetometerBackend = SensorBackend<MagneticField>;
using PressureBackend = SensorBackend<Pressure>;
// A heading source of its own (a compass service). Where there is none, headings are computed from
// the magnetometer and the accelerometer.
using HeadingBackend = SensorBackend<Heading>;
using OrientationBackend = SensorBackend<DeviceOrientation>;

foundation::Facility<MotionBackend>& motionFacility();
foundation::Facility<MagnetometerBackend>& magnetometerFacility();
foundation::Facility<PressureBackend>& pressureFacility();
foundation::Facility<HeadingBackend>& headingFacility();
// By default the desktop's sensor service where it runs, else computed from the motion in force.
foundation::Facility<OrientationBackend>& orientationFacility();
// Shared: one model of the Earth's field for the process. By default the declination is unknown.
foundation::Facility<DeclinationProvider>& declinationFacility();

// One choice for every sensor; a member left empty keeps the maker in force.
struct SensorChoice {
    foundation::Facility<MotionBackend>::Maker motion;
    foundation::Facility<MagnetometerBackend>::Maker magnetometer;
    foundation::Facility<PressureBackend>::Maker pressure;
    foundation::Facility<HeadingBackend>::Maker heading;
    foundation::Facility<OrientationBackend>::Maker orientation;
    foundation::Facility<DeclinationProvider>::Maker declination;
};
void chooseSensors(const SensorChoice& choice);

// Where the real backends look for the kernel's sensors.
inline constexpr const char* kIioDevicesRoot = "/sys/bus/iio/devices";

// Says once on standard error which stand-in serves a sensor ("accelerometer"), when it is not the
// machine's own.
void tellSensorBackend(const std::string& sensor, const std::string& backendName, bool isHardware);

} // namespace device
