#pragma once
// The plumb bob (tool 4): a bob hanging in front of a wall that swings and stretches in perspective
// with the device's lean from its calibrated attitude, a red spot on a lamp-lit wall indicator, a dot
// on the floor dock under the bob's tip, the X and Y lean on an LED read-out, and the centring beep.
// The calibrate button makes the present attitude the reference (kept in calib_4.0.1b11.inf); the
// settings page resets it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/LevelReadout.h"
#include "common/SettingsStore.h"
#include "common/TiltToolView.h"
#include "platform/foundation/NotificationCenter.h"
#include "tools/plumbbob/PlumbBobCalibration.h"
#include "tools/plumbbob/PlumbBobReading.h"

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui
class LedScreenView;
class NinePatchImageView;

class PlumbBobView : public TiltToolView {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void layoutSubviews() override;

    // --- sensing and display -------------------------------------------------------------------------
    void outputAccelerationData(double x, double y, double z) override;
    void updateAcceleration(double x, double y, double z);

    // --- calibration -----------------------------------------------------------------------------------
    void onCalibrate();
    // Whether the file took the last calibration.
    bool saveCalibInfo();
    void loadCalibInfo();
    void resetCalibration();
    const PlumbBobCalibration& calibration() const { return mCalibration; }

    // --- controls --------------------------------------------------------------------------------------
    void toggleLight();
    void onTouchUp(graphics::Point point) override;
    void updateSettingsChanged() override;
    void onOrientationChanged(int orientation) override;

    // --- what tests look at ------------------------------------------------------------------------
    double spotTravel() const;
    std::vector<std::string> readout() const;
    const std::shared_ptr<ui::ImageView>& wallRedDot() const { return mWallRedDotView; }
    const std::shared_ptr<ui::View>& bobContainer() const { return mBobContainer; }
    const std::shared_ptr<ui::Button>& calibrateButton() const { return mCalibrateButton; }
    const std::shared_ptr<LedScreenView>& ledView() const { return mLedFrameView; }
    const std::shared_ptr<ui::ImageView>& lampLight() const { return mLampLightView; }
    int currentOrientation() const { return mCurrentOrientation; }
    // The last filtered sample, and whether one has arrived.
    std::optional<device::Acceleration> lastSample() const { return mAcc; }

protected:
    double travel() const override { return spotTravel(); }
    std::string lockButtonImage(bool locked) const override;
    std::vector<HelpBubble> helpBubbles() override;

private:
    void buildScreen();
    void updateFontSize();
    void layoutLabels();
    // The settings every sample reads, read again only when the store changes.
    struct SampleSettings {
        double sine = 0;
        int unit = 0;
    };
    const SampleSettings& sampleSettings();

    PlumbBobCalibration mCalibration;
    float mFilteringFactor = 0.1f;
    device::Acceleration mAcceleration;
    std::optional<device::Acceleration> mAcc;
    PlumbBobReading::Angles mAngles;
    int mCurrentOrientation = 1;
    foundation::ObserverToken mResetObserver;

    std::shared_ptr<ui::Button> mCalibrateButton, mLampSwitch;
    std::shared_ptr<NinePatchImageView> mFloorView;
    std::shared_ptr<ui::ImageView> mBoardView, mLampLightView, mWallIndicatorView, mWallRedDotView;
    std::shared_ptr<ui::ImageView> mDockView, mDockIndicatorView, mDockRedDotView, mBobView, mBobStringView;
    std::shared_ptr<ui::View> mBobContainer;
    std::shared_ptr<LedScreenView> mLedFrameView;
    std::shared_ptr<ui::View> mLedContent;
    std::shared_ptr<ui::Label> mLabelArray[2][3];
    LevelReadout::Rows mRows;
    // The bob's length at rest, from the top of the screen to the dot, and how far above the dot's
    // ellipse its perspective's origin stands (a layout number, read once rather than at each sample).
    double mHang = 0;
    double mPerspectiveOrigin = 0;
    SampleSettings mSampleSettings;
    SettingsWatch mSettingsWatch;
};
