/*
 * Runs the sound-level camera screen: a live camera preview behind a square window of three
 * swipeable read-out pages, header and footer bars of buttons, a gauge with a needle turning about
 * the capture button, and a settings panel that the screen slides aside to reveal. initWithFrame
 * builds everything in order (session, subviews, gestures, capture mode, location) and starts a
 * one-second clock. Every asynchronous answer (camera access, capture results, camera failures,
 * place names, timers, delayed calls) holds a weak pointer to the view plus a weak copy of mAlive,
 * and acts only while both still exist; endSession resets mAlive. The screen switches between a
 * capture mode and a share mode, which show different footer buttons. Flash mode and camera choice
 * persist in gSettings.
 */
#include "tools/decibel/camera/DecibelCameraView.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"
#include "platform/media/CameraConfig.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ScrollView.h"
#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/CommonFunctions.h"
#include "common/Dimens.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SocialShareView.h"
#include "common/SoundEffects.h"
#include "common/UICustomPageControl.h"
#include "common/WeakCall.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelNotifications.h"
#include "tools/decibel/DecibelSettings.h"
#include "tools/decibel/DecibelStrings.h"
#include "tools/decibel/camera/CameraReadouts.h"
#include "tools/decibel/camera/CaptureSessionManager.h"
#include "tools/decibel/camera/SonoshotPhotoEffects.h"
#include "tools/decibel/camera/SonoshotSettingsView.h"

#include <algorithm>
#include <cmath>

using DecibelStrings::fill;
using DecibelStrings::tr;
using graphics::Color;
using graphics::Font;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

// Static, so every instance shares it. It is set at each pan's Began and then again once a page
// change claims the gesture, so that one swipe moves at most one page.
bool DecibelCameraView::sPageSwipeHandled = false;

namespace {

const Color kTitleColour = Color::rgb255(228, 98, 92);
const Color kBarColour = Color::rgb255(96, 82, 116);
// Set on the flash button as its tag; nothing else in this file reads it.
constexpr int kFlashButtonTag = 123;
// Seconds taken by the settings panel to open or close at normal speed.
constexpr double kSlideDuration = 0.35;
// Horizontal speed, in points per second, that a pan must exceed to count as a flick.
constexpr double kSwipeVelocity = 300;
// Given to Animation::begin only for a closing slide; transitionDidStop compares the name with it,
// so only a closing slide removes the panel.
constexpr const char* kCloseSettingsAnimation = "closeSettings";
// The least room between the picture and the gauge's marks, in points.
constexpr double kGaugeClearance = 2;
// bundle-images: sonoshot_icon_camera_flash_auto.png sonoshot_icon_camera_flash_on.png sonoshot_icon_camera_flash_off.png
const char* const kFlashIcons[] = {"sonoshot_icon_camera_flash_auto.png", "sonoshot_icon_camera_flash_on.png",
                                   "sonoshot_icon_camera_flash_off.png"};

// Reads 0 when there is no store, so the camera choice reads as not-front and the flash mode reads
// as 0.
int settingInt(const char* key) { return gSettings ? static_cast<int>((*gSettings)[key].intValue()) : 0; }
// Does nothing when there is no store.
void storeSetting(const char* key, int value) {
    if (gSettings)
        gSettings->set(key, foundation::Value(value));
}

void clickIfWanted() {
    // The sound setting decides; the output volume of a desktop is never muted for our purposes.
    if (interfaceSoundsWanted())
        playClickSound(1);
}

// Creates a white label on a clear background, sized to its first text. Later layout reads these
// frames, so the size must be right before any placement.
std::shared_ptr<ui::Label> makeLabel(const Font& font, const std::string& text) {
    auto label = ui::View::create<ui::Label>();
    label->setFont(font);
    label->setTextColor(Color::white());
    label->setBackgroundColor(std::nullopt);
    label->setText(text);
    label->sizeToFit();
    return label;
}

// Changes the text and resizes the label to it. Callers place the label again afterwards, because
// its width changes with the text.
void fit(ui::Label& label, const std::string& text) {
    label.setText(text);
    label.sizeToFit();
}

// Changes only the origin; the size stays as it was.
void moveTo(ui::View& view, double x, double y) {
    const Rect f = view.frame();
    view.setFrame(Rect(x, y, f.width(), f.height()));
}

// The text's baseline in its superview: the label's bottom plus its font's (negative) descender.
double baseline(const ui::Label& label) { return label.frame().maxY() + label.font().descender(); }

} // namespace

// --- building -----------------------------------------------------------------------------------------

DecibelCameraView::~DecibelCameraView() {
    // Stops the clock and any pending delayed calls. If endSession already ran, the timer is null
    // and the list is empty, so this does nothing.
    if (mUpdateTimer)
        mUpdateTimer->invalidate();
    for (auto& timer : mDelayedCalls)
        timer->invalidate();
}

std::shared_ptr<DecibelCameraView> DecibelCameraView::self() {
    // shared_from_this needs an existing shared owner, so the view must be owned by a shared_ptr
    // before initWithFrame runs.
    return std::static_pointer_cast<DecibelCameraView>(shared_from_this());
}

DecibelCameraView::CameraAccessRequest& DecibelCameraView::cameraAccessRequest() {
    // A function-local static shared by every screen. It starts empty, and while empty,
    // initWithFrame falls back to media::requestCameraAccess.
    static CameraAccessRequest request;
    return request;
}

void DecibelCameraView::setCameraAccessRequest(CameraAccessRequest request) {
    // Replaces the request for every screen built after this call.
    cameraAccessRequest() = std::move(request);
}

int DecibelCameraView::storedFlashMode() {
    const int mode = settingInt(kSettingDecibelCameraFlashMode);
    // Keeps the value within 0–2, so it can index kFlashIcons safely: a stored 5 or -1 gives 0.
    return mode >= 0 && mode <= 2 ? mode : 0;
}

