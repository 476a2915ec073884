#pragma once
// The camera mode, the meter's second screen: the live camera picture in a square window with the
// current, average, peak and maximum levels, the place, time and date laid over it on three pages
// (one per photo style), a faint gauge with a needle above the capture button, and the controls to
// take a still (or pick one from the photo library), give it an effect and share it stamped with
// what the screen showed. A settings panel slides in from the right under the screen.
//
// The operations live in three files: DecibelCameraView.cpp (the screen, its modes, read-outs,
// place, settings slide and swipes), DecibelCameraViewStill.cpp (the still, square crop, effects and
// gallery import) and DecibelCameraViewShare.cpp (composition and sharing).

#include "platform/device/Location.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertDialog.h"
#include "common/BaseView.h"
#include "tools/decibel/DecibelDelegate.h"
#include "tools/decibel/camera/CameraReadouts.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace foundation {
class Timer;
}
namespace ui {
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class Label;
class ProgressOverlay;
class ScrollView;
class TapGestureRecognizer;
class PanGestureRecognizer;
} // namespace ui

class CaptureSessionManager;
class SocialShareView;
class SonoshotSettingsView;
class SonoshotShareFlow;
enum class SonoshotStyle;
class UICustomPageControl;

enum CameraMode {
    CameraModeCapture = 0, // the live picture; the capture button takes a still
    CameraModeShare = 1,   // a still is shown; the capture button shares it
};

