/*
 * Turns sensor readings into compass headings. create takes the backends in force, puts a
 * MissingSensorBackend in place of any that is absent, and reports which source serves.
 * startUpdatingHeading starts all three backends and a poll whose callback holds only a weak
 * pointer, so ticks after the manager is gone do nothing. Each tick prefers the heading service,
 * else computes the heading from field and acceleration, stamps it, adds the true heading and
 * tells the delegate unless the filter holds it back. A failure is told once until a reading
 * succeeds again.
 */
#include "platform/device/HeadingManager.h"

#include "platform/device/Declination.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace device {

namespace {

using Vector = std::array<double, 3>;

Vector cross(const Vector& a, const Vector& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vector& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Maps any angle into [0, 360): -90 gives fmod -90, then 270. The last check catches a tiny
// negative remainder whose sum with 360 rounds to exactly 360.
double wrapDegrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0)
        d += 360;
    return d >= 360 ? 0 : d;
}

// How far apart two headings are, the short way round.
double turnBetween(double a, double b) {
    // For 350 and 10: d is 340, and the short way is min(340, 20) = 20.
    const double d = std::fabs(wrapDegrees(a) - wrapDegrees(b));
    return std::min(d, 360 - d);
}

std::string describe(const std::shared_ptr<HeadingBackend>& source,
                     const std::shared_ptr<MagnetometerBackend>& field,
                     const std::shared_ptr<MotionBackend>& motion) {
    if (source->isAvailable())
        return source->name();
    if (field->isAvailable() && motion->isAvailable())
        return "the magnetometer (" + field->name() + ") and the accelerometer (" + motion->name() + ")";
    return "no sensor";
}

} // namespace

std::optional<Heading> headingFromField(const MagneticField& field, const Acceleration& acceleration) {
    const Vector down{acceleration.x, acceleration.y, acceleration.z};
    const Vector b{field.x, field.y, field.z};
    const double g = norm(down), strength = norm(b);
    // Rejects near free fall and an almost absent field, and non-finite readings, before any
    // division.
    if (!std::isfinite(g) || !std::isfinite(strength) || g < 0.3 || strength < 1)
        return std::nullopt;
    // East is across both the field and gravity, north across gravity and east: the field's dip drops
    // out, and so does the tilt of the device.
    Vector east = cross(down, b);
    const double eastNorm = norm(east);
    // The cross product's length is g·strength·sin(angle between them), so this rejects a field
    // within about 3° of gravity, where east has no defined direction.
    if (eastNorm < 0.05 * g * strength)
        return std::nullopt;
    for (double& c : east)
        c /= eastNorm;
    // East is a unit vector perpendicular to down, so this product has length g, and dividing by g
    // makes north a unit vector.
    Vector north = cross(east, down);
    for (double& c : north)
        c /= g;
    // The top (y) of a device lying flat, the back (−z) of one standing upright; the two agree in between.
    double e = east[1], n = north[1];
    // east[i] and north[i] are device axis i's horizontal components; the axis (y, or −z) with the
    // larger horizontal part is the one used.
    if (std::hypot(east[2], north[2]) > std::hypot(e, n))
        e = -east[2], n = -north[2];
    Heading heading;
    // atan2(east, north) measures clockwise from north: e = 1, n = 0 gives 90, due east.
    heading.magneticHeading = wrapDegrees(std::atan2(e, n) * 180 / std::numbers::pi);
    // Strength 50 gives 5, strength 90 gives 15, strength 150 gives 30.
    heading.headingAccuracy = strength >= 20 && strength <= 70    ? 5
                              : strength >= 10 && strength <= 100 ? 15
                                                                  : 30;
    heading.x = field.x, heading.y = field.y, heading.z = field.z;
    return heading;
}

std::shared_ptr<HeadingManager> HeadingManager::create() {
    auto source = headingFacility().make();
    if (!source)
        source = std::make_shared<MissingSensorBackend<Heading>>();
    std::shared_ptr<MagnetometerBackend> field = magnetometerFacility().make();
    if (!field)
        field = std::make_shared<MissingSensorBackend<MagneticField>>();
    std::shared_ptr<MotionBackend> motion = motionFacility().make();
    if (!motion)
        motion = std::make_shared<MissingSensorBackend<Acceleration>>();
    const bool hardware =
        source->isAvailable() ? source->isHardware() : field->isHardware() && motion->isHardware();
    tellSensorBackend("compass", describe(source, field, motion), hardware);
    return std::make_shared<HeadingManager>(source, field, motion, declinationFacility().shared());
}