void DecibelCameraView::initWithFrame(const Rect& frame) {
    BaseView::initWithFrame(frame);
    setBackgroundColor(Color::black());
    // The session token. Closures keep only weak copies, and resetting it in endSession makes all
    // of them skip their work even while the view object lives on.
    mAlive = std::make_shared<int>(0);
    initNotificationObservers();

    mMode = CameraModeCapture;
    mStopUpdateDecibel = false;
    mLocationName.reset();

    // Order matters here: initSubviews reads the capture manager's preview, changeToCaptureMode
    // touches the buttons that initSubviews makes and asks the manager about cameras, and
    // captureIcon needs the mInstrumentScale that initSubviews sets.
    setupCaptureSession();
    initSubviews();
    initGestures();
    changeToCaptureMode();
    initLocationManager();

    // The answer may come on any thread and after the screen has ended: it is handed to the main
    // loop, where only a screen still in session acts on it.
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    std::weak_ptr<int> alive = mAlive;
    // Uses the injected request if one was set, otherwise the platform's.
    const CameraAccessRequest request = cameraAccessRequest() ? cameraAccessRequest() : CameraAccessRequest(media::requestCameraAccess);
    {
        request([weakSelf, alive](bool granted) {
            foundation::RunLoop::main().post([weakSelf, alive, granted] {
                auto view = weakSelf.lock();
                // Skips the answer if the view is gone or endSession has already run.
                if (!view || alive.expired())
                    return;
                if (granted) {
                    if (view->mCaptureSessionManager)
                        view->mCaptureSessionManager->startRunning();
                } else {
                    // A refusal replaces the picture with a notice and disables the camera
                    // buttons.
                    view->showCameraPermissionNotification();
                }
            });
        });
    }

    // Microphone access is checked once, at construction. A refusal uses the same notice mechanism
    // as the camera, so only the first refusal is shown.
    if (!DecibelCore::sharedInstance()->isMicrophoneAccessGranted())
        showMicrophonePermissionNotification();

    // A repeating one-second timer that refreshes the clock labels; endSession invalidates it.
    mUpdateTimer = foundation::Timer::scheduled(1.0, true, [weakSelf, alive] {
        auto view = weakSelf.lock();
        if (view && !alive.expired())
            view->updateDateTimeLabels();
    });
}

void DecibelCameraView::initNotificationObservers() {
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    std::weak_ptr<int> alive = mAlive;
    // The capture result comes from the camera's own thread: it is handled on the main loop.
    mCaptureResultObserver = center.addObserver(kImageCaptureResult, [weakSelf, alive](const foundation::Notification& n) {
        foundation::RunLoop::main().post([weakSelf, alive, n] {
            auto view = weakSelf.lock();
            if (view && !alive.expired())
                view->captureImageFinished(&n);
        });
    });
    // Holds only the weak view, with no session check: it still acts after endSession for as long
    // as the view exists.
    mShareSelectionObserver = center.addObserver(kNotifySocialShareSelection, [weakSelf](const foundation::Notification& n) {
        if (auto view = weakSelf.lock())
            view->onShareSelection(&n);
    });
    // Closes the share sheet whenever the close notification arrives, again with only the view's
    // lifetime checked.
    mCloseShareObserver = center.addObserver(kNotifyCloseSocialShareView, [weakSelf](const foundation::Notification&) {
        if (auto view = weakSelf.lock())
            view->closeShareView();
    });
}

void DecibelCameraView::drawRect(graphics::Context&, const Rect&) {
    // Black, with the picture over it: not the tools' background.
}

void DecibelCameraView::setupCaptureSession() {
    mCaptureSessionManager = CaptureSessionManager::create();
    // Told at a later turn, once the screen is built, and only to a screen still in session.
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    std::weak_ptr<int> alive = mAlive;
    // The failure reason is copied into the posted closure. The notice then appears on the main
    // loop, only while the session lasts.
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
    // Example: a stored front choice (1) on a machine with only a back camera gives front=false.
    // With no camera at all, the stored choice is kept.
    if (!mCaptureSessionManager->hasCameraFacing(front) && mCaptureSessionManager->hasCameraFacing(!front))
        front = !front;
    // Input, then still output, then flash mode, then preview: the flash mode is set only after an
    // output exists to receive it.
    mCaptureSessionManager->addVideoInputFrontCamera(front);
    mCaptureSessionManager->addStillImageOutput();
    mCaptureSessionManager->setFlashMode(storedFlashMode());
    mCaptureSessionManager->addVideoPreviewLayer();
    if (auto preview = mCaptureSessionManager->previewLayer()) {
        preview->setFrame(bounds());
        // Index 0 puts the preview beneath every other subview, which initSubviews adds
        // afterwards.
        insertSubviewAtIndex(preview, 0);
    }
}

// bundle-images: sonoshot_icon_back.png sonoshot_icon_menu.png sonoshot_icon_gallery.png
// bundle-images: sonoshot_icon_close.png sonoshot_icon_filter.png sonoshot_icon_camera_switch.png
graphics::Image DecibelCameraView::captureIcon(const char* name) const {
    graphics::Image icon = CS_Extensions::loadImageWithName(name);
    // Icons on the capture button shrink with the instrument: a 60×60 icon at k=0.8 becomes 48×48.
    // At k of 1 or more the icon stays as loaded.
    if (mInstrumentScale < 1)
        icon = CS_Extensions::imageByScalingToSize(
            icon, {icon.size().width * mInstrumentScale, icon.size().height * mInstrumentScale});
    return icon;
}

std::shared_ptr<ui::Button> DecibelCameraView::makeIconButton(const std::string& imageName,
                                                               void (DecibelCameraView::*action)()) {
    const graphics::Image image = CS_Extensions::loadImageWithName(imageName);
    const Size s = image.size();
    // The button is twice the image in each direction. The placement code in initSubviews relies
    // on this, reaching the image's edges through quarters of the button's width.
    auto button = ui::View::create<ui::Button>(Rect(0, 0, 2 * s.width, 2 * s.height));
    button->setImage(ui::ResizableImage(image));
    // weakCall keeps the button from holding the view alive.
    button->addTarget(ui::ControlEventTouchUpInside, weakCall(self(), action));
    return button;
}

