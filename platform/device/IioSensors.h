#pragma once
// The real motion, field and pressure sensors: devices of the kernel's industrial I/O subsystem,
// read through their sysfs attributes (`in_accel_x_raw`, `in_magn_x_raw`, `in_pressure_raw` with their
// `_scale` and `_offset`, or the ready `_input` values) and turned into the device's axes by the
// device's mount matrix. Each finder looks under root (/sys/bus/iio/devices; tests pass a folder of
// their own) and gives null when there is no usable sensor. A device whose scale or offset is not a
// number (or a scale of 0) is passed over rather than read wrongly; why goes into refused, when
// given, one sentence a device, such as "industrial I/O device iio:device0 (lis3dh): its
// in_accel_scale is 'fast', not a number".

#include "platform/device/SensorBackend.h"
#include "platform/device/SensorSamples.h"

#include <memory>
#include <string>
#include <vector>

namespace device {

std::shared_ptr<SensorBackend<Acceleration>>
findIioAccelerometer(const std::string& root, std::vector<std::string>* refused = nullptr);
std::shared_ptr<SensorBackend<MagneticField>>
findIioMagnetometer(const std::string& root, std::vector<std::string>* refused = nullptr);
std::shared_ptr<SensorBackend<Pressure>> findIioBarometer(const std::string& root,
                                                          std::vector<std::string>* refused = nullptr);

} // namespace device
