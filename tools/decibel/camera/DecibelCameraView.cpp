#include "tools/decibel/camera/DecibelCameraView.h"

#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/WeakCall.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Font.h"
#include "platform/media/CameraConfig.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelNotifications.h"
#include "tools/decibel/DecibelSettings.h"
#include "tools/decibel/DecibelStrings.h"
#include "tools/decibel/camera/CameraPlaceFeed.h"
#include "tools/decibel/camera/CameraShareSheet.h"
#include "tools/decibel/camera/CameraStillFlow.h"
#include "tools/decibel/camera/CaptureSessionManager.h"
#include "tools/decibel/camera/SonoshotPhotoEffects.h"

#include <algorithm>
#include <cmath>

using DecibelStrings::fill;
using DecibelStrings::tr;
using graphics::Color;
using graphics::Font;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

const Color kTitleColour = Color::rgb255(228, 98, 92);
const Color kBarColour = Color::rgb255(96, 82, 116);
constexpr int kFlashButtonTag = 123;
// A pan faster than this, in points a second, is a swipe (a page) or a flick (the panel shut).
constexpr double kSwipeVelocity = 300;
// The least room between the picture and the gauge's marks, in points.
constexpr double kGaugeClearance = 2;
constexpr double kSuccessNoticeTime = 1.5;
// bundle-images: sonoshot_icon_camera_flash_auto.png sonoshot_icon_camera_flash_on.png
// sonoshot_icon_camera_flash_off.png
const char* const kFlashIcons[] = {"sonoshot_icon_camera_flash_auto.png", "sonoshot_icon_camera_flash_on.png",
                                   "sonoshot_icon_camera_flash_off.png"};

int settingInt(const char* key) {
    return gSettings ? static_cast<int>((*gSettings)[key].intValue()) : 0;
}
void storeSetting(const char* key, int value) {
    if (gSettings)
        gSettings->set(key, foundation::Value(value));
}

void clickIfWanted() {
    // The sound setting decides; the output volume of a desktop is never muted for our purposes.
    if (interfaceSoundsWanted())
        playClickSound(1);
}

void moveTo(ui::View& view, double x, double y) {
    const Rect f = view.frame();
    view.setFrame(Rect(x, y, f.width(), f.height()));
}

// An action that reaches the part while the screen that owns it lives.
template <class Part, class Operation>
std::function<void()> onPart(const std::weak_ptr<DecibelCameraView>& screen,
                             const std::shared_ptr<Part>& part, Operation operation) {
    std::weak_ptr<Part> weakPart = part;
    return [screen, weakPart, operation] {
        auto p = weakPart.lock();
        if (screen.lock() && p)
            ((*p).*operation)();
    };
}

} // namespace

// --- building -----------------------------------------------------------------------------------------

DecibelCameraView::~DecibelCameraView() {
    if (mUpdateTimer)
        mUpdateTimer->invalidate();
    for (auto& timer : mDelayedCalls)
        timer->invalidate();
}

std::shared_ptr<DecibelCameraView> DecibelCameraView::self() {
    return std::static_pointer_cast<DecibelCameraView>(shared_from_this());
}

DecibelCameraView::CameraAccessRequest& DecibelCameraView::cameraAccessRequest() {
    static CameraAccessRequest request;
    return request;
}

void DecibelCameraView::setCameraAccessRequest(CameraAccessRequest request) {
    cameraAccessRequest() = std::move(request);
}

int DecibelCameraView::storedFlashMode() {
    const int mode = settingInt(kSettingDecibelCameraFlashMode);
    return mode >= 0 && mode <= 2 ? mode : 0;
}

void DecibelCameraView::initWithFrame(const Rect& frame) {
    BaseView::initWithFrame(frame);
    setBackgroundColor(Color::black());
    mAlive = std::make_shared<int>(0);
    initNotificationObservers();
    initFlows();

    mMode = CameraModeCapture;
    mStopUpdateDecibel = false;

    setupCaptureSession();
    initSubviews();
    initGestures();
    changeToCaptureMode();
    mPlace->start();

    // The answer may come on any thread and after the screen has ended: it is handed to the main
    // loop, where only a screen still in session acts on it.
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    std::weak_ptr<int> alive = mAlive;
    const CameraAccessRequest request =
        cameraAccessRequest() ? cameraAccessRequest() : CameraAccessRequest(media::requestCameraAccess);
    request([weakSelf, alive](bool granted) {
        foundation::RunLoop::main().post([weakSelf, alive, granted] {
            auto view = weakSelf.lock();
            if (!view || alive.expired())
                return;
            if (granted) {
                if (view->mCaptureSessionManager)
                    view->mCaptureSessionManager->startRunning();
            } else {
                view->showCameraPermissionNotification();
            }
        });
    });

    if (!DecibelCore::sharedInstance()->isMicrophoneAccessGranted())
        showMicrophonePermissionNotification();

    mUpdateTimer = foundation::Timer::scheduled(1.0, true, [weakSelf, alive] {
        auto view = weakSelf.lock();
        if (view && !alive.expired())
            view->updateDateTimeLabels();
    });
}