void DecibelCameraView::initSubviews() {
    const double W = bounds().width(), H = bounds().height();
    // P is the square window's height, which equals the width.
    const double P = W;
    const double T = dimensInt("SONOSHOT_TITLE_VIEW_HEIGHT");
    const double Hh = dimensInt("SONOSHOT_HEADER_VIEW_HEIGHT");
    const double F = dimensInt("SONOSHOT_FOOTER_VIEW_HEIGHT");
    const double M = dimensFloat("SONOSHOT_INFO_VIEW_MARGIN");
    // Spare height, split evenly between header and footer. Example: H=568, W=320, T=20, Hh=44,
    // F=60 gives a=62, a header of 106 and a footer of 122. The pieces then stack exactly:
    // 20+106+320+122=568.
    const double a = (H - P - T - Hh - F) / 2;

    // 1. Title strip.
    mTitleView = ui::ImageView::createWithImage(ui::ResizableImage(CS_Extensions::loadImageWithName("sonoshot_title_text.png")));
    mTitleView->setFrame(Rect(0, 0, W, T));
    mTitleView->setContentMode(ui::ContentMode::Center);
    mTitleView->setBackgroundColor(kTitleColour);
    addSubview(mTitleView);

    // 2. Header bar and 3. its buttons.
    mHeaderView = ui::View::create(Rect(0, T, W, Hh + a));
    mHeaderView->setBackgroundColor(kBarColour);
    addSubview(mHeaderView);
    // In the header's own coordinates, since the buttons are its subviews.
    const double headerMid = (Hh + a) / 2;
    mBackButton = makeIconButton("sonoshot_icon_back.png", &DecibelCameraView::backToDecibel);
    {
        const Rect f = mBackButton->frame();
        // The image's left edge at M: the button is twice the image, so it starts a quarter further left.
        moveTo(*mBackButton, M - f.width() / 4, headerMid - f.height() / 2);
    }
    mHeaderView->addSubview(mBackButton);
    mSettingsButton = makeIconButton("sonoshot_icon_menu.png", &DecibelCameraView::onSettings);
    {
        const Rect f = mSettingsButton->frame();
        // Mirrors the back button: the image's right edge, three quarters along the button, ends
        // at W−M.
        moveTo(*mSettingsButton, W - M - f.width() * 3 / 4, headerMid - f.height() / 2);
    }
    mHeaderView->addSubview(mSettingsButton);

    // 4. Footer bar.
    const double footerHeight = F + a;
    // The footer's bottom lies on the view's bottom edge.
    mFooterView = ui::View::create(Rect(0, H - footerHeight, W, footerHeight));
    mFooterView->setBackgroundColor(kBarColour);
    addSubview(mFooterView);

    // 5. The capture button rests on the bottom edge when it is taller than the footer. With the gauge
    // above it and the needle turning about its centre it is one instrument, which is drawn smaller
    // (by k) where the footer is too short to hold it whole (the small phone, the Plus, the iPad), so
    // that the scale keeps clear of the picture.
    graphics::Image capture = CS_Extensions::loadImageWithName("sonoshot_button_capture.png");
    const graphics::Image gauge = CS_Extensions::loadImageWithName("sonoshot_gauge.png");
    // The button is the artwork's full width and half its height.
    Size cs{capture.size().width, capture.size().height / 2};
    // The relations of the button to the footer are those of its artwork.
    const bool risesOverFooter = cs.height > F, gaugeOnButton = !(cs.height < F);
    // Converts CameraReadouts' gauge measures into the artwork's units.
    const double artworkScale = gauge.size().height / CameraReadouts::kGaugeHeight;
    // Fits half the button plus the gauge's reach into the footer, less the clearance. Example:
    // footer 122, button 140, reach 60 gives 120/(70+60)≈0.923. A button that does not rise keeps
    // k=1.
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
    // Must be set before captureIcon is first called, two steps below.
    mInstrumentScale = k;
    const double captureTop =
        risesOverFooter ? H - cs.height : mFooterView->frame().y() + (footerHeight - cs.height) / 2;
    mCaptureButton = ui::View::create<ui::Button>(Rect((W - cs.width) / 2, captureTop, cs.width, cs.height));
    Extensions::setBackgroundImage(*mCaptureButton, capture);
    mCaptureButton->setImage(ui::ResizableImage(captureIcon("sonoshot_icon_camera.png")));
    mCaptureButton->addTarget(ui::ControlEventTouchUpInside, weakCall(self(), &DecibelCameraView::captureImage));
    addSubview(mCaptureButton);
    const Rect cf = mCaptureButton->frame();

    // 6. Footer buttons, centred on the footer's middle.
    const double footerMid = footerHeight / 2;
    // Centres a button vertically in footer coordinates, and horizontally on x.
    auto centreAt = [&](ui::Button& button, double x) {
        const Rect f = button.frame();
        moveTo(button, x - f.width() / 2, footerMid - f.height() / 2);
    };
    mGalleryButton = makeIconButton("sonoshot_icon_gallery.png", &DecibelCameraView::openGallery);
    // The gallery and close buttons share one spot at the middle of the space left of the capture
    // button; each mode shows only one of them.
    centreAt(*mGalleryButton, cf.x() / 2);
    mFooterView->addSubview(mGalleryButton);
    mBackToCaptureButton = makeIconButton("sonoshot_icon_close.png", &DecibelCameraView::changeToCaptureMode);
    centreAt(*mBackToCaptureButton, cf.x() / 2);
    mFooterView->addSubview(mBackToCaptureButton);
    mFilterButton = makeIconButton("sonoshot_icon_filter.png", &DecibelCameraView::openFilter);
    // The filter button is centred in the space right of the capture button. It shares that space
    // with the flash and switch buttons, and the modes never show both groups.
    centreAt(*mFilterButton, (cf.maxX() + W) / 2);
    mFooterView->addSubview(mFilterButton);
    mFlashButton = makeIconButton(kFlashIcons[storedFlashMode()], &DecibelCameraView::changeFlashMode);
    mFlashButton->setTag(kFlashButtonTag);
    mSwitchButton = makeIconButton("sonoshot_icon_camera_switch.png", &DecibelCameraView::switchCameraType);
    // Three equal gaps in the space right of the capture button (as wide as the space at its left).
    const double g = (cf.x() - mFlashButton->frame().width() - mSwitchButton->frame().width()) / 3;
    moveTo(*mFlashButton, cf.maxX() + g, footerMid - mFlashButton->frame().height() / 2);
    moveTo(*mSwitchButton, mFlashButton->frame().maxX() + g, footerMid - mSwitchButton->frame().height() / 2);
    mFooterView->addSubview(mFlashButton);
    mFooterView->addSubview(mSwitchButton);

    // 7. The square window: pages change only through the swipes.
    const double headerBottom = mHeaderView->frame().maxY();
    // Directly under the header, W×W. The content is three pages wide, and user scrolling is off,
    // so only goToPage changes the page.
    mScrollView = ui::View::create<ui::ScrollView>(Rect(0, headerBottom, W, W));
    mScrollView->setBackgroundColor(std::nullopt);
    mScrollView->setPagingEnabled(true);
    mScrollView->setScrollEnabled(false);
    mScrollView->setContentSize(Size{3 * W, W});
    addSubview(mScrollView);

    // 8. Page control, its bottom on the header's bottom edge.
    mPageCtrl = ui::View::create<UICustomPageControl>();
    mPageCtrl->setBackgroundColor(std::nullopt);
    mPageCtrl->setNumberOfPages(3);
    mPageCtrl->setCurrentPage(0);
    mPageCtrl->setDefersCurrentPageDisplay(false);
    mPageCtrl->sizeToFit();
    {
        const Rect f = mPageCtrl->frame();
        // Placed in the view's coordinates, over the header's lower edge.
        moveTo(*mPageCtrl, (W - f.width()) / 2, headerBottom - f.height());
    }
    addSubview(mPageCtrl);

    // 9. The read-out pages.
    buildInfoPages();

    // 10. Gauge, above the footer or directly on a capture button that rises over it.
    mGaugeView = ui::ImageView::createWithImage(ui::ResizableImage(gauge));
    mGaugeView->setAlpha(0.5);
    {
        const Size gs{gauge.size().width * k, gauge.size().height * k};
        // On a button that rises or matches F, the gauge's bottom meets the button's top;
        // otherwise it sits 5 points above the footer.
        const double top = gaugeOnButton ? cf.y() - gs.height : mFooterView->frame().y() - gs.height - 5;
        mGaugeView->setFrame(Rect(W / 2 - gs.width / 2, top, gs.width, gs.height));
    }
    addSubview(mGaugeView);

    // 11. Needle, turning about its bottom centre at the capture button's centre.
    const graphics::Image needle = CS_Extensions::loadImageWithName("sonoshot_needle.png");
    mHandView = ui::ImageView::createWithImage(ui::ResizableImage(needle));
    mHandView->setBounds(Rect(0, 0, needle.size().width * k, needle.size().height * k));
    mHandView->setAnchorPoint(Point{0.5, 1.0});
    // With the anchor at the bottom centre, the needle's foot rests on the button's centre and
    // turns about it.
    mHandView->setCenter(Point{cf.midX(), cf.midY()});
    addSubview(mHandView);
    // Keeps the button above the needle and gauge, so it stays visible and touchable.
    bringSubviewToFront(mCaptureButton.get());

    updateFlashButtonState();
}

