#pragma once
// The camera mode, the meter's second screen: the live camera picture in a square window with the
// current, average, peak and maximum levels, the place, time and date laid over it on three pages
// (one per photo style), a faint gauge with a needle above the capture button, and the controls to
// take a still (or pick one from the photo library), give it an effect and share it stamped with
// what the screen showed. A settings panel slides in from the right under the screen.
//
// The screen lays out its bars, its buttons and the instrument (capture button, gauge, needle), keeps
// its mode, the flash and the camera, its notices and its progress overlay, and composes the parts
// that do the rest, each in a class of its own: CameraReadoutPages (the window and its pages),
// CameraSettingsSlide, CameraPlaceFeed, CameraStillFlow (still, effects, gallery) and
// CameraShareSheet (the sheet, the composed photo and its hand-over).

#include "common/BaseView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "tools/decibel/DecibelDelegate.h"
#include "tools/decibel/camera/CameraReadoutPages.h"
#include "tools/decibel/camera/CameraReadouts.h"
#include "tools/decibel/camera/CameraSettingsSlide.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foundation {
class Timer;
}
namespace ui {
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class Label;
class PanGestureRecognizer;
class ProgressOverlay;
class ScrollView;
} // namespace ui

class CameraPlaceFeed;
class CameraShareSheet;
class CameraStillFlow;
class CaptureSessionManager;
class SonoshotSettingsView;
class UICustomPageControl;

enum CameraMode {
    CameraModeCapture = 0, // the live picture; the capture button takes a still
    CameraModeShare = 1,   // a still is shown; the capture button shares it
};

class DecibelCameraView : public BaseView, public DecibelDelegate {
public:
    ~DecibelCameraView() override;

    // --- building ------------------------------------------------------------------------------------
    void initWithFrame(const graphics::Rect& frame) override;
    void initSubviews() override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    // Stops the 1 s timer, the capture session and the location updates; the meter screen calls it
    // before it removes the view.
    void endSession();
    void relayoutSubviews() {}

    // --- controls and modes --------------------------------------------------------------------------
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
    // The settings button: the slide opens, or closes when open.
    void onSettings();

    // --- progress overlay ----------------------------------------------------------------------------
    void showHUD();
    void hideHUD();
    void removeHUD();

    // --- live read-outs ------------------------------------------------------------------------------
    void updateWithCurrentValue(float current, float average, float peak, float max) override;
    void decibelMeterAnalog(double value);

    // --- the still (CameraStillFlow) -----------------------------------------------------------------
    void captureStates();
    // A missing notification (null) does nothing.
    void captureImageFinished(const foundation::Notification* notification);
    void openFilter();
    void applyFilter(ui::Control& button);
    void imagePickedFromGallery(const graphics::Image& image);

    // --- what the meter screen, tests and scripts look at --------------------------------------------
    int mode() const { return mMode; }
    bool isFrozen() const { return mStopUpdateDecibel; }
    const std::optional<std::string>& locationName() const;
    const std::shared_ptr<CaptureSessionManager>& captureSessionManager() const {
        return mCaptureSessionManager;
    }
    const std::shared_ptr<ui::Button>& captureButton() const { return mCaptureButton; }
    const std::shared_ptr<ui::Button>& settingsButton() const { return mSettingsButton; }
    const std::shared_ptr<ui::Button>& backButton() const { return mBackButton; }
    const std::shared_ptr<ui::Button>& flashButton() const { return mFlashButton; }
    const std::shared_ptr<ui::Button>& switchButton() const { return mSwitchButton; }
    const std::shared_ptr<ui::Button>& galleryButton() const { return mGalleryButton; }
    const std::shared_ptr<ui::Button>& backToCaptureButton() const { return mBackToCaptureButton; }
    const std::shared_ptr<ui::Button>& filterButton() const { return mFilterButton; }
    const std::shared_ptr<SonoshotSettingsView>& settingsView() const { return mSlide.settingsView(); }
    const std::shared_ptr<UICustomPageControl>& pageControl() const { return mPages.pageControl(); }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return mPages.window(); }
    const std::shared_ptr<ui::ProgressOverlay>& hud() const { return _hud; }
    const std::shared_ptr<ui::Label>& permissionNotificationLabel() const {
        return mPermissionNotificationLabel;
    }
    const graphics::Image& composedImage() const;

    // The parts the screen is made of.
    const CameraReadoutPages& readoutPages() const { return mPages; }
    const CameraSettingsSlide& settingsSlide() const { return mSlide; }
    const std::shared_ptr<CameraStillFlow>& stillFlow() const { return mStill; }
    const std::shared_ptr<CameraShareSheet>& shareSheet() const { return mShare; }

    // How the camera mode asks for the camera: the request's answer (true: granted) may come on any
    // thread. Without one, the platform's own request asks.
    using CameraAccessRequest = std::function<void(std::function<void(bool granted)>)>;
    static void setCameraAccessRequest(CameraAccessRequest request);
    // Whether the photo effects exist (the effect button shows in share mode only then).
    static bool photoEffectsAvailable();