void DecibelCameraView::initNotificationObservers() {
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    std::weak_ptr<int> alive = mAlive;
    // The capture result comes from the camera's own thread: it is handled on the main loop.
    mCaptureResultObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        kImageCaptureResult, [weakSelf, alive](const foundation::Notification& n) {
            foundation::RunLoop::main().post([weakSelf, alive, n] {
                auto view = weakSelf.lock();
                if (view && !alive.expired())
                    view->captureImageFinished(&n);
            });
        });
}

void DecibelCameraView::initFlows() {
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    // Each hook does nothing once the screen is gone.
    auto with = [weakSelf](auto action) {
        return [weakSelf, action](auto&&... arguments) {
            if (auto view = weakSelf.lock())
                action(*view, arguments...);
        };
    };
    mSlide.attach(self());
    mPlace = CameraPlaceFeed::create(with([](DecibelCameraView& view) { view.updateDateTimeLabels(); }));

    CameraStillFlow::Screen still;
    still.view = [weakSelf]() -> std::shared_ptr<ui::View> { return weakSelf.lock(); };
    still.window = [weakSelf]() -> std::shared_ptr<ui::View> {
        auto view = weakSelf.lock();
        return view ? view->mPages.window() : nullptr;
    };
    still.captureButton = [weakSelf]() -> std::shared_ptr<ui::Button> {
        auto view = weakSelf.lock();
        return view ? view->mCaptureButton : nullptr;
    };
    still.camera = [weakSelf]() -> std::shared_ptr<CaptureSessionManager> {
        auto view = weakSelf.lock();
        return view ? view->mCaptureSessionManager : nullptr;
    };
    still.liveLevels = [weakSelf] {
        auto view = weakSelf.lock();
        return view ? view->mLive : CameraReadouts();
    };
    still.timeText = [weakSelf] {
        auto view = weakSelf.lock();
        return view ? view->mPages.timeText() : std::string();
    };
    still.dateText = [weakSelf] {
        auto view = weakSelf.lock();
        return view ? view->mPages.dateText() : std::string();
    };
    still.setFrozen = with([](DecibelCameraView& view, bool frozen) { view.mStopUpdateDecibel = frozen; });
    still.setHUDText = with([](DecibelCameraView& view, const std::string& text) {
        if (view._hud)
            view._hud->setLabelText(text);
    });
    still.hideHUD = with([](DecibelCameraView& view) { view.hideHUD(); });
    still.removeHUD = with([](DecibelCameraView& view) { view.removeHUD(); });
    still.showShareMode = with([](DecibelCameraView& view) { view.changeToShareMode(); });
    still.showCaptureMode = with([](DecibelCameraView& view) { view.changeToCaptureMode(); });
    mStill = CameraStillFlow::create(std::move(still));

    CameraShareSheet::Screen share;
    share.view = [weakSelf]() -> std::shared_ptr<BaseView> { return weakSelf.lock(); };
    share.page = [weakSelf] {
        auto view = weakSelf.lock();
        return view ? view->mPages.currentPage() : 0;
    };
    share.stamp = [weakSelf] {
        auto view = weakSelf.lock();
        return view && view->mStill ? view->mStill->stamp() : SonoshotStamp();
    };
    share.photo = [weakSelf] {
        auto view = weakSelf.lock();
        return view && view->mStill ? view->mStill->shownPhoto() : graphics::Image();
    };
    share.placeShown = [weakSelf] {
        auto view = weakSelf.lock();
        return view ? view->mPages.placeText() : std::nullopt;
    };
    share.placeName = [weakSelf] {
        auto view = weakSelf.lock();
        return view ? view->locationName() : std::nullopt;
    };
    share.showHUD = with([](DecibelCameraView& view) { view.showHUD(); });
    share.hideHUD = with([](DecibelCameraView& view) { view.hideHUD(); });
    share.removeHUD = with([](DecibelCameraView& view) { view.removeHUD(); });
    share.showWaiting =
        with([](DecibelCameraView& view, const std::string& text) { view.showWaiting(text); });
    share.shareFinished = with([](DecibelCameraView& view) { view.onShareFinished(); });
    mShare = CameraShareSheet::create(std::move(share));
}