void DecibelCameraView::buildInfoPages() {
    const double W = bounds().width();
    const double M = dimensFloat("SONOSHOT_INFO_VIEW_MARGIN");
    const Font bigFont("OstrichSans-Bold", dimensFloat("SONOSHOT_INFO_BIG_VALUE_FONT_SIZE"));
    const Font unitFont("OstrichSans-Medium", dimensFloat("SONOSHOT_INFO_UNIT_FONT_SIZE"));
    const Font rowFont("OstrichSans-Medium", dimensFloat("SONOSHOT_INFO_SMALL_VALUE_FONT_SIZE"));
    const Font timeFont("iCielSimplifica", dimensFloat("SONOSHOT_INFO_TIME_FONT_SIZE"));
    const Font dateFont("iCielSimplifica", dimensFloat("SONOSHOT_INFO_DATE_FONT_SIZE"));

    for (int i = 0; i < 3; ++i) {
        // Each panel is a page wide, at its page's offset in the scroll content. Its height starts
        // at 0 and is set once its labels are placed.
        auto panel = ui::View::create(Rect(i * W, 0, W, 0));
        panel->setBackgroundColor(Color::black(0.2));
        mScrollView->addSubview(panel);
        mInfoView[i] = panel;
        mBigValueLabel[i] = makeLabel(bigFont, "0");
        mUnitLabel[i] = makeLabel(unitFont, "dB");
        mTimeLabel[i] = makeLabel(timeFont, "");
        panel->addSubview(mBigValueLabel[i]);
        panel->addSubview(mUnitLabel[i]);
        panel->addSubview(mTimeLabel[i]);
        // Only pages 0 and 1 get a date label; mDateLabel[2] stays null.
        if (i < 2) {
            mDateLabel[i] = makeLabel(dateFont, "");
            panel->addSubview(mDateLabel[i]);
        }
        // Page 1 is the right-aligned style, including its date label.
        if (i == 1)
            for (auto* label : {mBigValueLabel[i].get(), mUnitLabel[i].get(), mTimeLabel[i].get(), mDateLabel[i].get()})
                label->setTextAlignment(graphics::TextAlignment::Right);
    }
    const char* rows[] = {"AVG: 0", "PEAK: 0", "MAX: 0"};
    // The AVG, PEAK and MAX rows exist only on page 0.
    for (int j = 0; j < 3; ++j) {
        mValueLabels[0][j] = makeLabel(rowFont, rows[j]);
        mInfoView[0]->addSubview(mValueLabels[0][j]);
    }
    // The time and date labels need a text to have a height: measure them with a sample.
    for (int i = 0; i < 3; ++i) {
        fit(*mTimeLabel[i], "8");
        if (mDateLabel[i])
            fit(*mDateLabel[i], "8");
    }

    // Page 0, the detailed style.
    auto& big0 = *mBigValueLabel[0];
    auto& unit0 = *mUnitLabel[0];
    moveTo(big0, M, M);
    moveTo(unit0, big0.frame().maxX(), big0.frame().y());
    // baseline(big0) already includes its top margin, so the rule sits one margin below the big
    // number's baseline.
    const double lineY = M + baseline(big0);
    auto line = ui::View::create(Rect(M, lineY, W - 2 * M, 1));
    line->setBackgroundColor(Color::white());
    mInfoView[0]->addSubview(line);
    const double h = mValueLabels[0][0]->frame().height(), d = rowFont.descender();
    // h+d is a row's height down to its baseline. The formula makes the third row's baseline fall
    // exactly M above the rule. Example: lineY=100, M=10, h=20, d=−4 gives I=16, rows at 10, 42
    // and 74, and baselines at 26, 58 and 90.
    mRowGap = (lineY - 2 * M - 3 * (h + d)) / 2;
    const double I = mRowGap;
    for (int j = 0; j < 3; ++j)
        moveTo(*mValueLabels[0][j], M + unit0.frame().maxX(), M + j * (I + h + d));
    moveTo(*mTimeLabel[0], M, line->frame().maxY() + I);
    // The date starts one gap below the time's baseline.
    moveTo(*mDateLabel[0], M, line->frame().maxY() + I + I + mTimeLabel[0]->frame().height() + timeFont.descender());
    // The panel ends one gap below the date's baseline.
    mInfoView[0]->setFrame(Rect(0, 0, W, I + baseline(*mDateLabel[0])));

    // Page 1, right-aligned; the number follows the unit on every update.
    auto& big1 = *mBigValueLabel[1];
    auto& unit1 = *mUnitLabel[1];
    moveTo(unit1, W - unit1.frame().width() - M, M);
    // A provisional x; updateWithCurrentValue puts the number just left of the unit.
    moveTo(big1, 0, M);
    placePageOneTimeLabels(1);
    mInfoView[1]->setFrame(Rect(W, 0, W, I + baseline(*mDateLabel[1])));

    // Page 2, compact.
    auto& big2 = *mBigValueLabel[2];
    moveTo(big2, M, M);
    moveTo(*mUnitLabel[2], big2.frame().maxX(), big2.frame().y());
    placePageTwoPlaceLabel();
    // Page 2 has no date, so its panel ends one gap below the big number's baseline.
    mInfoView[2]->setFrame(Rect(2 * W, 0, W, I + baseline(big2)));

    // Fills the clock labels at once, instead of leaving them empty for the first second.
    updateDateTimeLabels();
}

