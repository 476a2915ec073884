#pragma once
// What a tool holds to read a sensor at a steady rate: the accelerometer (MotionManager), the
// magnetometer (MagnetometerManager) or the barometer (PressureManager). A tool makes its own manager
// when its screen is set up, starts it with a handler and stops it when it pauses; readings come on
// the main run loop at the update interval, timed by the run loop's clock (so at exact times on the
// virtual clock). Without the sensor the manager says it is not available and starting does nothing.

#include "platform/device/SensorBackend.h"
#include "platform/device/SensorSamples.h"
#include "platform/device/detail/SensorPoll.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace device {

template <class Sample> class SensorManager : public std::enable_shared_from_this<SensorManager<Sample>> {
public:
    // Called on the main run loop with each reading; none when the sensor could not be read this
    // time (the tools treat it as their platform's "no data").
    using Handler = std::function<void(const std::optional<Sample>& sample)>;

    // A manager on the backend in force (SensorFacilities.h); says on standard error, once, when that
    // is a stand-in.
    static std::shared_ptr<SensorManager> create();
    explicit SensorManager(std::shared_ptr<SensorBackend<Sample>> backend);
    ~SensorManager();
    SensorManager(const SensorManager&) = delete;
    SensorManager& operator=(const SensorManager&) = delete;

    bool isAvailable() const { return mBackend->isAvailable(); }
    // Seconds between readings (0.01 to 60; 0.1 at first). A change takes effect at once, also while
    // readings come.
    void setUpdateInterval(double seconds) { mPoll.setInterval(seconds); }
    double updateInterval() const { return mPoll.interval(); }
    // Starts readings to the handler, the first one interval seconds from now; a running manager
    // takes the new handler. Does nothing without the sensor.
    void startUpdates(Handler handler);
    void stopUpdates();
    bool isActive() const { return mPoll.isRunning(); }
    // The last reading delivered, if any.
    const std::optional<Sample>& latest() const { return mLatest; }
    const SensorBackend<Sample>& backend() const { return *mBackend; }

private:
    void tick();

    std::shared_ptr<SensorBackend<Sample>> mBackend;
    Handler mHandler;
    detail::SensorPoll mPoll;
    std::optional<Sample> mLatest;
};

using MotionManager = SensorManager<Acceleration>;
using MagnetometerManager = SensorManager<MagneticField>;
using PressureManager = SensorManager<Pressure>;

extern template class SensorManager<Acceleration>;
extern template class SensorManager<MagneticField>;
extern template class SensorManager<Pressure>;

} // namespace device