void DecibelCameraView::drawRect(graphics::Context&, const Rect&) {
    // Black, with the picture over it: not the tools' background.
}

void DecibelCameraView::setupCaptureSession() {
    mCaptureSessionManager = CaptureSessionManager::create();
    // Told at a later turn, once the screen is built, and only to a screen still in session.
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    std::weak_ptr<int> alive = mAlive;
    mCaptureSessionManager->setFailureHandler([weakSelf, alive](const std::string& reason) {
        foundation::RunLoop::main().post([weakSelf, alive, reason] {
            auto view = weakSelf.lock();
            if (view && !alive.expired())
                view->showCameraFailureNotification(reason);
        });
    });
    // A stored choice of a camera the machine does not have falls back to the one it has; the choice
    // itself stays, for the day that camera is there.
    bool front = settingInt(kSettingDecibelCameraType) == 1;
    if (!mCaptureSessionManager->hasCameraFacing(front) && mCaptureSessionManager->hasCameraFacing(!front))
        front = !front;
    mCaptureSessionManager->addVideoInputFrontCamera(front);
    mCaptureSessionManager->addStillImageOutput();
    mCaptureSessionManager->setFlashMode(storedFlashMode());
    mCaptureSessionManager->addVideoPreviewLayer();
    if (auto preview = mCaptureSessionManager->previewLayer()) {
        preview->setFrame(bounds());
        insertSubviewAtIndex(preview, 0);
    }
}

// bundle-images: sonoshot_icon_back.png sonoshot_icon_menu.png sonoshot_icon_gallery.png
// bundle-images: sonoshot_icon_close.png sonoshot_icon_filter.png sonoshot_icon_camera_switch.png
graphics::Image DecibelCameraView::captureIcon(const char* name) const {
    graphics::Image icon = CS_Extensions::loadImageWithName(name);
    if (mInstrumentScale < 1)
        icon = CS_Extensions::imageByScalingToSize(
            icon, {icon.size().width * mInstrumentScale, icon.size().height * mInstrumentScale});
    return icon;
}