void DecibelCameraView::placePageOneTimeLabels(int page) {
    // Only page 1 needs this layout; any other page does nothing.
    if (page != 1)
        return;
    const double W = bounds().width();
    const double M = dimensFloat("SONOSHOT_INFO_VIEW_MARGIN");
    const double I = mRowGap;
    auto& time = *mTimeLabel[1];
    auto& date = *mDateLabel[1];
    const double timeY = I + baseline(*mBigValueLabel[1]);
    // Right-aligned at W−M, one gap below the big number's baseline. It is called again after each
    // text change, because the width moves the x.
    moveTo(time, W - time.frame().width() - M, timeY);
    moveTo(date, W - date.frame().width() - M, timeY + I + time.frame().height() + time.font().descender());
}

void DecibelCameraView::placePageTwoPlaceLabel() {
    const double W = bounds().width();
    const double M = dimensFloat("SONOSHOT_INFO_VIEW_MARGIN");
    auto& place = *mTimeLabel[2];
    const Rect f = place.frame();
    // Aligns the label's baseline with the big number's: the top is set so that the top plus the
    // height plus the descender equals that baseline.
    moveTo(place, W - f.width() - M, baseline(*mBigValueLabel[2]) - (f.height() + place.font().descender()));
}

void DecibelCameraView::initGestures() {
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    // One pan recognizer serves two jobs: dragging the settings panel while it is open, and the
    // page flicks otherwise.
    mPanGesture = ui::PanGestureRecognizer::create([weakSelf](ui::GestureRecognizer& recognizer) {
        if (auto view = weakSelf.lock())
            view->panning(recognizer);
    });
    addGestureRecognizer(mPanGesture);
}

void DecibelCameraView::endSession() {
    if (mUpdateTimer) {
        mUpdateTimer->invalidate();
        // Cleared too, so the destructor finds nothing left to invalidate.
        mUpdateTimer.reset();
    }
    if (mCaptureSessionManager)
        mCaptureSessionManager->stopRunning();
    if (mLocationManager)
        mLocationManager->stopUpdatingLocation();
    // Whatever is still on its way (camera access, place names, delayed hides) now finds no session.
    mAlive.reset();
    for (auto& timer : mDelayedCalls)
        timer->invalidate();
    mDelayedCalls.clear();
}

// --- controls and modes ---------------------------------------------------------------------------------

void DecibelCameraView::backToDecibel() {
    // Only announces the request; whoever observes the notification does the closing.
    foundation::NotificationCenter::defaultCenter().post(kNotifyCloseSonoshot);
}

void DecibelCameraView::captureImage() {
    // In share mode the capture button works as the share button.
    if (mMode == CameraModeShare) {
        openShareView();
        return;
    }
    captureStates();
    // The overlay shows while the camera works. The result comes back through the
    // kImageCaptureResult observer.
    showHUD();
    if (mCaptureSessionManager)
        mCaptureSessionManager->captureStillImage();
}