class DecibelCameraView : public BaseView,
                          public DecibelDelegate,
                          public device::LocationManagerDelegate,
                          public ui::AlertDialogDelegate {
public:
    ~DecibelCameraView() override;

    // --- building (DecibelCameraView.cpp) ---------------------------------------------------------
    void initWithFrame(const graphics::Rect& frame) override;
    void setupCaptureSession();
    void initSubviews() override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void initGestures();
    // Stops the 1 s timer, the capture session and the location updates; the meter screen calls it
    // before it removes the view.
    void endSession();
    void relayoutSubviews() {}

    // --- controls and modes -----------------------------------------------------------------------------
    void backToDecibel();
    void captureImage();
    void changeToCaptureMode();
    void changeToShareMode();
    void changeFlashMode();
    void updateFlashButtonState();
    void switchCameraType();
    void showCameraPermissionNotification();
    void showMicrophonePermissionNotification();
    // The notice that the camera's picture cannot be shown (a camera file that cannot be read, a
    // decoder that is missing), with the reason; it stands where the permission notices do.
    void showCameraFailureNotification(const std::string& reason);
    // Whether the camera switch does anything: there is a camera each way.
    bool canSwitchCameras() const;

    // --- progress overlay -------------------------------------------------------------------------------
    void showHUD();
    void hideHUD();
    void removeHUD();

    // --- live read-outs, place and time ---------------------------------------------------------------
    void updateWithCurrentValue(float current, float average, float peak, float max) override;
    void decibelMeterAnalog(double value);
    void updateDateTimeLabels();
    void initLocationManager();
    void locationManagerDidUpdateLocations(device::LocationManager& manager,
                                           const std::vector<device::Location>& locations) override;
    void locationManagerDidFailWithError(device::LocationManager& manager, const device::LocationError& error) override;

    // --- settings slide and page swipes ---------------------------------------------------------------
    void onSettings();
    void tapping(ui::GestureRecognizer& recognizer);
    void panning(ui::GestureRecognizer& recognizer);
    void transitionDidStop(const std::string& animationId, bool finished, void* context);

    // --- still, square crop, effects, gallery (DecibelCameraViewStill.cpp) ------------------------------
    void captureStates();
    // A missing notification (null) does nothing.
    void captureImageFinished(const foundation::Notification* notification);
    void saveImageToPhotoAlbum();
    void onCaptureFinished(bool success);
    void openFilter();
    void closeFilter();
    void applyFilter(ui::Control& button);
    void openGallery();
    void imagePickerControllerDidFinishPickingMediaWithInfo(const graphics::Image& originalImage);
    void imagePickerControllerDidCancel();
    void navigationControllerWillShowViewController();
    void imagePickedFromGallery(const graphics::Image& image);

    // --- composition and sharing (DecibelCameraViewShare.cpp) ----------------------------------------
    void renderDecibelInfoToImage();
    void renderDecibelInfoToImage1();
    void renderDecibelInfoToImage2();
    void openShareView();
    void closeShareView();
    // A missing notification (null) does nothing.
    void onShareSelection(const foundation::Notification* notification);
    void onShareFinished();
    void mailComposeControllerDidFinishWithResult(int result);
    void messageComposeViewControllerDidFinishWithResult(int result);
    void documentInteractionControllerWillPresentOpenInMenu();
    void documentInteractionControllerDidDismissOpenInMenu();
    void documentInteractionControllerWillBeginSendingToApplication(const std::string& application);
    void documentInteractionControllerDidEndSendingToApplication(const std::string& application);
    void documentInteractionControllerWillBeginPreview() {}
    void documentInteractionControllerDidEndPreview() {}
    void alertView(ui::AlertDialog& alert, int buttonIndex) override;

    // --- what the meter screen, tests and scripts look at ----------------------------------------------
    int mode() const { return mMode; }
    bool isFrozen() const { return mStopUpdateDecibel; }
    const std::optional<std::string>& locationName() const { return mLocationName; }
    const std::shared_ptr<CaptureSessionManager>& captureSessionManager() const { return mCaptureSessionManager; }
    const std::shared_ptr<ui::Button>& captureButton() const { return mCaptureButton; }
    const std::shared_ptr<ui::Button>& settingsButton() const { return mSettingsButton; }
    const std::shared_ptr<ui::Button>& backButton() const { return mBackButton; }
    const std::shared_ptr<ui::Button>& flashButton() const { return mFlashButton; }
    const std::shared_ptr<ui::Button>& switchButton() const { return mSwitchButton; }
    const std::shared_ptr<ui::Button>& galleryButton() const { return mGalleryButton; }
    const std::shared_ptr<ui::Button>& backToCaptureButton() const { return mBackToCaptureButton; }
    const std::shared_ptr<ui::Button>& filterButton() const { return mFilterButton; }
    const std::shared_ptr<SonoshotSettingsView>& settingsView() const { return mSettingsView; }
    const std::shared_ptr<UICustomPageControl>& pageControl() const { return mPageCtrl; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return mScrollView; }
    const std::shared_ptr<ui::ProgressOverlay>& hud() const { return _hud; }
    const std::shared_ptr<ui::Label>& permissionNotificationLabel() const { return mPermissionNotificationLabel; }
    const graphics::Image& composedImage() const { return mImage; }

    // How the camera mode asks for the camera: the request's answer (true: granted) may come on any
    // thread. Without one, the platform's own request asks.
    using CameraAccessRequest = std::function<void(std::function<void(bool granted)>)>;
    static void setCameraAccessRequest(CameraAccessRequest request);
    // Whether the photo effects exist (the effect button shows in share mode only then).
    static bool photoEffectsAvailable();

private:
    friend struct DecibelCameraViewProbe; // tests reach the fields through it
    std::shared_ptr<DecibelCameraView> self();
    void initNotificationObservers();
    // The capture button's icon, drawn as much smaller as the button is (mInstrumentScale).
    graphics::Image captureIcon(const char* name) const;
    // The header's or footer's buttons: twice the image's size, the image centred.
    std::shared_ptr<ui::Button> makeIconButton(const std::string& imageName, void (DecibelCameraView::*action)());
    void buildInfoPages();
    void placePageOneTimeLabels(int page);
    void placePageTwoPlaceLabel();
    // Moves the screen to x (animated); a closing slide removes the panel at its end.
    void slideTo(double x, double duration, bool closing);
    void closeSettings(double duration);
    std::shared_ptr<ui::ViewController> settingsPanelController();
    // Shows the text where the picture was, unless a notice is shown already (the first one stays),
    // and leaves only the way out and the settings working.
    void showNotice(const std::string& text);
    // Whether a pan that began at this point of the screen belongs to the share sheet's targets.
    bool beganOnShareSheet(ui::GestureRecognizer& recognizer) const;
    // A delayed call of the view, cancelled by removeHUD and by the end of the session.
    void afterDelay(double seconds, void (DecibelCameraView::*operation)());
    static CameraAccessRequest& cameraAccessRequest();
    void goToPage(int page);
    // The stored flash mode, a setting outside 0 to 2 reading as 0 (automatic).
    static int storedFlashMode();

    std::shared_ptr<ui::Label> mPermissionNotificationLabel;
    graphics::Image mOriginImage;
    bool mStopUpdateDecibel = false;
    int mCurrentValue = 0;
    int mAverageValue = 0;
    int mPeakValue = 0;
    int mMaxValue = 0;
    int mCapturedCurrentValue = 0;
    int mCapturedAverageValue = 0;
    int mCapturedPeakValue = 0;
    int mCapturedMaxValue = 0;
    std::string mCapturedTimeString;
    std::string mCapturedDateString;
    int mMode = CameraModeCapture;
    std::shared_ptr<ui::ImageView> mPreviewView;
    std::shared_ptr<ui::View> mFilterPreview;
    graphics::Image mImage;
    std::shared_ptr<CaptureSessionManager> mCaptureSessionManager;
    std::shared_ptr<ui::ImageView> mTitleView;
    std::shared_ptr<ui::View> mHeaderView;
    std::shared_ptr<ui::View> mFooterView;
    std::shared_ptr<ui::ImageView> mGaugeView;
    std::shared_ptr<ui::ImageView> mHandView;
    std::array<std::shared_ptr<ui::View>, 3> mInfoView;
    std::array<std::shared_ptr<ui::Label>, 3> mBigValueLabel;
    std::array<std::shared_ptr<ui::Label>, 3> mUnitLabel;
    std::array<std::array<std::shared_ptr<ui::Label>, 3>, 3> mValueLabels;
    std::array<std::shared_ptr<ui::Label>, 3> mTimeLabel;
    std::array<std::shared_ptr<ui::Label>, 3> mDateLabel;
    std::shared_ptr<ui::Button> mCaptureButton;
    std::shared_ptr<ui::Button> mFlashButton;
    std::shared_ptr<ui::Button> mSwitchButton;
    std::shared_ptr<ui::Button> mGalleryButton;
    std::shared_ptr<ui::Button> mBackToCaptureButton;
    std::shared_ptr<ui::Button> mFilterButton;
    std::shared_ptr<ui::Button> mBackButton;
    std::shared_ptr<ui::Button> mSettingsButton;
    std::shared_ptr<device::LocationManager> mLocationManager;
    std::optional<std::string> mLocationName;
    std::shared_ptr<foundation::Timer> mUpdateTimer;
    std::shared_ptr<ui::ProgressOverlay> _hud;
    std::shared_ptr<SocialShareView> mSocialShareView;
    std::shared_ptr<ui::ScrollView> mScrollView;
    std::shared_ptr<UICustomPageControl> mPageCtrl;
    std::shared_ptr<SonoshotSettingsView> mSettingsView;
    std::shared_ptr<ui::TapGestureRecognizer> mTapGesture;

    // --- the screen's own bookkeeping ---
    std::shared_ptr<ui::PanGestureRecognizer> mPanGesture;
    // Set once the current pan gesture has turned a page: one gesture, one page.
    static bool sPageSwipeHandled;
    // The location where the place was last asked for, and whether an answer is awaited: reverse
    // geocoding runs one request at a time, and only after real movement.
    PlaceThrottle mPlaceThrottle;
    bool mGeocodePending = false;
    // The gap between the rows of the read-out pages (page 0's), kept for the later placings.
    double mRowGap = 0;
    // How much smaller than its artwork the capture button, the gauge and the needle are drawn, so
    // that they fit below the picture (1: at their size).
    double mInstrumentScale = 1;
    bool mLocationStopped = false;
    // Replies that come after endSession (camera access, geocoder, delayed hides) find this cleared.
    std::shared_ptr<int> mAlive;
    // Delayed calls of the view (the overlay's hide), cancelled all at once by removeHUD.
    std::vector<std::shared_ptr<foundation::Timer>> mDelayedCalls;
    foundation::ObserverToken mCaptureResultObserver;
    foundation::ObserverToken mShareSelectionObserver;
    foundation::ObserverToken mCloseShareObserver;

    // --- still, effects, gallery (DecibelCameraViewStill.cpp) ---
    friend struct DecibelCameraViewStillProbe; // the still's tests reach its fields through it
    // Keeps the square as mOriginImage at the photo size and shows it over the square window.
    void showSquareStill(const graphics::Image& square);
    // Back to the live picture after a capture that brought no still.
    void returnToLive();

    // --- composition and sharing (DecibelCameraViewShare.cpp) ---
    // The hand-off in progress (the document controller and whether it is sending) is the flow's.
    std::shared_ptr<SonoshotShareFlow> shareFlow();
    void composeInStyle(SonoshotStyle style);
    void showShareAlert(int tag, const std::string& title, const std::string& message,
                        const std::vector<std::string>& buttons);
    std::shared_ptr<SonoshotShareFlow> mShareFlow;
};
