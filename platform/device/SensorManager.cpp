/*
 * Implements the polling manager for three sample types: create() takes a backend from the
 * sensor's facility, startUpdates() starts the backend and a poll whose ticks read it, stamp the
 * time and pass the result to the handler, and stopUpdates() undoes both.
 */
#include "platform/device/SensorManager.h"

#include "platform/device/SensorFacilities.h"
#include "platform/foundation/RunLoop.h"

namespace device {

namespace {

// Maps each sample type to its facility and its name in messages; only these three are
// specialized, matching the instantiations at the end.
template <class Sample> struct SensorKind;
template <> struct SensorKind<Acceleration> {
    static auto& facility() { return motionFacility(); }
    static constexpr const char* kName = "accelerometer";
};
template <> struct SensorKind<MagneticField> {
    static auto& facility() { return magnetometerFacility(); }
    static constexpr const char* kName = "magnetometer";
};
template <> struct SensorKind<Pressure> {
    static auto& facility() { return pressureFacility(); }
    static constexpr const char* kName = "barometer";
};

} // namespace

template <class Sample> std::shared_ptr<SensorManager<Sample>> SensorManager<Sample>::create() {
    std::shared_ptr<SensorBackend<Sample>> backend = SensorKind<Sample>::facility().make();
    // A facility that gives null becomes a missing backend, so the manager never holds null.
    if (!backend)
        backend = std::make_shared<MissingSensorBackend<Sample>>();
    tellSensorBackend(SensorKind<Sample>::kName, backend->name(), backend->isHardware());
    return std::make_shared<SensorManager>(std::move(backend));
}

template <class Sample>
SensorManager<Sample>::SensorManager(std::shared_ptr<SensorBackend<Sample>> backend)
    : mBackend(std::move(backend)) {
    if (!mBackend)
        mBackend = std::make_shared<MissingSensorBackend<Sample>>();
}

template <class Sample> SensorManager<Sample>::~SensorManager() {
    stopUpdates();
}

template <class Sample> void SensorManager<Sample>::startUpdates(Handler handler) {
    if (!mBackend->isAvailable())
        return;
    mHandler = std::move(handler);
    // A running poll only takes the new handler; the backend is not started twice.
    if (mPoll.isRunning())
        return;
    mBackend->start();
    std::weak_ptr<SensorManager> weak = this->weak_from_this();
    // The poll holds only a weak pointer, so it never keeps a dropped manager alive; a tick after
    // that does nothing.
    mPoll.start([weak] {
        if (auto self = weak.lock())
            self->tick();
    });
}

template <class Sample> void SensorManager<Sample>::stopUpdates() {
    // Stopping an idle manager does nothing, so the backend's stop() only ever follows a start()
    // made here.
    if (!mPoll.isRunning())
        return;
    mPoll.stop();
    mHandler = nullptr;
    mBackend->stop();
}

template <class Sample> void SensorManager<Sample>::tick() {
    std::optional<Sample> sample = mBackend->read();
    // A failed read leaves latest() at the previous reading but still reaches the handler as none.
    if (sample) {
        sample->timestamp = foundation::RunLoop::main().now();
        mLatest = sample;
    }
    // A copy: the handler may stop the manager as it runs (the timer holds the manager meanwhile).
    const Handler handler = mHandler;
    if (handler)
        handler(sample);
}

template class SensorManager<Acceleration>;
template class SensorManager<MagneticField>;
template class SensorManager<Pressure>;

} // namespace device