void DecibelCameraView::changeToCaptureMode() {
    mMode = CameraModeCapture;
    // Buttons are checked for null because this also runs early in initWithFrame.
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
    if (mPreviewView) {
        mPreviewView->removeFromSuperview();
        mPreviewView.reset();
    }
    if (mFilterPreview) {
        mFilterPreview->removeFromSuperview();
        mFilterPreview.reset();
    }
    if (mCaptureButton)
        mCaptureButton->setImage(ui::ResizableImage(captureIcon("sonoshot_icon_camera.png")));
    // Resumes both the live read-outs and the clock labels, which skip their updates while this
    // flag is set.
    mStopUpdateDecibel = false;
}

void DecibelCameraView::changeToShareMode() {
    mMode = CameraModeShare;
    // Hides every capture control, including the gauge and needle.
    for (auto* view : {static_cast<ui::View*>(mGalleryButton.get()), static_cast<ui::View*>(mFlashButton.get()),
                       static_cast<ui::View*>(mSwitchButton.get()), static_cast<ui::View*>(mGaugeView.get()),
                       static_cast<ui::View*>(mHandView.get())})
        if (view)
            view->setHidden(true);
    mBackToCaptureButton->setHidden(false);
    // The filter is offered only when the named effect exists.
    mFilterButton->setHidden(!photoEffectsAvailable());
    mCaptureButton->setImage(ui::ResizableImage(captureIcon("sonoshot_icon_share.png")));
    // Enabled here, so sharing works even if a notice had disabled the button.
    mCaptureButton->setEnabled(true);
}

bool DecibelCameraView::photoEffectsAvailable() { return hasPhotoEffect("CIPhotoEffectProcess"); }

void DecibelCameraView::changeFlashMode() {
    clickIfWanted();
    const int mode = storedFlashMode();
    // Cycles 0→1→2→0, then stores the mode, applies it to the session and updates the icon.
    const int next = mode < 2 ? mode + 1 : 0;
    storeSetting(kSettingDecibelCameraFlashMode, next);
    if (mCaptureSessionManager)
        mCaptureSessionManager->setFlashMode(next);
    updateFlashButtonState();
}

void DecibelCameraView::updateFlashButtonState() {
    // The icon follows the stored mode, not the session's.
    if (mFlashButton)
        mFlashButton->setImage(ui::ResizableImage(CS_Extensions::loadImageWithName(kFlashIcons[storedFlashMode()])));
}

bool DecibelCameraView::canSwitchCameras() const {
    // True only with a manager and cameras facing both ways.
    return mCaptureSessionManager && mCaptureSessionManager->hasCameraFacing(true) &&
           mCaptureSessionManager->hasCameraFacing(false);
}

void DecibelCameraView::switchCameraType() {
    if (!canSwitchCameras())
        return;
    clickIfWanted();
    // Any stored value other than 0 switches to 0, so a stored 1 goes to 0 and a 0 goes to 1.
    const int type = settingInt(kSettingDecibelCameraType) == 0 ? 1 : 0;
    storeSetting(kSettingDecibelCameraType, type);
    if (mCaptureSessionManager)
        mCaptureSessionManager->switchCameraType(type == 1);
}

void DecibelCameraView::showNotice(const std::string& text) {
    // The first notice stays; a second refusal has nothing more to say.
    if (mPermissionNotificationLabel)
        return;
    const double W = bounds().width();
    const double headerBottom = mHeaderView->frame().maxY();
    // Fills the space between the header and the gauge, inset by 5 points. This needs the subviews
    // to exist, since it reads their frames without checks.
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
    // Hides the picture, the pages and the page control, and disables the four camera buttons.
    // Nothing in this file undoes this.
    if (auto preview = mCaptureSessionManager ? mCaptureSessionManager->previewLayer() : nullptr)
        preview->setHidden(true);
    mScrollView->setHidden(true);
    mPageCtrl->setHidden(true);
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
    // The translated headline, then the reason on a second line.
    showNotice(fill("%@\n%@", {tr("The camera's picture cannot be shown."), reason}));
}

// --- progress overlay ---------------------------------------------------------------------------------------

void DecibelCameraView::showHUD() {
    // Kept in _hud so that hideHUD can change its text.
    _hud = ui::ProgressOverlay::showOn(shared_from_this(), true);
    _hud->setLabelText(tr("Waiting..."));
}

void DecibelCameraView::hideHUD() {
    if (_hud)
        _hud->setLabelText(tr("Done"));
    // Removal goes through afterDelay, so it is skipped once the session has ended.
    afterDelay(0.25, &DecibelCameraView::removeHUD);
}

void DecibelCameraView::afterDelay(double seconds, void (DecibelCameraView::*operation)()) {
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    std::weak_ptr<int> alive = mAlive;
    // The timer is kept so that the destructor, endSession or removeHUD can cancel it before it
    // fires.
    mDelayedCalls.push_back(foundation::RunLoop::main().callAfter(seconds, [weakSelf, alive, operation] {
        auto view = weakSelf.lock();
        if (view && !alive.expired())
            ((*view).*operation)();
    }));
}

void DecibelCameraView::removeHUD() {
    // Cancels every pending delayed call, not only this one's, then hides every overlay on the
    // view.
    for (auto& timer : mDelayedCalls)
        timer->invalidate();
    mDelayedCalls.clear();
    ui::ProgressOverlay::hideAllOn(shared_from_this(), true);
    _hud.reset();
}

// --- live read-outs ---------------------------------------------------------------------------------------