std::shared_ptr<ui::Button> DecibelCameraView::makeIconButton(const std::string& imageName,
                                                              std::function<void()> action) {
    const graphics::Image image = CS_Extensions::loadImageWithName(imageName);
    const Size s = image.size();
    auto button = ui::View::create<ui::Button>(Rect(0, 0, 2 * s.width, 2 * s.height));
    button->setImage(ui::ResizableImage(image));
    button->addTarget(ui::ControlEventTouchUpInside,
                      [action = std::move(action)](ui::Control&) { action(); });
    return button;
}
void DecibelCameraView::initSubviews() {
    const double W = bounds().width(), H = bounds().height();
    const double P = W;
    const double T = dimensInt("SONOSHOT_TITLE_VIEW_HEIGHT");
    const double Hh = dimensInt("SONOSHOT_HEADER_VIEW_HEIGHT");
    const double F = dimensInt("SONOSHOT_FOOTER_VIEW_HEIGHT");
    const double M = dimensFloat("SONOSHOT_INFO_VIEW_MARGIN");
    const double a = (H - P - T - Hh - F) / 2;

    // 1. Title strip.
    mTitleView = ui::ImageView::createWithImage(
        ui::ResizableImage(CS_Extensions::loadImageWithName("sonoshot_title_text.png")));
    mTitleView->setFrame(Rect(0, 0, W, T));
    mTitleView->setContentMode(ui::ContentMode::Center);
    mTitleView->setBackgroundColor(kTitleColour);
    addSubview(mTitleView);

    // 2. Header bar and 3. its buttons.
    mHeaderView = ui::View::create(Rect(0, T, W, Hh + a));
    mHeaderView->setBackgroundColor(kBarColour);
    addSubview(mHeaderView);
    const double headerMid = (Hh + a) / 2;
    mBackButton =
        makeIconButton("sonoshot_icon_back.png", weakCall(self(), &DecibelCameraView::backToDecibel));
    {
        const Rect f = mBackButton->frame();
        // The image's left edge at M: the button is twice the image, so it starts a quarter further left.
        moveTo(*mBackButton, M - f.width() / 4, headerMid - f.height() / 2);
    }
    mHeaderView->addSubview(mBackButton);
    mSettingsButton =
        makeIconButton("sonoshot_icon_menu.png", weakCall(self(), &DecibelCameraView::onSettings));
    {
        const Rect f = mSettingsButton->frame();
        moveTo(*mSettingsButton, W - M - f.width() * 3 / 4, headerMid - f.height() / 2);
    }
    mHeaderView->addSubview(mSettingsButton);

    // 4. Footer bar.
    const double footerHeight = F + a;
    mFooterView = ui::View::create(Rect(0, H - footerHeight, W, footerHeight));
    mFooterView->setBackgroundColor(kBarColour);
    addSubview(mFooterView);

    // 5. The capture button rests on the bottom edge when it is taller than the footer. With the gauge
    // above it and the needle turning about its centre it is one instrument, which is drawn smaller
    // (by k) where the footer is too short to hold it whole (the small phone, the Plus, the iPad), so
    // that the scale keeps clear of the picture.
    graphics::Image capture = CS_Extensions::loadImageWithName("sonoshot_button_capture.png");
    const graphics::Image gauge = CS_Extensions::loadImageWithName("sonoshot_gauge.png");
    Size cs{capture.size().width, capture.size().height / 2};
    // The relations of the button to the footer are those of its artwork.
    const bool risesOverFooter = cs.height > F, gaugeOnButton = !(cs.height < F);
    const double artworkScale = gauge.size().height / CameraReadouts::kGaugeHeight;
    double k = risesOverFooter
                   ? std::min(1.0, (footerHeight - kGaugeClearance) /
                                       (cs.height / 2 + CameraReadouts::kGaugeReach * artworkScale))
                   : 1.0;
    if (k < 1) {
        // On whole points, even ones, so that the button's halves meet without a seam and it stays
        // centred; the gauge and the needle follow its scale.
        const double side = std::max(2.0, 2 * std::floor(cs.height * k / 2));
        k = side / cs.height;
        capture = CS_Extensions::imageByScalingToSize(capture, {side * cs.width / cs.height, 2 * side});
        cs = {capture.size().width, capture.size().height / 2};
    }
    mInstrumentScale = k;
    const double captureTop =
        risesOverFooter ? H - cs.height : mFooterView->frame().y() + (footerHeight - cs.height) / 2;
    mCaptureButton = ui::View::create<ui::Button>(Rect((W - cs.width) / 2, captureTop, cs.width, cs.height));
    Extensions::setBackgroundImage(*mCaptureButton, capture);
    mCaptureButton->setImage(ui::ResizableImage(captureIcon("sonoshot_icon_camera.png")));
    mCaptureButton->addTarget(ui::ControlEventTouchUpInside,
                              weakCall(self(), &DecibelCameraView::captureImage));
    addSubview(mCaptureButton);
    const Rect cf = mCaptureButton->frame();

    // 6. Footer buttons, centred on the footer's middle.
    const double footerMid = footerHeight / 2;
    auto centreAt = [&](ui::Button& button, double x) {
        const Rect f = button.frame();
        moveTo(button, x - f.width() / 2, footerMid - f.height() / 2);
    };
    mGalleryButton =
        makeIconButton("sonoshot_icon_gallery.png", onPart(self(), mStill, &CameraStillFlow::openGallery));
    centreAt(*mGalleryButton, cf.x() / 2);
    mFooterView->addSubview(mGalleryButton);
    mBackToCaptureButton =
        makeIconButton("sonoshot_icon_close.png", weakCall(self(), &DecibelCameraView::changeToCaptureMode));
    centreAt(*mBackToCaptureButton, cf.x() / 2);
    mFooterView->addSubview(mBackToCaptureButton);
    mFilterButton =
        makeIconButton("sonoshot_icon_filter.png", weakCall(self(), &DecibelCameraView::openFilter));
    centreAt(*mFilterButton, (cf.maxX() + W) / 2);
    mFooterView->addSubview(mFilterButton);
    mFlashButton =
        makeIconButton(kFlashIcons[storedFlashMode()], weakCall(self(), &DecibelCameraView::changeFlashMode));
    mFlashButton->setTag(kFlashButtonTag);
    mSwitchButton = makeIconButton("sonoshot_icon_camera_switch.png",
                                   weakCall(self(), &DecibelCameraView::switchCameraType));
    // Three equal gaps in the space right of the capture button (as wide as the space at its left).
    const double g = (cf.x() - mFlashButton->frame().width() - mSwitchButton->frame().width()) / 3;
    moveTo(*mFlashButton, cf.maxX() + g, footerMid - mFlashButton->frame().height() / 2);
    moveTo(*mSwitchButton, mFlashButton->frame().maxX() + g, footerMid - mSwitchButton->frame().height() / 2);
    mFooterView->addSubview(mFlashButton);
    mFooterView->addSubview(mSwitchButton);

    // 7. The square window with the read-out pages, the page control above it.
    mPages.build(*this, mHeaderView->frame().maxY());
    updateDateTimeLabels();

    // 8. Gauge, above the footer or directly on a capture button that rises over it.
    mGaugeView = ui::ImageView::createWithImage(ui::ResizableImage(gauge));
    mGaugeView->setAlpha(0.5);
    {
        const Size gs{gauge.size().width * k, gauge.size().height * k};
        const double top = gaugeOnButton ? cf.y() - gs.height : mFooterView->frame().y() - gs.height - 5;
        mGaugeView->setFrame(Rect(W / 2 - gs.width / 2, top, gs.width, gs.height));
    }
    addSubview(mGaugeView);

    // 9. Needle, turning about its bottom centre at the capture button's centre.
    const graphics::Image needle = CS_Extensions::loadImageWithName("sonoshot_needle.png");
    mHandView = ui::ImageView::createWithImage(ui::ResizableImage(needle));
    mHandView->setBounds(Rect(0, 0, needle.size().width * k, needle.size().height * k));
    mHandView->setAnchorPoint(Point{0.5, 1.0});
    mHandView->setCenter(Point{cf.midX(), cf.midY()});
    addSubview(mHandView);
    bringSubviewToFront(mCaptureButton.get());

    updateFlashButtonState();
}

