#pragma once
// The magnetometer's screen: the field strength on an LED read-out (a tap there switches between
// microtesla and milligauss), a tape meter sliding under a pointer, the graph of the last readings
// with its grid values and the alert threshold, the X, Y and Z read-outs with the start/stop key, and
// a red overlay while the field is at or above the threshold. Readings come from the magnetometer at
// the rate chosen; each is logged (TeslameterData.csv), and a tap on the graph opens the data menu:
// export by e-mail, clear, close.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ActionView.h"
#include "common/CsvLogFile.h"
#include "common/CustomAlertView.h"
#include "common/DataAlertRouter.h"
#include "common/DataMenu.h"
#include "common/ToolView.h"
#include "platform/device/SensorManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "tools/magnetometer/TeslameterMeter.h"

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

class CsvExportFlow;
class DotHoleScreenView;
class HoleScreenView;
class LedScreenView;
class NinePatchImageView;
class TeslameterGraphView;
class TeslameterHistory;
class TeslameterIndexView;
class TeslameterStripView;
class TeslameterTape;

class TeslameterView : public ToolView, public ActionViewDelegate, public CustomAlertViewDelegate {
public:
    static constexpr const char* kLogBaseName = "Teslameter";

    ~TeslameterView() override;
    void initWithFrame(const graphics::Rect& frame) override;
    void layoutSubviews() override;
    void touchEnded(const ui::Touch& touch) override;

    // One reading (none when the sensor gave nothing this time).
    void displayData(const std::optional<device::MagneticField>& field);
    void onStartStop();
    void updateSettingsChanged();
    void showThresholdLine(bool show);
    // The unit switch of the LED read-out.
    void toggleUnit();
    // The device held upright (1) or upside down (2) turns the whole screen to face the user, over
    // half a second; landscape and flat leave it as it is.
    void onOrientationChanged(int orientation);
    void rotateViewToOrientation(int orientation, bool animated);

    // --- the data menu and the export
    void openActionView();
    void actionView(ActionView& view, int actionId) override;
    void showClearGraphConfirmView();
    void alertView(CustomAlertView& alert, int buttonIndex) override;
    void sendDataViaEmail();
    void clearHistory();

    // --- what tests look at
    bool isMagnetometerAvailable() const { return mIsMagnetometerAvailable; }
    bool isMeasuring() const { return mManager && mManager->isActive(); }
    const TeslameterHistory& history() const { return *mHistory; }
    const TeslameterTape& tape() const { return *mTape; }
    const std::shared_ptr<ui::Label>& magnitudeLabel() const { return mValueLabel; }
    const std::shared_ptr<ui::Label>& unitLabel() const { return mUnitLabel; }
    const std::vector<std::shared_ptr<ui::Label>>& xyzLabels() const { return mXYZLabels; }
    const std::shared_ptr<ui::View>& alertOverlay() const { return mAlertView; }
    const std::shared_ptr<ui::View>& thresholdLine() const { return mThresholdLine; }
    const std::shared_ptr<TeslameterGraphView>& graphView() const { return mGraphView; }
    const std::shared_ptr<LedScreenView>& ledFrameView() const { return mLedFrameView; }
    const std::shared_ptr<ui::Button>& startStopButton() const { return mStartStopButton; }
    const std::shared_ptr<ActionView>& actionViewShown() const { return mDataMenu.shown(); }
    std::shared_ptr<CustomAlertView> alertShown() const { return mAlertRouter.shown(); }
    const std::shared_ptr<ui::Label>& unsupportedAlertLabel() const { return mUnsupportedAlertLabel; }
    const CsvLogFile& logFile() const { return mLog; }
    // Where the threshold line stands in a graph of height h (µT threshold).
    static double thresholdY(double h, int gridHeight, double threshold);

protected:
    bool isRunning() const override;
    void startRunning() override;
    void stopRunning() override;
    std::vector<HelpBubble> helpBubbles() override;

private:
    std::shared_ptr<TeslameterView> self();
    void initSubviews();
    void cacheStillArtwork();
    void initDialogs();
    void initDataFiles();
    void layoutLabels();
    void showReadout(const TeslameterReadout& shown);
    void showAlertView();
    void hideAlertView();
    void stopAlertSound();
    void updateButtonState();
    void moveCaroView();
    void danceTape();
    void placeThresholdLine();

    std::shared_ptr<device::MagnetometerManager> mManager;
    bool mIsMagnetometerAvailable = false;
    std::shared_ptr<TeslameterHistory> mHistory;
    std::shared_ptr<TeslameterTape> mTape;
    CsvLogFile mLog{kLogBaseName};

    std::shared_ptr<NinePatchImageView> mFrameView;
    std::shared_ptr<LedScreenView> mLedFrameView;
    std::shared_ptr<ui::Label> mUnitLabel;
    std::shared_ptr<ui::Label> mValueLabel;
    std::shared_ptr<DotHoleScreenView> mMeterLedScreen;
    std::shared_ptr<ui::View> mTapeView;
    std::shared_ptr<TeslameterStripView> mStrips[2];
    std::shared_ptr<ui::ImageView> mPointerView;
    std::shared_ptr<HoleScreenView> mGraphLedScreen;
    std::shared_ptr<ui::View> mCaroMaskView;
    std::shared_ptr<ui::View> mCaroView;
    // The squared paper's tile width (points), looked up once: the paper moves with every reading.
    double mCaroTileWidth = 1;
    std::shared_ptr<TeslameterGraphView> mGraphView;
    std::shared_ptr<TeslameterIndexView> mIndexView;
    std::shared_ptr<ui::View> mThresholdLine;
    std::shared_ptr<DotHoleScreenView> mBottomLedScreen;
    std::vector<std::shared_ptr<ui::Label>> mXYZLabels;
    std::shared_ptr<ui::Button> mStartStopButton;
    std::shared_ptr<ui::View> mAlertView;
    std::shared_ptr<ui::Label> mUnsupportedAlertLabel;

    DataAlertRouter mAlertRouter;
    std::shared_ptr<CsvExportFlow> mExportFlow;
    DataMenu mDataMenu;
    foundation::ObserverToken mSettingsChangedObserver;
    foundation::ObserverToken mSensitivityObserver;
    foundation::ObserverToken mOrientationObserver;
    bool mGeneratingOrientation = false;
    std::string mSoundName;
};
