#pragma once
// The barometer's screen: the air pressure on an LED read-out and on a dial whose needle sweeps 240
// degrees, in one of seven units (a tap on the read-out steps through them), and the name of the
// place at the top. Pressure comes from the pressure sensor, the place from the location service.

#include <memory>
#include <optional>
#include <vector>

#include "common/ChainedRotation.h"
#include "common/PlaceToolView.h"
#include "platform/device/Location.h"
#include "platform/foundation/NotificationCenter.h"

namespace device {
struct Pressure;
template <class Sample> class SensorManager;
} // namespace device
namespace foundation {
class Timer;
}
namespace ui {
class ImageView;
class Label;
} // namespace ui
class BarometerFaceView;
class LedScreenView;

class BarometerView : public PlaceToolView {
public:
    ~BarometerView() override;
    void initWithFrame(const graphics::Rect& frame) override;
    void initSubviews() override;
    void layoutSubviews() override;

    // One reading of the pressure sensor; none when it could not be read.
    void pressureUpdated(const std::optional<double>& kilopascals);
    double getCurrentNativePressure() const;
    void updatePressureLabel();
    void updateHandView();
    void touchEnded(const ui::Touch& touch) override;
    void onTouchUp(graphics::Point point) override;
    void updateSettingsChanged();
    void locationManagerDidUpdateLocations(device::LocationManager& manager,
                                           const std::vector<device::Location>& locations) override;
    void showAlert();

    // --- what tests look at ---------------------------------------------------------------------------
    float currentPressure() const { return mCurrentPressure; }
    const std::shared_ptr<ui::Label>& pressureLabel() const { return mPressureLabel; }
    const std::shared_ptr<ui::Label>& unitLabel() const { return mUnitLabel; }
    const std::shared_ptr<ui::ImageView>& handView() const { return mHandView; }
    const std::shared_ptr<LedScreenView>& ledFrameView() const { return mLedFrameView; }
    const std::shared_ptr<BarometerFaceView>& faceView() const { return mFaceView; }
    const std::shared_ptr<ui::View>& container() const { return mBarometerContainer; }
    const ChainedRotation& needleRotation() const { return mNeedleRotation; }

protected:
    std::vector<HelpBubble> helpBubbles() override;

private:
    std::shared_ptr<BarometerView> self();
    // The pressure sensor, then the place; without the sensor, the message after a moment.
    void initSensors();
    void showAlertLater();

    float mCurrentPressure = -1;
    std::shared_ptr<device::SensorManager<device::Pressure>> mAltimeter;
    std::shared_ptr<LedScreenView> mLedFrameView;
    std::shared_ptr<ui::Label> mPressureLabel;
    std::shared_ptr<ui::Label> mUnitLabel;
    std::shared_ptr<ui::View> mBarometerContainer;
    std::shared_ptr<BarometerFaceView> mFaceView;
    std::shared_ptr<ui::ImageView> mHandView;
    std::shared_ptr<ui::ImageView> mRingView;
    std::shared_ptr<foundation::Timer> mAlertTimer;
    ChainedRotation mNeedleRotation;
    foundation::ObserverToken mCloseUnitPickerObserver;
};