void DecibelCameraView::initGestures() {
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    mPanGesture = ui::PanGestureRecognizer::create([weakSelf](ui::GestureRecognizer& recognizer) {
        if (auto view = weakSelf.lock())
            view->panning(recognizer);
    });
    addGestureRecognizer(mPanGesture);
}

void DecibelCameraView::endSession() {
    if (mUpdateTimer) {
        mUpdateTimer->invalidate();
        mUpdateTimer.reset();
    }
    if (mCaptureSessionManager)
        mCaptureSessionManager->stopRunning();
    if (mPlace)
        mPlace->stop();
    // Whatever is still on its way (camera access, place names, stills, delayed hides) now finds no
    // session.
    mAlive.reset();
    if (mStill)
        mStill->end();
    for (auto& timer : mDelayedCalls)
        timer->invalidate();
    mDelayedCalls.clear();
}

// --- controls and modes ---------------------------------------------------------------------------------

void DecibelCameraView::backToDecibel() {
    foundation::NotificationCenter::defaultCenter().post(kNotifyCloseSonoshot);
}

void DecibelCameraView::captureImage() {
    if (mMode == CameraModeShare) {
        mShare->openShareView();
        return;
    }
    captureStates();
    showHUD();
    if (mCaptureSessionManager)
        mCaptureSessionManager->captureStillImage();
}

void DecibelCameraView::changeToCaptureMode() {
    mMode = CameraModeCapture;
    for (auto* view :
         {static_cast<ui::View*>(mGalleryButton.get()), static_cast<ui::View*>(mFlashButton.get()),
          static_cast<ui::View*>(mGaugeView.get()), static_cast<ui::View*>(mHandView.get())})
        if (view)
            view->setHidden(false);
    // With one camera there is nothing to switch to.
    if (mSwitchButton)
        mSwitchButton->setHidden(!canSwitchCameras());
    if (mBackToCaptureButton)
        mBackToCaptureButton->setHidden(true);
    if (mFilterButton)
        mFilterButton->setHidden(true);
    if (mStill)
        mStill->clear();
    if (mCaptureButton)
        mCaptureButton->setImage(ui::ResizableImage(captureIcon("sonoshot_icon_camera.png")));
    mStopUpdateDecibel = false;
}