void DecibelCameraView::updateWithCurrentValue(float current, float average, float peak, float max) {
    // Frozen readings stay on screen while the flag is set; changeToCaptureMode clears it.
    if (mStopUpdateDecibel)
        return;
    const CameraReadouts values = CameraReadouts::fromLevels(current, average, peak, max);
    mCurrentValue = values.current;
    mAverageValue = values.average;
    mPeakValue = values.peak;
    mMaxValue = values.max;

    // The screen shows the integers that a photo taken now is stamped with.
    fit(*mValueLabels[0][0], values.averageText());
    fit(*mValueLabels[0][1], values.peakText());
    fit(*mValueLabels[0][2], values.maxText());
    const std::string number = values.currentText();
    // On page 1 the number sits left of the fixed unit; on the other pages the unit follows the
    // number.
    for (int i = 0; i < 3; ++i) {
        auto& big = *mBigValueLabel[i];
        auto& unit = *mUnitLabel[i];
        fit(big, number);
        if (i == 1)
            moveTo(big, unit.frame().x() - big.frame().width(), big.frame().y());
        else
            moveTo(unit, big.frame().maxX(), big.frame().y());
    }
    const double M = dimensFloat("SONOSHOT_INFO_VIEW_MARGIN");
    // The rows' x depends only on whether the text has fewer than three characters. "75" and "42"
    // leave them in place, while "105" moves them right by the width of one more digit.
    const double w = graphics::measureText(number.size() < 3 ? "88" : "888", mBigValueLabel[0]->font()).width;
    for (int j = 0; j < 3; ++j)
        moveTo(*mValueLabels[0][j], 2 * M + w + mUnitLabel[0]->frame().width(), mValueLabels[0][j]->frame().y());
    // The needle takes the raw level, not the rounded text.
    decibelMeterAnalog(current);
}

void DecibelCameraView::decibelMeterAnalog(double value) {
    if (!mHandView)
        return;
    // Without a store the interval is 0.1, so each turn lasts 0.09 s, ending within 90% of the
    // interval.
    const double interval = gSettings ? (*gSettings)[kSettingDecibelSensitivity].doubleValue() : 0.1;
    const double angle = CameraReadouts::needleAngle(value);
    ui::Animation::animate(0.9 * interval, [&] { mHandView->setTransform(graphics::AffineTransform::rotation(angle)); },
                           {}, ui::AnimationCurve::Linear, true);
}

void DecibelCameraView::updateDateTimeLabels() {
    // Also guards the timer firing before the labels exist.
    if (mStopUpdateDecibel || !mTimeLabel[0])
        return;
    const double now = foundation::RunLoop::main().clock().wallTime();
    const std::string time = foundation::DateFormatter(CameraReadouts::kShortTimePattern).format(now);
    const std::string date = foundation::DateFormatter(CameraReadouts::kFullDatePattern).format(now);
    const std::string placeAndTime = CameraReadouts::placeAndTime(mLocationName, time);
    fit(*mTimeLabel[0], placeAndTime);
    fit(*mTimeLabel[1], placeAndTime);
    // Page 2 shows only the place, or nothing while no place is known.
    fit(*mTimeLabel[2], mLocationName.value_or(""));
    placePageTwoPlaceLabel();
    fit(*mDateLabel[0], date);
    fit(*mDateLabel[1], date);
    // Pages 1 and 2 are placed again because their right-aligned labels have new widths. Page 0's
    // labels are left-aligned and keep their place.
    placePageOneTimeLabels(1);
}

// --- place ----------------------------------------------------------------------------------------------------

void DecibelCameraView::initLocationManager() {
    mLocationManager = device::LocationManager::create();
    mLocationManager->setDelegate(self());
    mLocationManager->requestWhenInUseAuthorization();
    const auto status = mLocationManager->authorizationStatus();
    // Updates start only for these three statuses; any other status leaves them off.
    if (status == device::LocationAuthorization::NotDetermined || status == device::LocationAuthorization::Always ||
        status == device::LocationAuthorization::WhenInUse)
        mLocationManager->startUpdatingLocation();
}

void DecibelCameraView::locationManagerDidUpdateLocations(device::LocationManager&,
                                                          const std::vector<device::Location>& locations) {
    // Once a failure has stopped updates, late deliveries are ignored.
    if (locations.empty() || mLocationStopped)
        return;
    const device::Location& last = locations.back();
    // One request at a time, and a new one only once the device has really moved.
    if (mGeocodePending || !mPlaceThrottle.shouldGeocode(last.coordinate))
        return;
    // Both are recorded before the request, so positions arriving meanwhile start no second
    // request.
    mGeocodePending = true;
    mPlaceThrottle.didRequest(last.coordinate);
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    std::weak_ptr<int> alive = mAlive;
    auto geocoder = device::Geocoder::create();
    // The closure keeps the geocoder alive until it answers.
    geocoder->reverseGeocodeLocation(last, [weakSelf, alive, geocoder](const std::vector<device::Placemark>& marks,
                                                                       const std::optional<device::GeocodeError>& error) {
        auto view = weakSelf.lock();
        if (!view || alive.expired())
            return;
        // Cleared only when the view and session still exist; after endSession the flag stays set.
        view->mGeocodePending = false;
        if (error) {
            // Asked again at the next position, wherever it is.
            view->mPlaceThrottle.reset();
            return;
        }
        // Each placemark overwrites the name, so the last one stays. No placemarks leave the old
        // name.
        for (const auto& mark : marks) {
            view->mLocationName = mark.locality;
            view->updateDateTimeLabels();
        }
    });
}

void DecibelCameraView::locationManagerDidFailWithError(device::LocationManager& manager,
                                                        const device::LocationError& error) {
    // Only these two errors stop updates for good; any other error leaves them running.
    if (error.code == device::LocationErrorDenied || error.code == device::LocationErrorNetwork) {
        manager.stopUpdatingLocation();
        mLocationStopped = true;
    }
}

// --- settings slide and page swipes --------------------------------------------------------------------------