private:
    friend struct DecibelCameraViewProbe;      // tests reach the fields through it
    friend struct DecibelCameraViewStillProbe; // the still's tests too
    std::shared_ptr<DecibelCameraView> self();
    void setupCaptureSession();
    void initGestures();
    // The still and share parts, wired to this screen; they hold it weakly.
    void initFlows();
    void initNotificationObservers();
    void updateDateTimeLabels();
    void panning(ui::GestureRecognizer& recognizer);
    // The capture button's icon, drawn as much smaller as the button is (mInstrumentScale).
    graphics::Image captureIcon(const char* name) const;
    // The header's or footer's buttons: twice the image's size, the image centred.
    std::shared_ptr<ui::Button> makeIconButton(const std::string& imageName, std::function<void()> action);
    // Shows the text where the picture was, unless a notice is shown already (the first one stays),
    // and leaves only the way out and the settings working.
    void showNotice(const std::string& text);
    // A new overlay with the text (a photo on its way to another application).
    void showWaiting(const std::string& text);
    // "Share successful!", gone after a moment.
    void onShareFinished();
    // A delayed call of the view, cancelled by removeHUD and by the end of the session.
    void afterDelay(double seconds, void (DecibelCameraView::*operation)());
    static CameraAccessRequest& cameraAccessRequest();
    // The stored flash mode, a setting outside 0 to 2 reading as 0 (automatic).
    static int storedFlashMode();

    // --- the parts ---
    CameraReadoutPages mPages;
    CameraSettingsSlide mSlide;
    std::shared_ptr<CameraPlaceFeed> mPlace;
    std::shared_ptr<CameraStillFlow> mStill;
    std::shared_ptr<CameraShareSheet> mShare;

    // --- the screen's own views ---
    std::shared_ptr<ui::Label> mPermissionNotificationLabel;
    std::shared_ptr<ui::ImageView> mTitleView;
    std::shared_ptr<ui::View> mHeaderView;
    std::shared_ptr<ui::View> mFooterView;
    std::shared_ptr<ui::ImageView> mGaugeView;
    std::shared_ptr<ui::ImageView> mHandView;
    std::shared_ptr<ui::Button> mCaptureButton;
    std::shared_ptr<ui::Button> mFlashButton;
    std::shared_ptr<ui::Button> mSwitchButton;
    std::shared_ptr<ui::Button> mGalleryButton;
    std::shared_ptr<ui::Button> mBackToCaptureButton;
    std::shared_ptr<ui::Button> mFilterButton;
    std::shared_ptr<ui::Button> mBackButton;
    std::shared_ptr<ui::Button> mSettingsButton;
    std::shared_ptr<ui::ProgressOverlay> _hud;
    std::shared_ptr<ui::PanGestureRecognizer> mPanGesture;

    // --- state ---
    int mMode = CameraModeCapture;
    bool mStopUpdateDecibel = false;
    // The levels shown now, as the integers a still is stamped with.
    CameraReadouts mLive;
    std::shared_ptr<CaptureSessionManager> mCaptureSessionManager;
    std::shared_ptr<foundation::Timer> mUpdateTimer;
    // How much smaller than its artwork the capture button, the gauge and the needle are drawn, so
    // that they fit below the picture (1: at their size).
    double mInstrumentScale = 1;
    // Replies that come after endSession (camera access, camera results, delayed hides) find this
    // cleared.
    std::shared_ptr<int> mAlive;
    // Delayed calls of the view (the overlay's hide), cancelled all at once by removeHUD.
    std::vector<std::shared_ptr<foundation::Timer>> mDelayedCalls;
    foundation::ObserverToken mCaptureResultObserver;
};