void DecibelCameraView::changeToShareMode() {
    mMode = CameraModeShare;
    for (auto* view :
         {static_cast<ui::View*>(mGalleryButton.get()), static_cast<ui::View*>(mFlashButton.get()),
          static_cast<ui::View*>(mSwitchButton.get()), static_cast<ui::View*>(mGaugeView.get()),
          static_cast<ui::View*>(mHandView.get())})
        if (view)
            view->setHidden(true);
    mBackToCaptureButton->setHidden(false);
    mFilterButton->setHidden(!photoEffectsAvailable());
    mCaptureButton->setImage(ui::ResizableImage(captureIcon("sonoshot_icon_share.png")));
    mCaptureButton->setEnabled(true);
}

bool DecibelCameraView::photoEffectsAvailable() {
    return hasPhotoEffect("CIPhotoEffectProcess");
}

void DecibelCameraView::changeFlashMode() {
    clickIfWanted();
    const int mode = storedFlashMode();
    const int next = mode < 2 ? mode + 1 : 0;
    storeSetting(kSettingDecibelCameraFlashMode, next);
    if (mCaptureSessionManager)
        mCaptureSessionManager->setFlashMode(next);
    updateFlashButtonState();
}

void DecibelCameraView::updateFlashButtonState() {
    if (mFlashButton)
        mFlashButton->setImage(
            ui::ResizableImage(CS_Extensions::loadImageWithName(kFlashIcons[storedFlashMode()])));
}

bool DecibelCameraView::canSwitchCameras() const {
    return mCaptureSessionManager && mCaptureSessionManager->hasCameraFacing(true) &&
           mCaptureSessionManager->hasCameraFacing(false);
}

void DecibelCameraView::switchCameraType() {
    if (!canSwitchCameras())
        return;
    clickIfWanted();
    const int type = settingInt(kSettingDecibelCameraType) == 0 ? 1 : 0;
    storeSetting(kSettingDecibelCameraType, type);
    if (mCaptureSessionManager)
        mCaptureSessionManager->switchCameraType(type == 1);
}

void DecibelCameraView::onSettings() {
    mSlide.onSettings();
}

void DecibelCameraView::showNotice(const std::string& text) {
    // The first notice stays; a second refusal has nothing more to say.
    if (mPermissionNotificationLabel)
        return;
    const double W = bounds().width();
    const double headerBottom = mHeaderView->frame().maxY();
    auto label = ui::View::create<ui::Label>(
        Rect(5, headerBottom + 5, W - 10, mGaugeView->frame().y() - headerBottom - 10));
    label->setText(text);
    label->setTextColor(Color::white());
    label->setBackgroundColor(std::nullopt);
    label->setFont(Font("iCielSimplifica", gIsIpad ? 30 : 18));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setTextAlignment(graphics::TextAlignment::Center);
    label->setNumberOfLines(10);
    addSubview(label);
    mPermissionNotificationLabel = label;
    if (auto preview = mCaptureSessionManager ? mCaptureSessionManager->previewLayer() : nullptr)
        preview->setHidden(true);
    mPages.setHidden(true);
    for (auto* button : {mGalleryButton.get(), mFlashButton.get(), mSwitchButton.get(), mCaptureButton.get()})
        button->setEnabled(false);
}

void DecibelCameraView::showCameraPermissionNotification() {
    showNotice(DecibelStrings::permissionNotice("Camera"));
}
void DecibelCameraView::showMicrophonePermissionNotification() {
    showNotice(DecibelStrings::permissionNotice("Microphone"));
}

void DecibelCameraView::showCameraFailureNotification(const std::string& reason) {
    showNotice(fill("%@\n%@", {tr("The camera's picture cannot be shown."), reason}));
}

// --- progress overlay
// ---------------------------------------------------------------------------------------

void DecibelCameraView::showHUD() {
    _hud = ui::ProgressOverlay::showOn(shared_from_this(), true);
    _hud->setLabelText(tr("Waiting..."));
}

void DecibelCameraView::hideHUD() {
    if (_hud)
        _hud->setLabelText(tr("Done"));
    afterDelay(0.25, &DecibelCameraView::removeHUD);
}

