#pragma once
// The compass's screen: a compass face that turns against the heading, the heading in whole degrees
// with the name of its sector, the place in degrees, minutes and seconds, and a button that opens a
// map there. The heading is that of true north unless the user chose magnetic north or the place
// cannot be known (then magnetic north is chosen for the user once the answer is a refusal).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ToolView.h"
#include "platform/device/HeadingManager.h"
#include "platform/device/Location.h"
#include "platform/foundation/NotificationCenter.h"

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

class LedScreenView;
class NinePatchImageView;
class CustomAlertView;
namespace foundation {
class Timer;
}

class CompassView : public ToolView,
                    public device::HeadingManagerDelegate,
                    public device::LocationManagerDelegate {
public:
    ~CompassView() override;
    void initWithFrame(const graphics::Rect& frame) override;
    void layoutSubviews() override;

    void headingManagerDidUpdateHeading(device::HeadingManager& manager,
                                        const device::Heading& heading) override;
    void headingManagerDidFailWithError(device::HeadingManager& manager,
                                        const device::LocationError& error) override;
    void locationManagerDidUpdateLocations(device::LocationManager& manager,
                                           const std::vector<device::Location>& locations) override;
    void locationManagerDidFailWithError(device::LocationManager& manager,
                                         const device::LocationError& error) override;

    void updateSettingsChanged();
    void onMapsApp();

    // --- what tests look at
    const std::shared_ptr<ui::Label>& angleLabel() const { return mAngleLabel; }
    const std::shared_ptr<ui::Label>& nominalLabel() const { return mNominalLabel; }
    const std::shared_ptr<ui::Label>& latLabel() const { return mLatLabel; }
    const std::shared_ptr<ui::Label>& lonLabel() const { return mLonLabel; }
    const std::shared_ptr<ui::ImageView>& faceView() const { return mFaceView; }
    const std::shared_ptr<ui::Button>& mapButton() const { return mMapButton; }
    std::shared_ptr<CustomAlertView> alertShown() const { return mNotice.lock(); }
    const std::shared_ptr<device::HeadingManager>& headingManager() const { return mHeadingManager; }
    const std::shared_ptr<device::LocationManager>& locationManager() const { return mLocationManager; }
    // The whole degrees shown, when a heading is shown.
    std::optional<int> shownHeading() const { return mShownHeading; }

protected:
    bool isRunning() const override { return mRunning; }
    void startRunning() override;
    void stopRunning() override;
    std::vector<HelpBubble> helpBubbles() override;

private:
    std::shared_ptr<CompassView> self();
    void initSubviews();
    void initLocationManager();
    void showNotice(const std::string& message);
    void showHeading(int whole);

    std::shared_ptr<device::HeadingManager> mHeadingManager;
    std::shared_ptr<device::LocationManager> mLocationManager;
    bool mRunning = false;
    bool mHeadingLost = false;
    std::optional<int> mShownHeading;

    std::shared_ptr<NinePatchImageView> mFrameView;
    std::shared_ptr<ui::ImageView> mHeadingMarks[3];
    std::shared_ptr<LedScreenView> mCompassLedFrameView;
    std::shared_ptr<LedScreenView> mLocationLedFrameView;
    std::shared_ptr<ui::Label> mAngleLabel, mUnitLabel, mNominalLabel;
    std::shared_ptr<ui::Label> mLatNameLabel, mLatLabel, mLonNameLabel, mLonLabel;
    std::shared_ptr<ui::View> mCompassContainer;
    std::shared_ptr<ui::ImageView> mFaceView, mRingView;
    std::shared_ptr<ui::Button> mMapButton;
    std::weak_ptr<CustomAlertView> mNotice;
    // The missing-sensor notice, due once the screen is up; cancelled with the screen.
    std::shared_ptr<foundation::Timer> mNoticeTimer;
    foundation::ObserverToken mPickerClosedObserver;
};
