#pragma once
// The sound-level meter's screen, the screen a user of the product sees: a needle gauge, LED
// read-outs of the current, peak and maximum levels, a scrolling level graph, a text naming a
// familiar noise of the same loudness, the start/stop hub and the info button. It listens to the
// level engine and feeds each level to the graph, offers the graph menu (export by e-mail through
// CsvExportFlow, clear, close) and the reset of the maximum, its message boxes answered through
// DataAlertRouter, and remembers whether the user stopped the meter: nothing but the user's own
// start runs it again after that.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/ActionView.h"
#include "common/CustomAlertView.h"
#include "common/DataAlertRouter.h"
#include "common/DataMenu.h"
#include "common/ToolView.h"
#include "platform/foundation/NotificationCenter.h"
#include "tools/decibel/DecibelDelegate.h"

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

class DecibelCameraView;
class DecibelCameraViewController;
class CsvExportFlow;
class DecibelGraphView;
class DecibelLEDView;
class DotHoleScreenView;
class HoleScreenView;

class DecibelView : public ToolView,
                    public DecibelDelegate,
                    public ActionViewDelegate,
                    public CustomAlertViewDelegate {
public:
    ~DecibelView() override;

    void initWithFrame(const graphics::Rect& frame) override;
    void initSubviews() override;
    void initNotifications() override;
    // Every frame of the screen, from its bounds and the sizes of its artwork.
    void layoutSubviews() override;

    // --- the level engine's listener ---------------------------------------------------------------
    void updateWithCurrentValue(float current, float average, float peak, float max) override;
    void onMicrophoneInitSuccessful() override;
    void onMicrophoneAccessDenied() override;
    void onSessionDataReset() override;

    // --- display --------------------------------------------------------------------------------------
    void updateValueDecibel();
    void displayValueDecibel();
    void decibelMeterAnalog(double level);
    void updateSoundLevel(double level);
    // Lays the screen out now, then shows the latest level and the help afresh.
    void relayoutSubviews() override;

    // --- running --------------------------------------------------------------------------------------
    // The hub: stops a running meter (the user's stop) or starts a stopped one.
    void startStopDecibel();
    void startDecibel();
    void pauseDecibel();
    // The shell's and the dialogs' pause and resume (ToolView's): resume restarts only what the first
    // pause found running, and never a meter the user stopped; it also clears the screen's maximum.
    void resume() override;
    void reset();

    // --- controls and dialogs ---------------------------------------------------------------------------
    void onMenu();
    void onSono();
    void closeSono();
    void touchEnded(const ui::Touch& touch) override;
    void showResetMaxValueConfirmView();
    void openActionView();
    void actionView(ActionView& view, int actionId) override;
    void showClearGraphConfirmView();
    void alertView(CustomAlertView& alert, int buttonIndex) override;
    void showAlert();
    void updateSettingsChanged() {}

    // --- export by e-mail (CsvExportFlow) --------------------------------------------------------------
    void sendDataViaEmail();

    // --- the tables of the screen -------------------------------------------------------------------------
    // The needle's turn from upright for a level, radians, not limited to the scale.
    static double needleAngle(double level);
    // The localisation key of the familiar noise as loud as the level.
    static const char* soundLevelReferenceKey(double level);
    // The rest angle of the needle, a little above the 0 dB mark.
    static double needleRestAngle();
    // Whether the device has a camera to open the camera mode with.
    static bool deviceHasCameraSource();

    // --- what tests and the shell look at
    // -------------------------------------------------------------------
    bool isUserStopped() const { return runGuard().isUserStopped(); }
    bool previousState() const { return runGuard().wasRunning(); }
    const std::shared_ptr<DecibelGraphView>& graphView() const { return mGraphView; }
    const std::shared_ptr<ui::ImageView>& handView() const { return mHandView; }
    const std::shared_ptr<ui::Button>& startStopButton() const { return mStartStopButton; }
    const std::shared_ptr<ui::Button>& sonoButton() const { return mSonoButton; }
    const std::shared_ptr<DecibelLEDView>& currentLabel() const { return mCurrentLabel; }
    const std::shared_ptr<DecibelLEDView>& peakLabel() const { return mPeakLabel; }
    const std::shared_ptr<DecibelLEDView>& maxLabel() const { return mMaxLabel; }
    const std::shared_ptr<ui::Label>& soundLevelReferenceLabel() const { return mSoundLevelReferenceLabel; }
    const std::shared_ptr<ActionView>& actionViewShown() const { return mDataMenu.shown(); }
    const std::shared_ptr<ui::Label>& unsupportedAlertLabel() const { return mUnsupportedAlertLabel; }
    const std::shared_ptr<HoleScreenView>& topLedScreen() const { return mTopLedScreen; }
    const std::shared_ptr<DotHoleScreenView>& bottomLedScreen() const { return mBottomLedScreen; }
    const std::shared_ptr<DotHoleScreenView>& gaugeLedScreen() const { return mGaugeLedScreen; }
    const std::shared_ptr<ui::ImageView>& maxCaptionView() const { return mMaxView; }
    // The message box on screen, if any.
    std::shared_ptr<CustomAlertView> alertShown() const { return mAlertRouter.shown(); }
    double currentValue() const { return mCurrentValue; }
    // The camera mode's screen while it is open.
    std::shared_ptr<DecibelCameraView> cameraView() const;

protected:
    // Held by an audio interruption counts as running: the pause takes the meter over, and the resume
    // starts it again.
    bool isRunning() const override;
    void startRunning() override { startDecibel(); }
    void stopRunning() override { pauseDecibel(); }
    std::vector<HelpBubble> helpBubbles() override;

private:
    std::shared_ptr<DecibelView> self();
    // The view that turns over when the camera mode opens or closes: the controller's.
    std::shared_ptr<ui::View> flipContainer();
    // The message boxes' router and the export, which reach the screen through weak links.
    void initDialogs();
    void showConfirmation(DataAlertRouter::Alert which, const std::string& message,
                          const std::vector<std::string>& titles);
    // The maximum's confirmation: the engine's maximum and the read-out go to 0.
    void clearMaxValue();
    void cacheStillArtwork();
    void placeReadouts();
    // The microphone notice's place on the graph: clear of the index numbers at its right edge.
    graphics::Rect microphoneNoticeFrame() const;

    // The sizes of the artwork that sets the screen's proportions, read once when it is built.
    struct ArtworkSizes {
        graphics::Size info, sono, startStop, gauge, hand;
        double holeHeight = 0;
    };
    ArtworkSizes mArtwork;
    std::shared_ptr<DotHoleScreenView> mBottomLedScreen;
    std::shared_ptr<ui::ImageView> mMaxView;
    std::shared_ptr<ui::ImageView> mPeakView;
    std::shared_ptr<ui::Button> mStartStopButton;
    std::shared_ptr<ui::Button> mMenuButton;
    std::shared_ptr<ui::Button> mSonoButton;
    std::shared_ptr<ui::ImageView> mGaugeView;
    std::shared_ptr<ui::ImageView> mHandView;
    std::shared_ptr<DecibelLEDView> mCurrentLabel;
    std::shared_ptr<DecibelLEDView> mPeakLabel;
    std::shared_ptr<DecibelLEDView> mMaxLabel;
    std::shared_ptr<ui::Label> mSoundLevelReferenceLabel;
    std::shared_ptr<DecibelGraphView> mGraphView;
    std::shared_ptr<HoleScreenView> mTopLedScreen;
    std::shared_ptr<DotHoleScreenView> mGaugeLedScreen;
    DataAlertRouter mAlertRouter;
    std::shared_ptr<CsvExportFlow> mExportFlow;
    DataMenu mDataMenu;
    std::shared_ptr<ui::Label> mUnsupportedAlertLabel;
    double mCurrentValue = 0;
    double mPeakValue = 0;
    double mMaxValue = 0;
    double mSensitiveValue = 0.1;
    foundation::ObserverToken mOpenActionViewObserver;
    foundation::ObserverToken mSettingsChangedObserver;
    foundation::ObserverToken mCloseSonoshotObserver;
    foundation::ObserverToken mResetDecibelObserver;
    // The camera mode while it is open.
    std::shared_ptr<DecibelCameraViewController> mCameraController;
};
