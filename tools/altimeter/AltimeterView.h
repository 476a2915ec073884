#pragma once
// The altimeter's screen: the altitude the location service reports, on a dial whose hand turns once
// per ten units of the current decade over a scaler that marks the decade, and on an LED read-out in
// metres or feet with its vertical accuracy and the unit word; a second read-out gives the latitude
// and longitude, a label at the top the place's name. A touch on the altitude switches the unit.
//
// A fix without a valid vertical accuracy (negative) carries no altitude: the read-outs show "N/A"
// and the dial keeps the last altitude known.

#include <memory>
#include <optional>
#include <vector>

#include "common/ChainedRotation.h"
#include "common/PlaceToolView.h"
#include "platform/device/Location.h"
#include "platform/foundation/NotificationCenter.h"

namespace ui {
class ImageView;
class Label;
} // namespace ui
class LedScreenView;
class AccuracyUnitView;

class AltimeterView : public PlaceToolView {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void initSubviews() override;
    void layoutSubviews() override;
    void calcFontSizes();

    void locationManagerDidUpdateLocations(device::LocationManager& manager,
                                           const std::vector<device::Location>& locations) override;

    int getCurrentNativeAltitude() const;
    void updateAltitudeLabel();
    void updateUnitLabel();
    void updateScaleView();
    void updateHandView();
    void touchEnded(const ui::Touch& touch) override;
    void onTouchUp(graphics::Point point) override;
    void updateSettingsChanged();

    // --- what tests look at ---------------------------------------------------------------------------
    int currentSystem() const { return mCurrentSystem; }
    int currentScale() const { return mCurrentScale; }
    std::optional<double> currentAltitude() const { return mCurrentAltitude; }
    std::optional<double> currentAccuracy() const { return mCurrentAccuracy; }
    const std::shared_ptr<ui::Label>& altitudeLabel() const { return mAltitudeLabel; }
    const std::shared_ptr<AccuracyUnitView>& accuracyUnitLabel() const { return mAccuracyUnitLabel; }
    const std::shared_ptr<ui::Label>& latLabel() const { return mLatLabel; }
    const std::shared_ptr<ui::Label>& lonLabel() const { return mLonLabel; }
    const std::shared_ptr<ui::ImageView>& scalerView() const { return mScalerView; }
    const std::shared_ptr<ui::ImageView>& handView() const { return mHandView; }
    const std::shared_ptr<LedScreenView>& altimeterLed() const { return mAltimeterLedFrameView; }
    const std::shared_ptr<LedScreenView>& locationLed() const { return mLocationLedFrameView; }
    const std::shared_ptr<ui::View>& container() const { return mAltimeterContainer; }

protected:
    std::vector<HelpBubble> helpBubbles() override;

private:
    std::shared_ptr<AltimeterView> self();

    int mCurrentSystem = 0;
    // Metres; none until a fix with a valid vertical accuracy.
    std::optional<double> mCurrentAltitude;
    std::optional<double> mLastAltitude;
    std::optional<double> mCurrentAccuracy;
    int mCurrentScale = -1;
    int mAccuracyFontSize = 0;
    int mUnitFontSize = 0;
    std::shared_ptr<LedScreenView> mAltimeterLedFrameView;
    std::shared_ptr<LedScreenView> mLocationLedFrameView;
    std::shared_ptr<ui::Label> mAltitudeLabel;
    std::shared_ptr<AccuracyUnitView> mAccuracyUnitLabel;
    std::shared_ptr<ui::Label> mLatNameLabel, mLatLabel, mLonNameLabel, mLonLabel;
    std::shared_ptr<ui::View> mAltimeterContainer;
    std::shared_ptr<ui::ImageView> mScalerView, mFaceView, mHandView, mRimView;
    ChainedRotation mHandRotation;
    foundation::ObserverToken mCloseUnitPickerObserver;
};

// The accuracy and the unit word on one line: the accuracy in the LED digits, the word smaller beside
// it, both tops level.
class AccuracyUnitView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void setTexts(std::string accuracy, std::string unit, int accuracyFontSize, int unitFontSize);
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    const std::string& accuracy() const { return mAccuracy; }
    const std::string& unit() const { return mUnit; }
    // The line's height for the two fonts.
    double neededHeight() const;

private:
    std::string mAccuracy, mUnit;
    int mAccuracyFontSize = 1, mUnitFontSize = 1;
};
