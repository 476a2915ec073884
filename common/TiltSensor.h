#pragma once
// The accelerometer feed of the tilt tools (spirit level, surface level, plumb bob): twenty samples a
// second to the screen, on the main run loop; a missing reading counts as (0, 0, 0). Without an
// accelerometer it says so to the user once, over the window, and starting does nothing.

#include <functional>
#include <memory>

#include "platform/device/SensorManager.h"

namespace ui {
class View;
}
class CustomAlertView;

class TiltSensor {
public:
    using Handler = std::function<void(double x, double y, double z)>;

    // The sensor in force; the screen whose window the message covers, if there is no sensor.
    TiltSensor(Handler handler, const std::shared_ptr<ui::View>& screen);
    ~TiltSensor();
    TiltSensor(const TiltSensor&) = delete;
    TiltSensor& operator=(const TiltSensor&) = delete;

    bool isAvailable() const { return mAvailable; }
    void start();
    void stop();
    bool isActive() const;

    static constexpr double kSampleInterval = 0.05;

private:
    std::shared_ptr<device::MotionManager> mMotionManager;
    std::shared_ptr<Handler> mHandler;
    bool mAvailable = false;
    // The no-sensor message while it is up.
    std::shared_ptr<std::weak_ptr<CustomAlertView>> mNotice =
        std::make_shared<std::weak_ptr<CustomAlertView>>();
};