void DecibelCameraView::afterDelay(double seconds, void (DecibelCameraView::*operation)()) {
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    std::weak_ptr<int> alive = mAlive;
    mDelayedCalls.push_back(foundation::RunLoop::main().callAfter(seconds, [weakSelf, alive, operation] {
        auto view = weakSelf.lock();
        if (view && !alive.expired())
            ((*view).*operation)();
    }));
}

void DecibelCameraView::removeHUD() {
    for (auto& timer : mDelayedCalls)
        timer->invalidate();
    mDelayedCalls.clear();
    ui::ProgressOverlay::hideAllOn(shared_from_this(), true);
    _hud.reset();
}

void DecibelCameraView::showWaiting(const std::string& text) {
    _hud = ui::ProgressOverlay::showOn(shared_from_this(), true);
    _hud->setLabelText(text);
}

void DecibelCameraView::onShareFinished() {
    _hud = ui::ProgressOverlay::showOn(shared_from_this(), true);
    _hud->setMode(ui::ProgressOverlay::Mode::CustomView);
    _hud->setCustomView(ui::View::create({0, 0, 1, 1}));
    _hud->setLabelText(tr("Share successful!"));
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    mDelayedCalls.push_back(foundation::Timer::scheduled(kSuccessNoticeTime, false, [weakSelf] {
        if (auto view = weakSelf.lock())
            view->removeHUD();
    }));
}

// --- live read-outs, place and time
// ----------------------------------------------------------------------------

void DecibelCameraView::updateWithCurrentValue(float current, float average, float peak, float max) {
    if (mStopUpdateDecibel)
        return;
    mLive = CameraReadouts::fromLevels(current, average, peak, max);
    mPages.showLevels(mLive);
    decibelMeterAnalog(current);
}

void DecibelCameraView::decibelMeterAnalog(double value) {
    if (!mHandView)
        return;
    const double interval = gSettings ? (*gSettings)[kSettingDecibelSensitivity].doubleValue() : 0.1;
    const double angle = CameraReadouts::needleAngle(value);
    ui::Animation::animate(
        0.9 * interval, [&] { mHandView->setTransform(graphics::AffineTransform::rotation(angle)); }, {},
        ui::AnimationCurve::Linear, true);
}

void DecibelCameraView::updateDateTimeLabels() {
    if (mStopUpdateDecibel)
        return;
    mPages.showTime(locationName(), foundation::RunLoop::main().clock().wallTime());
}

const std::optional<std::string>& DecibelCameraView::locationName() const {
    static const std::optional<std::string> none;
    return mPlace ? mPlace->placeName() : none;
}

// --- the still
// ---------------------------------------------------------------------------------------------------

void DecibelCameraView::captureStates() {
    mStill->captureStates();
}

void DecibelCameraView::captureImageFinished(const foundation::Notification* notification) {
    // A still that lands after the screen has ended reaches nothing.
    if (mAlive)
        mStill->captureImageFinished(notification);
}

void DecibelCameraView::openFilter() {
    mStill->openFilter();
}

void DecibelCameraView::applyFilter(ui::Control& button) {
    mStill->applyFilter(button);
}

void DecibelCameraView::imagePickedFromGallery(const graphics::Image& image) {
    mStill->imagePickedFromGallery(image);
}

const graphics::Image& DecibelCameraView::composedImage() const {
    static const graphics::Image none;
    return mShare ? mShare->composedImage() : none;
}

// --- page swipes and the slide
// -------------------------------------------------------------------------------------

void DecibelCameraView::panning(ui::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!pan)
        return;
    // Measured in the superview: the screen itself moves under the finger while it slides.
    const ui::View* space = superview() ? superview().get() : this;
    const double t = pan->translationInView(space).x;
    const double v = pan->velocityInView(space).x;
    const auto state = recognizer.state();

    if (mSlide.isOpen()) {
        if (state == ui::GestureState::Changed)
            mSlide.panMoved(t);
        else if (state == ui::GestureState::Ended || state == ui::GestureState::Cancelled)
            mSlide.panEnded(t, v > kSwipeVelocity);
        return;
    }

    if (state == ui::GestureState::Began) {
        // A finger that came down on the share sheet's targets scrolls their row: the page behind the
        // sheet stays, for the whole gesture.
        mPages.swipeBegan(mShare->beganOnShareSheet(*pan));
    } else if (state == ui::GestureState::Changed) {
        if (v > kSwipeVelocity)
            mPages.swipeFast(-1);
        else if (v < -kSwipeVelocity)
            mPages.swipeFast(1);
    }
}
