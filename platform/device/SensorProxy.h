#pragma once
// The desktop's sensor service (iio-sensor-proxy: net.hadess.SensorProxy on the system bus): the
// orientation of the screen, and the compass heading where the service grants it (most grant it to
// the location service alone). Whether the service has the sensor is asked once, when first
// needed, with a short timeout; its readings then arrive on the device floor's GLib service thread
// and wait for the manager under a lock. A machine without the service, a bus or the sensor leaves
// it to the fallback.

#include "platform/device/SensorFacilities.h"

#include <memory>
#include <string>

namespace device {

// busAddress: a D-Bus address ("unix:path=..."), or empty for the system bus.
std::shared_ptr<OrientationBackend> makeSensorProxyOrientation(const std::string& busAddress,
                                                               std::shared_ptr<OrientationBackend> fallback);
std::shared_ptr<HeadingBackend> makeSensorProxyCompass(const std::string& busAddress);

} // namespace device
