/*
 * Wraps the motion manager for the tilt screens. The constructor sets the sample interval and
 * checks availability. start forwards each sample to the shared handler through a weak pointer,
 * and stop and the destructor end updates. Without a sensor, a notice is posted to the next
 * main-loop turn, shown over the outermost superview, and remembered through a shared slot so that
 * the destructor can fade it.
 */
#include "common/TiltSensor.h"

#include "common/CustomAlertView.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

TiltSensor::TiltSensor(Handler handler, const std::shared_ptr<ui::View>& screen)
    : mMotionManager(device::MotionManager::create()),
      mHandler(std::make_shared<Handler>(std::move(handler))) {
    mMotionManager->setUpdateInterval(kSampleInterval);
    mAvailable = mMotionManager->isAvailable();
    if (mAvailable)
        return;
    // After the screen is in its window, over the whole window.
    std::weak_ptr<ui::View> weak = screen;
    // A weak pointer to the slot: if the sensor is gone before the post runs, the notice is still
    // shown but not recorded.
    std::weak_ptr<std::weak_ptr<CustomAlertView>> slot = mNotice;
    foundation::RunLoop::main().post([weak, slot] {
        auto view = weak.lock();
        if (!view)
            return;
        std::shared_ptr<ui::View> top = view;
        // Climbs to the view with no superview, so the notice covers the whole window rather than
        // the screen alone.
        while (auto parent = top->superview())
            top = parent;
        auto notice =
            CustomAlertView::create(foundation::localizedString("Your device does not have this sensor!"),
                                    {foundation::localizedString("OK")}, top);
        notice->show();
        if (auto kept = slot.lock())
            *kept = notice;
    });
}

TiltSensor::~TiltSensor() {
    mMotionManager->stopUpdates();
    // The message is about this screen: it goes with it.
    if (auto notice = mNotice->lock())
        notice->alertDidFadeOut();
}

void TiltSensor::start() {
    if (!mAvailable || mMotionManager->isActive())
        return;
    // The handler is the screen's, which the sensor does not outlive.
    std::weak_ptr<Handler> weak = mHandler;
    mMotionManager->startUpdates([weak](const std::optional<device::Acceleration>& sample) {
        if (auto handler = weak.lock()) {
            const device::Acceleration a = sample.value_or(device::Acceleration{});
            (*handler)(a.x, a.y, a.z);
        }
    });
}

void TiltSensor::stop() {
    if (mMotionManager->isActive())
        mMotionManager->stopUpdates();
}

bool TiltSensor::isActive() const {
    return mMotionManager->isActive();
}
