/*
 * Turns accelerometer readings into a device orientation and spreads its changes.
 * orientationForAcceleration classifies one reading, with hysteresis carried in the previous
 * orientation. MotionOrientation wraps a motion backend with that function to make an orientation
 * backend. OrientationManager polls its backend while begin calls outnumber end calls, and posts a
 * notification whenever the orientation read differs from the last. The shared manager is built on
 * first use from the orientation facility, with a missing-sensor backend when the facility makes
 * none.
 */
#include "platform/device/OrientationManager.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SharedInstance.h"

#include <array>
#include <cmath>

namespace device {

namespace {

foundation::SharedInstance<OrientationManager> gShared{
    [] {
        auto backend = orientationFacility().make();
        if (!backend)
            backend = std::make_shared<MissingSensorBackend<DeviceOrientation>>();
        tellSensorBackend("orientation sensor", backend->name(), backend->isHardware());
        return std::make_shared<OrientationManager>(std::move(backend));
    },
    [](OrientationManager& manager) {
        // On release, every outstanding begin is ended, so polling and the sensor stop whatever
        // screens were left begun.
        while (manager.isGeneratingNotifications())
            manager.endGeneratingNotifications();
    }};

// Where gravity pulls, within the screen's plane, for each upright orientation.
struct Upright {
    DeviceOrientation orientation;
    double x, y;
};
// These are unit vectors of gravity in the screen's x and y. Portrait is gravity pointing down the
// screen, y = -1.
constexpr std::array<Upright, 4> kUpright{{{DeviceOrientation::Portrait, 0, -1},
                                           {DeviceOrientation::PortraitUpsideDown, 0, 1},
                                           {DeviceOrientation::LandscapeLeft, -1, 0},
                                           {DeviceOrientation::LandscapeRight, 1, 0}}};

// The device turns face up or down within 25° of flat and back beyond 37°; an upright orientation
// holds until gravity leaves it by 55° (10° past the diagonal).
constexpr double kEnterFlat = 0.906, kLeaveFlat = 0.8, kHoldUpright = 0.574;

class MotionOrientation final : public SensorBackend<DeviceOrientation> {
public:
    explicit MotionOrientation(std::shared_ptr<MotionBackend> motion) : mMotion(std::move(motion)) {}
    bool isAvailable() const override { return mMotion->isAvailable(); }
    void start() override { mMotion->start(); }
    void stop() override { mMotion->stop(); }
    std::optional<DeviceOrientation> read() override {
        const auto acceleration = mMotion->read();
        if (!acceleration)
            return std::nullopt;
        // The previous result feeds back in, so hysteresis spans readings. It starts at Unknown,
        // which matches no upright orientation.
        mLast = orientationForAcceleration(*acceleration, mLast);
        return mLast;
    }
    std::string name() const override { return "the accelerometer (" + mMotion->name() + ")"; }
    bool isHardware() const override { return mMotion->isHardware(); }

private:
    std::shared_ptr<MotionBackend> mMotion;
    DeviceOrientation mLast = DeviceOrientation::Unknown;
};

} // namespace

DeviceOrientation orientationForAcceleration(const Acceleration& a, DeviceOrientation previous) {
    const double magnitude = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    // A reading under 0.5 g, over 1.5 g, or not a number leaves the orientation unchanged. This
    // also keeps a zero vector out of the divisions below.
    if (!std::isfinite(magnitude) || magnitude < 0.5 || magnitude > 1.5)
        return previous;
    const double z = a.z / magnitude;
    const bool wasFlat = previous == DeviceOrientation::FaceUp || previous == DeviceOrientation::FaceDown;
    // Example: with z = -0.85, a device already FaceUp stays FaceUp because 0.85 > 0.8. The same
    // reading from Portrait does not turn FaceUp because 0.85 < 0.906.
    if (std::fabs(z) > (wasFlat ? kLeaveFlat : kEnterFlat))
        return z < 0 ? DeviceOrientation::FaceUp : DeviceOrientation::FaceDown;
    // planar is at least 0.21 here: magnitude ≥ 0.5 and |z| ≤ 0.906 leave 0.5·√(1 − 0.906²).
    const double planar = std::hypot(a.x, a.y);
    const double x = a.x / planar, y = a.y / planar;
    // The held orientation stays while the dot product with its gravity is above cos 55°. From
    // Portrait, x = -0.76 and y = -0.65 give 0.65, so Portrait holds even though x is larger.
    for (const auto& upright : kUpright)
        if (upright.orientation == previous && x * upright.x + y * upright.y > kHoldUpright)
            return previous;
    // Otherwise the larger axis wins; a tie goes to portrait.
    if (std::fabs(y) >= std::fabs(x))
        return y < 0 ? DeviceOrientation::Portrait : DeviceOrientation::PortraitUpsideDown;
    return x < 0 ? DeviceOrientation::LandscapeLeft : DeviceOrientation::LandscapeRight;
}

std::shared_ptr<OrientationBackend> makeMotionOrientation(std::shared_ptr<MotionBackend> motion) {
    if (!motion)
        return nullptr;
    return std::make_shared<MotionOrientation>(std::move(motion));
}

std::shared_ptr<OrientationManager> OrientationManager::shared() {
    return gShared.get();
}

OrientationManager::OrientationManager(std::shared_ptr<OrientationBackend> backend)
    : mBackend(std::move(backend)) {
    if (!mBackend)
        mBackend = std::make_shared<MissingSensorBackend<DeviceOrientation>>();
}

OrientationManager::~OrientationManager() {
    if (mPoll.isRunning())
        mBackend->stop();
}

void OrientationManager::beginGeneratingNotifications() {
    // With a post-increment, only the first begin starts polling. An unavailable backend is still
    // counted, so ends stay balanced, but nothing starts.
    if (mGenerating++ > 0 || !mBackend->isAvailable())
        return;
    mBackend->start();
    std::weak_ptr<OrientationManager> weak = weak_from_this();
    mPoll.setInterval(kPollInterval);
    mPoll.start([weak] {
        if (auto self = weak.lock())
            self->tick();
    });
}

void OrientationManager::endGeneratingNotifications() {
    // An extra end at zero is ignored. The last end stops the backend only if polling actually
    // started.
    if (mGenerating == 0 || --mGenerating > 0 || !mPoll.isRunning())
        return;
    mPoll.stop();
    mBackend->stop();
}

void OrientationManager::tick() {
    const auto orientation = mBackend->read();
    // A failed read or an unchanged orientation posts nothing.
    if (!orientation || *orientation == mOrientation)
        return;
    mOrientation = *orientation;
    foundation::NotificationCenter::defaultCenter().post(kDeviceOrientationDidChangeNotification,
                                                         foundation::Value(int(mOrientation)));
}

} // namespace device