void DecibelCameraView::onSettings() {
    // The menu button toggles the panel: while it is open, this closes it.
    if (mSettingsView) {
        closeSettings(kSlideDuration);
        return;
    }
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    // A tap anywhere on the slid screen closes the panel; the recognizer exists only while the
    // panel is open.
    mTapGesture = ui::TapGestureRecognizer::create([weakSelf](ui::GestureRecognizer& recognizer) {
        if (auto view = weakSelf.lock())
            view->tapping(recognizer);
    });
    addGestureRecognizer(mTapGesture);
    const double w = dimensInt("SONOSHOT_SETTINGS_VIEW_WIDTH");
    const double W = bounds().width(), H = bounds().height();
    // Full height at the right edge, as wide as the screen later slides.
    mSettingsView = ui::View::create<SonoshotSettingsView>(Rect(W - w, 0, w, H));
    mSettingsView->setController(settingsPanelController());
    if (auto parent = superview())
        parent->insertSubviewBelowSubview(mSettingsView, this);
    slideTo(-w, kSlideDuration, false);
}

std::shared_ptr<ui::ViewController> DecibelCameraView::settingsPanelController() {
    // The panel presents its sheets from the application's root controller: the outermost one that
    // holds this screen.
    std::shared_ptr<ui::ViewController> controller = getController();
    // The last controller found going up wins, so it is the outermost one. With none found, this
    // screen's own controller is used.
    for (auto view = superview(); view; view = view->superview())
        if (auto outer = view->viewController())
            controller = outer;
    return controller;
}

void DecibelCameraView::closeSettings(double duration) {
    if (mTapGesture) {
        removeGestureRecognizer(mTapGesture.get());
        mTapGesture.reset();
    }
    // The panel itself is removed only when this closing slide stops.
    slideTo(0, duration, true);
}

void DecibelCameraView::tapping(ui::GestureRecognizer&) {
    if (mSettingsView)
        closeSettings(kSlideDuration);
}

void DecibelCameraView::slideTo(double x, double duration, bool closing) {
    std::weak_ptr<DecibelCameraView> weakSelf = self();
    // Only a closing slide gets a name, and with it a stop handler.
    ui::Animation::begin(closing ? kCloseSettingsAnimation : "");
    ui::Animation::setDuration(duration);
    // A slide that starts mid-drag continues from where the finger left the screen.
    ui::Animation::setBeginsFromCurrentState(true);
    if (closing)
        ui::Animation::setDidStopHandler([weakSelf](const std::string& name, bool finished) {
            if (auto view = weakSelf.lock())
                view->transitionDidStop(name, finished, nullptr);
        });
    const Rect f = frame();
    // Setting the frame between begin and commit animates the move.
    setFrame(Rect(x, f.y(), f.width(), f.height()));
    ui::Animation::commit();
}

void DecibelCameraView::transitionDidStop(const std::string& animationId, bool, void*) {
    // Opening slides and other animations are ignored.
    if (animationId != kCloseSettingsAnimation)
        return;
    // The finished flag is not read, so an interrupted close still removes the panel.
    if (mSettingsView) {
        mSettingsView->removeFromSuperview();
        mSettingsView.reset();
    }
}

void DecibelCameraView::panning(ui::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!pan)
        return;
    // Measured in the superview: the screen itself moves under the finger while it slides.
    const ui::View* space = superview() ? superview().get() : this;
    const double t = pan->translationInView(space).x;
    const double v = pan->velocityInView(space).x;
    const auto state = recognizer.state();

    if (mSettingsView) {
        const double w = dimensInt("SONOSHOT_SETTINGS_VIEW_WIDTH");
        const Rect f = frame();
        if (state == ui::GestureState::Changed) {
            // A rightward drag moves the screen with the finger, but never past 0. Example: w=260,
            // t=100 gives x=−160. Leftward drags hold it fully open at −w.
            const double x = t > 0 ? std::min(t - w, 0.0) : -w;
            setFrame(Rect(x, f.y(), f.width(), f.height()));
        } else if (state == ui::GestureState::Ended || state == ui::GestureState::Cancelled) {
            // A fast flick right closes in 0.1 s, a drag past half the width closes in 0.15 s, and
            // anything else springs back open.
            if (v > kSwipeVelocity)
                closeSettings(0.1);
            else if (t > w / 2)
                closeSettings(0.15);
            else
                slideTo(-w, 0.15, false);
        }
        return;
    }

    if (state == ui::GestureState::Began) {
        // A finger that came down on the share sheet's targets scrolls their row: the page behind the
        // sheet stays, for the whole gesture.
        sPageSwipeHandled = beganOnShareSheet(recognizer);
    } else if (state == ui::GestureState::Changed && !sPageSwipeHandled) {
        const int page = mPageCtrl->currentPage();
        // A flick right goes back a page and a flick left goes forward one. Either sets the flag,
        // so the rest of the gesture changes nothing more.
        if (v > kSwipeVelocity) {
            sPageSwipeHandled = true;
            mPageCtrl->setCurrentPage(page - 1);
            goToPage(mPageCtrl->currentPage());
        } else if (v < -kSwipeVelocity) {
            sPageSwipeHandled = true;
            // On the last page a left flick is used up without moving.
            if (page + 1 == mPageCtrl->numberOfPages())
                return;
            mPageCtrl->setCurrentPage(page + 1);
            goToPage(mPageCtrl->currentPage());
        }
    }
}

bool DecibelCameraView::beganOnShareSheet(ui::GestureRecognizer& recognizer) const {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!mSocialShareView || !pan)
        return false;
    auto* sheet = mSocialShareView.get();
    // The finger's starting point is found by subtracting the translation from its current
    // location. Example: now (200,50), moved (−40,0) gives a start of (240,50).
    const Point now = pan->locationInView(sheet), moved = pan->translationInView(sheet);
    const auto hit = sheet->hitTest({now.x - moved.x, now.y - moved.y});
    // The sheet's own clear upper part is no target.
    return hit && hit.get() != sheet && hit->isDescendantOfView(sheet);
}

void DecibelCameraView::goToPage(int page) {
    // Animated, at page × width. Example: page 2 at width 320 gives an offset of 640.
    mScrollView->setContentOffset(Point{mScrollView->bounds().width() * page, 0}, true);
}
