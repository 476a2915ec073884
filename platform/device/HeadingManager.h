#pragma once
// Where the device points, for the compass and the magnetometer: headings to a delegate on the main
// run loop, and the latest one (with the raw field) to read at any time. Headings come from a heading
// source of the machine's own where there is one (the desktop's compass service), else they are
// computed from the magnetometer, tilt-corrected by the accelerometer. True headings need the place
// (setLocation) and the declination there (DeclinationProvider; while it is unknown the true heading
// is the magnetic one).

#include "platform/device/Location.h"
#include "platform/device/SensorFacilities.h"
#include "platform/device/detail/SensorPoll.h"

#include <memory>
#include <optional>
#include <string>

namespace device {

class HeadingManager;

class HeadingManagerDelegate {
public:
    virtual ~HeadingManagerDelegate() = default;
    virtual void headingManagerDidUpdateHeading(HeadingManager& manager, const Heading& heading) {
        (void)manager, (void)heading;
    }
    // LocationErrorHeading, once each time the heading is lost (a field that gives no direction, a
    // device in free fall, a sensor that cannot be read); updates go on.
    virtual void headingManagerDidFailWithError(HeadingManager& manager, const LocationError& error) {
        (void)manager, (void)error;
    }
};

class HeadingManager : public std::enable_shared_from_this<HeadingManager> {
public:
    // A manager on the backends in force (SensorFacilities.h); says on standard error, once, when
    // the heading comes from a stand-in.
    static std::shared_ptr<HeadingManager> create();
    HeadingManager(std::shared_ptr<HeadingBackend> source, std::shared_ptr<MagnetometerBackend> field,
                   std::shared_ptr<MotionBackend> motion, std::shared_ptr<DeclinationProvider> declination);
    ~HeadingManager();
    HeadingManager(const HeadingManager&) = delete;
    HeadingManager& operator=(const HeadingManager&) = delete;

    // Whether headings can be had at all: a heading source, or a magnetometer and an accelerometer.
    bool isHeadingAvailable() const;
    // Whether headings carry the raw field (x, y, z).
    bool isMagnetometerAvailable() const { return mField->isAvailable(); }
    // The heading source's name, or "the magnetometer (...) and the accelerometer (...)" that the
    // headings are computed from, or "no sensor".
    std::string sourceName() const;

    void setDelegate(const std::weak_ptr<HeadingManagerDelegate>& delegate) { mDelegate = delegate; }
    // Degrees the heading must turn before the delegate hears again; 0 (the default): every reading.
    void setHeadingFilter(double degrees) { mFilter = degrees > 0 ? degrees : 0; }
    // Seconds between readings (0.01 to 60; 0.1 at first).
    void setUpdateInterval(double seconds) { mPoll.setInterval(seconds); }
    void startUpdatingHeading();
    void stopUpdatingHeading();
    bool isUpdating() const { return mPoll.isRunning(); }
    // The latest heading; none before the first.
    const std::optional<Heading>& heading() const { return mHeading; }
    // The place that true north is found for; none makes true headings negative.
    void setLocation(const std::optional<Location>& place) { mPlace = place; }

private:
    void tick();
    std::optional<Heading> readHeading();

    std::shared_ptr<HeadingBackend> mSource;
    std::shared_ptr<MagnetometerBackend> mField;
    std::shared_ptr<MotionBackend> mMotion;
    std::shared_ptr<DeclinationProvider> mDeclination;
    std::weak_ptr<HeadingManagerDelegate> mDelegate;
    std::optional<Location> mPlace;
    double mFilter = 0;
    detail::SensorPoll mPoll;
    std::optional<Heading> mHeading;
    std::optional<double> mLastTold;
    bool mFailed = false;
};

// The magnetic heading of a device from the field through it and the acceleration it feels at rest:
// the field's horizontal part, found with gravity, gives north whatever the tilt. The top of the
// device points the way, or its back when it stands more upright than flat. None where the two give
// no direction (no field, free fall, a field along gravity). The accuracy follows how far the field's
// strength lies from the Earth's.
std::optional<Heading> headingFromField(const MagneticField& field, const Acceleration& acceleration);

} // namespace device