HeadingManager::HeadingManager(std::shared_ptr<HeadingBackend> source,
                               std::shared_ptr<MagnetometerBackend> field,
                               std::shared_ptr<MotionBackend> motion,
                               std::shared_ptr<DeclinationProvider> declination)
    : mSource(std::move(source)), mField(std::move(field)), mMotion(std::move(motion)),
      mDeclination(std::move(declination)) {
    // Null arguments are replaced here so no other method has to test for null.
    if (!mSource)
        mSource = std::make_shared<MissingSensorBackend<Heading>>();
    if (!mField)
        mField = std::make_shared<MissingSensorBackend<MagneticField>>();
    if (!mMotion)
        mMotion = std::make_shared<MissingSensorBackend<Acceleration>>();
    if (!mDeclination)
        mDeclination = std::make_shared<UnknownDeclination>();
}

HeadingManager::~HeadingManager() {
    stopUpdatingHeading();
}

bool HeadingManager::isHeadingAvailable() const {
    return mSource->isAvailable() || (mField->isAvailable() && mMotion->isAvailable());
}

std::string HeadingManager::sourceName() const {
    return describe(mSource, mField, mMotion);
}

void HeadingManager::startUpdatingHeading() {
    // A second start while running, or a start with nothing to serve, is a no-op.
    if (mPoll.isRunning() || !isHeadingAvailable())
        return;
    // Every source that may serve is started: a heading service may turn out to refuse, and then the
    // field takes over.
    mSource->start();
    mField->start();
    mMotion->start();
    // Cleared so that the first failure after a restart is told again.
    mFailed = false;
    std::weak_ptr<HeadingManager> weak = weak_from_this();
    mPoll.start([weak] {
        if (auto self = weak.lock())
            self->tick();
    });
}

void HeadingManager::stopUpdatingHeading() {
    if (!mPoll.isRunning())
        return;
    mPoll.stop();
    mSource->stop();
    mField->stop();
    mMotion->stop();
    // Forgetting the last told heading makes the first reading after a restart reach the delegate
    // whatever the filter; mHeading is kept.
    mLastTold.reset();
}

std::optional<Heading> HeadingManager::readHeading() {
    // The field is read even when the service gives the heading, so its headings still carry the
    // raw x, y, z.
    const auto field = mField->isAvailable() ? mField->read() : std::nullopt;
    if (mSource->isAvailable()) {
        if (auto heading = mSource->read()) {
            if (field)
                heading->x = field->x, heading->y = field->y, heading->z = field->z;
            return heading;
        }
    }
    if (!field || !mMotion->isAvailable())
        return std::nullopt;
    const auto motion = mMotion->read();
    return motion ? headingFromField(*field, *motion) : std::nullopt;
}

void HeadingManager::tick() {
    auto heading = readHeading();
    if (!heading) {
        if (mFailed)
            return;
        mFailed = true;
        if (auto delegate = mDelegate.lock())
            delegate->headingManagerDidFailWithError(
                *this, {LocationErrorHeading, "the heading could not be determined"});
        return;
    }
    mFailed = false;
    const auto& loop = foundation::RunLoop::main();
    heading->timestamp = loop.now();
    // -1 stands while no place is set; with a place but no known declination, 0 is added, so the
    // true heading equals the magnetic one.
    heading->trueHeading = -1;
    if (mPlace) {
        const double declination = mDeclination->declinationAt(*mPlace, loop.clock().wallTime()).value_or(0);
        heading->trueHeading = wrapDegrees(heading->magneticHeading + declination);
    }
    mHeading = heading;
    // mHeading is stored before the filter, so heading() sees every reading. Filter 5, last told
    // 10: 13 turns 3 and is held back, 16 turns 6 and is told.
    if (mFilter > 0 && mLastTold && turnBetween(*mLastTold, heading->magneticHeading) < mFilter)
        return;
    mLastTold = heading->magneticHeading;
    if (auto delegate = mDelegate.lock())
        delegate->headingManagerDidUpdateHeading(*this, *heading);
}

} // namespace device
