/*
 * Runs the meter screen. It builds the frame, dial, needle, graph and LED read-outs, lays them out
 * by screen size, and listens to the shared level engine, whose updates feed the graph, read-outs,
 * needle and loudness label. Notifications, the graph menu, confirmations and the CSV export flow
 * call back into its pause, resume, reset and clear-max operations. Opening the camera mode hands
 * the engine's delegate slot to the camera view and stops rasterizing; closing it hands both back.
 * initWithFrame builds dialogs and subviews before attaching to the engine and laying out.
 */
#include "tools/decibel/DecibelView.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/UserDefaults.h"
#include "platform/media/CameraConfig.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/CsvExportFlow.h"
#include "common/Dimens.h"
#include "common/HoleScreenView.h"
#include "common/NinePatchImageView.h"
#include "common/NotificationNames.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/ToolHost.h"
#include "common/TooltipView.h"
#include "common/WeakCall.h"
#include "common/UIBorderView.h"
#include "common/UIDeviceHardware.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelDial.h"
#include "tools/decibel/DecibelGraphView.h"
#include "tools/decibel/DecibelLEDView.h"
#include "tools/decibel/DecibelNotifications.h"
#include "tools/decibel/DecibelSettings.h"
#include "tools/decibel/DecibelStrings.h"
#include "tools/decibel/DecibelWatchReadings.h"
#include "tools/decibel/camera/DecibelCameraView.h"
#include "tools/decibel/camera/DecibelCameraViewController.h"

using DecibelStrings::fill;
using DecibelStrings::tr;
using graphics::Point;
using graphics::Rect;

namespace {

// Each entry's text covers the levels below its bound. The table rises in order, and
// soundLevelReferenceKey depends on that order.
struct LoudnessReference {
    double below;
    const char* key;
};
constexpr LoudnessReference kLoudnessReferences[] = {
    {20, "Avg Threshold of Hearing"},
    {30, "Avg Rustling Leaves"},
    {40, "Avg Quiet Whisper"},
    {50, "Avg Quiet Home"},
    {60, "Avg Quiet Street"},
    {70, "Avg Normal Conversation"},
    {75, "Avg Inside Car"},
    {80, "Avg Loud Singing"},
    {88, "Avg Automobile"},
    {90, "Avg Motorcycle"},
    {94, "Avg Foodblender"},
    {100, "Avg Subway"},
    {107, "Avg Diesel Truck"},
    {115, "Avg Power Mower"},
    {117, "Avg Pneumatic Riveter"},
    {120, "Avg Chainsaw"},
    {130, "Avg Amplified Rock and Roll"},
};

} // namespace

// --- tables ----------------------------------------------------------------------------------------

double DecibelView::needleAngle(double level) {
    return DecibelDial::angleForLevel(level);
}

const char* DecibelView::soundLevelReferenceKey(double level) {
    // The first bound above the level wins. At 72 dB the search passes 70 and stops at 75, giving
    // "Avg Inside Car"; 130 dB and above falls through to "Avg Jet Plane".
    for (const auto& reference : kLoudnessReferences)
        if (level < reference.below)
            return reference.key;
    return "Avg Jet Plane";
}

double DecibelView::needleRestAngle() {
    // Differs between the tablet and phone profiles. It is the needle's transform until the first
    // level animates it.
    return gIsIpad ? -0.949190616607666 : -0.9579172730445862;
}

bool DecibelView::deviceHasCameraSource() {
    // A real camera, a camera file or the simulated source that stands in for them.
    return media::hasCameraSource();
}

// --- creation ----------------------------------------------------------------------------------------

DecibelView::~DecibelView() = default;

std::shared_ptr<DecibelView> DecibelView::self() {
    // This works only once the view is owned by a shared_ptr, because shared_from_this requires
    // that; every callback below that needs the screen is built from it.
    return std::static_pointer_cast<DecibelView>(shared_from_this());
}

void DecibelView::initWithFrame(const Rect& frame) {
    ToolView::initWithFrame(frame);
    // The maximum's confirmation and the graph menu pause the meter too; it runs again once all have
    // ended, and a menu that ended without its resume leaves it to the user to start.
    setPausesNest(true);
    // The read-outs start at zero, and the needle's animation timing starts from the stored update
    // interval.
    mCurrentValue = mPeakValue = mMaxValue = 0;
    mSensitiveValue = decibelUpdateInterval();
    initDialogs();
    initSubviews();
    initNotifications();
    // The engine may already be initialised. In that case this screen joins as one more listener
    // instead of going through initWithDelegate.
    auto engine = DecibelCore::sharedInstance();
    if (engine->isInitialized())
        engine->addDelegate(self());
    else
        engine->initWithDelegate(self());
    // Within the shell the watch may ask for the levels.
    if (gAppDelegate)
        engine->addDelegate(DecibelWatchReadings::sharedInstance());
    // Turns on the recording of rows that the export callback later joins into its text.
    engine->setRecordDataEnabled(true);
    relayoutSubviews();
    // The step follows the graph's width, known once the screen is laid out.
    mGraphView->changeSumPoint();
}

void DecibelView::initDialogs() {
    std::weak_ptr<DecibelView> weakSelf = self();
    // The router receives three actions in order: reset, clear maximum and resume, each bound to
    // this screen.
    mAlertRouter.setActions({weakCall(self(), &DecibelView::reset),
                             weakCall(self(), &DecibelView::clearMaxValue),
                             weakCall(self(), &DecibelView::resume)});
    // The flow receives four callbacks: the controller to present from, a confirmation shower,
    // resume, and the export text. The first two lock the weak pointer and do nothing once the
    // screen is gone.
    mExportFlow = CsvExportFlow::create(
        "Decibel", {[weakSelf] {
                        auto view = weakSelf.lock();
                        return view ? view->getController() : nullptr;
                    },
                    [weakSelf](DataAlertRouter::Alert which, const std::string& message,
                               const std::vector<std::string>& titles) {
                        if (auto view = weakSelf.lock())
                            view->showConfirmation(which, message, titles);
                    },
                    weakCall(self(), &DecibelView::resume),
                    [] {
                        // The export text is the engine's rows joined as they are, with no
                        // separator added. When there is no data, the text is empty.
                        std::string text;
                        if (const auto* rows = DecibelCore::sharedInstance()->decibelData())
                            for (const auto& row : *rows)
                                text += row;
                        return text;
                    }});
}

void DecibelView::initNotifications() {
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::weak_ptr<DecibelView> weakSelf = self();
    // The lambda captures this only to call self(). Each token that addObserver returns is kept in
    // a member.
    auto on = [&center, this](const char* name, void (DecibelView::*operation)()) {
        return center.addObserver(name, weakCall(self(), operation));
    };
    mOpenActionViewObserver = on(kNotifyOpenActionView, &DecibelView::openActionView);
    mSettingsChangedObserver = on(kNotifyUpdateSettingsChanged, &DecibelView::updateSettingsChanged);
    mCloseSonoshotObserver = on(kNotifyCloseSonoshot, &DecibelView::closeSono);
    // The camera mode's panel asks for the session to be cleared: the meter's own reset.
    mResetDecibelObserver = on(kNotifyResetDecibel, &DecibelView::reset);
}

// Builds the screen's views; their frames come from layoutSubviews.
void DecibelView::initSubviews() {
    mLayoutView = ui::View::create();
    mLayoutView->setBackgroundColor(std::nullopt);
    mLayoutView->setClipsToBounds(true);
    addSubview(mLayoutView);

    // The artwork's natural sizes are kept in mArtwork so that layoutSubviews can place views
    // without loading the images again.
    const graphics::Image info = CS_Extensions::imageWithName("button_info.png");
    mArtwork.info = info.size();
    mLayoutView->addSubview(makeInfoButton());

    // The camera-mode button exists only when there is a camera source, and later code checks
    // mSonoButton for null.
    if (deviceHasCameraSource()) {
        const graphics::Image sono = CS_Extensions::imageWithName("button_sonoshot.png");
        mArtwork.sono = sono.size();
        mSonoButton = ui::View::create<ui::Button>();
        Extensions::setBackgroundImage(*mSonoButton, sono);
        mSonoButton->addTarget(ui::ControlEventTouchUpInside, weakCall(self(), &DecibelView::onSono));
        mLayoutView->addSubview(mSonoButton);
    }

    mSoundLevelReferenceLabel = ui::View::create<ui::Label>();
    mSoundLevelReferenceLabel->setFont(
        graphics::Font("EurostileLT", dimensInt("DECIBEL_SOUND_LEVEL_REFERENCE_FONT_SIZE")));
    mSoundLevelReferenceLabel->setBackgroundColor(std::nullopt);
    // Light on the dark canvas of the tools.
    mSoundLevelReferenceLabel->setTextColor(graphics::Color::white(0.88));
    mSoundLevelReferenceLabel->setAdjustsFontSizeToFitWidth(true);
    mSoundLevelReferenceLabel->setText(tr("Avg home/office"));
    // One of a few texts, changing with the level: each is kept as a picture once drawn.
    mSoundLevelReferenceLabel->setKeepsTextPictures(true);
    mLayoutView->addSubview(mSoundLevelReferenceLabel);
    // Sent behind its siblings in the layout view, so controls that overlap its wide frame are
    // drawn above it.
    mLayoutView->sendSubviewToBack(mSoundLevelReferenceLabel.get());

    mFrameView = ui::View::create<NinePatchImageView>();
    mFrameView->setImageName("tile_base.png");
    mLayoutView->addSubview(mFrameView);

    mArtwork.holeHeight = CS_Extensions::imageWithName("led_screen_hole_ninepatch.png").size().height;
    mBottomLedScreen = ui::View::create<DotHoleScreenView>();
    mFrameView->addSubview(mBottomLedScreen);

    const graphics::Image gauge = CS_Extensions::imageWithName("decibel_gauge.png");
    mArtwork.gauge = gauge.size();
    mGaugeLedScreen = ui::View::create<DotHoleScreenView>();
    mFrameView->addSubview(mGaugeLedScreen);
    mGaugeView = ui::ImageView::createWithImage(gauge);
    mGaugeView->setTag(1);
    mGaugeLedScreen->addSubview(mGaugeView);

    const graphics::Image hand = CS_Extensions::imageWithName("decibel_hand.png");
    mArtwork.hand = hand.size();
    mHandView = ui::ImageView::createWithImage(hand);
    mHandView->setAnchorPoint({0.5, 1.0});
    // The needle starts at the rest angle until the first level animates it.
    mHandView->setTransform(graphics::AffineTransform::rotation(needleRestAngle()));
    mGaugeLedScreen->addSubview(mHandView);

    const graphics::Image start = CS_Extensions::imageWithName("decibel_button_start.png");
    mArtwork.startStop = start.size();
    mStartStopButton = ui::View::create<ui::Button>();
    Extensions::setBackgroundImage(*mStartStopButton, start);
    mStartStopButton->addTarget(ui::ControlEventTouchUpInside,
                                weakCall(self(), &DecibelView::startStopDecibel));
    mFrameView->addSubview(mStartStopButton);

    mTopLedScreen = ui::View::create<HoleScreenView>();
    mFrameView->addSubview(mTopLedScreen);
    mGraphView = ui::View::create<DecibelGraphView>();
    mTopLedScreen->addSubviewBelowHoleFrame(mGraphView);

    mCurrentLabel = DecibelLEDView::create({}, 3, "stopwatch");
    mPeakLabel = DecibelLEDView::create({}, 3, "timer");
    mMaxLabel = DecibelLEDView::create({}, 3, "timer");
    mPeakView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("decibel_peak.png"));
    mMaxView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("decibel_max.png"));
    for (const auto& view :
         {std::static_pointer_cast<ui::View>(mCurrentLabel), std::static_pointer_cast<ui::View>(mPeakLabel),
          std::static_pointer_cast<ui::View>(mMaxLabel), std::static_pointer_cast<ui::View>(mPeakView),
          std::static_pointer_cast<ui::View>(mMaxView)})
        mBottomLedScreen->addSubview(view);
    // Runs last, once every still part and every live part exists.
    cacheStillArtwork();
}

// The frame, the screens' dots, glass and bezels and the dial never change while the meter runs: they
// are kept as pictures, and only the needle, the trace and the read-outs are drawn at each tick. The
// gauge's screen is part of the frame's pictures, so that all that lies beneath the needle (frame,
// dots and dial) is one opaque picture, copied rather than blended on every frame the needle moves.
void DecibelView::cacheStillArtwork() {
    // The first list holds the parts redrawn at each tick; the second holds the containers kept as
    // pictures.
    keepStillPartsAsPictures(
        {mSoundLevelReferenceLabel, mHandView, mGraphView, mCurrentLabel, mPeakLabel, mMaxLabel},
        {mFrameView, mBottomLedScreen, mTopLedScreen});
}

// The read-outs and their captions inside the bottom screen; the insets are the frame's.
void DecibelView::placeReadouts() {
    const auto content = mFrameView->getContentSizes().value_or(CS_Extensions::SizeList{});
    // c0 to c3 are used as the frame's left, top, right and bottom insets.
    const double c0 = content[0], c1 = content[1], c2 = content[2], c3 = content[3];
    const Rect b = mBottomLedScreen->bounds();
    const double baseline = b.height() - c3;
    const graphics::Size current = mCurrentLabel->getFitSize();
    // The current level is centred and rounded to whole points, and all three read-outs share a
    // baseline c3 above the screen's bottom. For example, a 300-wide screen with a 112-wide
    // read-out gives x = 94.
    mCurrentLabel->setFrame(Rect(std::round((b.width() - current.width) / 2), baseline - current.height,
                                 current.width, current.height));
    const graphics::Size peak = mPeakLabel->getFitSize();
    // The peak is right-aligned against the right inset; the maximum below sits at the left inset.
    mPeakLabel->setFrame(Rect(b.width() - c2 - peak.width, baseline - peak.height, peak.width, peak.height));
    const graphics::Size max = mMaxLabel->getFitSize();
    mMaxLabel->setFrame(Rect(c0, baseline - max.height, max.width, max.height));
    const graphics::Size peakCaption = mPeakView->image().image.size();
    // Each caption is centred over its read-out and placed at the top inset.
    mPeakView->setFrame(Rect(std::round(mPeakLabel->frame().midX() - peakCaption.width / 2), c1,
                             peakCaption.width, peakCaption.height));
    const graphics::Size maxCaption = mMaxView->image().image.size();
    mMaxView->setFrame(Rect(std::round(mMaxLabel->frame().midX() - maxCaption.width / 2), c1,
                            maxCaption.width, maxCaption.height));
}

void DecibelView::layoutSubviews() {
    BaseView::layoutSubviews();
    // Before initSubviews has built the frame there is nothing to place.
    if (!mFrameView)
        return;
    const double W = bounds().width(), H = bounds().height();
    const int s = dimensInt("GENERAL_BUTTON_SPACE");
    const int v = dimensInt("GENERAL_BUTTON_VMARGIN");
    mLayoutView->setFrame(bounds());

    const Rect infoFrame = stripButtonFrame(1, mArtwork.info);
    mInfoButton->setFrame(infoFrame);
    if (mSonoButton)
        mSonoButton->setFrame(stripButtonFrame(2, mArtwork.sono));
    // The reference label runs from its left margin to the info button's left edge.
    mSoundLevelReferenceLabel->setFrame(
        Rect(dimensInt("DECIBEL_SOUND_LEVEL_LABEL_LEFT_MARGIN"), v, infoFrame.x(), infoFrame.height()));

    const double top = contentTop();
    const Rect frame(0, top, W, H - top);
    mFrameView->setFrame(frame);
    const auto content = mFrameView->getContentSizes().value_or(CS_Extensions::SizeList{});
    const double c0 = content[0], c1 = content[1], c3 = content[3];
    const double innerWidth = frame.width() - 2 * c0;

    const double hole = mArtwork.holeHeight;
    // The bottom screen is two points shorter than its bezel image and sits the bottom inset above
    // the frame's bottom. For example, a 100-high image in a 500-high frame with c3 of 10 gives y
    // 392 and height 98.
    const Rect bottom(c0, frame.height() - (hole - 2) - c3, innerWidth, hole - 2);
    mBottomLedScreen->setFrame(bottom);

    // Where the artwork comes out wider than the screen leaves room for (the larger phones load
    // the dense artwork at a lower scale), the dial and its needle shrink together to fit.
    const graphics::Size gaugeImage = mArtwork.gauge;
    // The dial never grows. An inner width of 300 against a 400-wide dial gives 280/400 = 0.7, and
    // a zero-width dial keeps the scale at 1.
    const double gaugeFit = gaugeImage.width > 0 ? std::min(1.0, (innerWidth - 20) / gaugeImage.width) : 1.0;
    const graphics::Size gaugeSize{gaugeImage.width * gaugeFit, gaugeImage.height * gaugeFit};
    Rect gaugeScreen, topScreen;
    if (!UIDeviceHardware::isSmallScreen()) {
        // The dial's screen sits one spacing above the bottom screen. The graph takes everything
        // from the top inset down to one spacing above the dial.
        gaugeScreen = Rect(c0, bottom.y() - s - gaugeSize.height, innerWidth, gaugeSize.height);
        topScreen = Rect(c0, c1, innerWidth, gaugeScreen.y() - s - c1);
    } else {
        // On a small screen the graph keeps the height it has over a bottom screen as tall as its
        // bezel image, and the dial's screen takes the rest down to the read-outs.
        const double gaugeY = frame.height() - hole - c3 - s - gaugeSize.height;
        topScreen = Rect(c0, c1, innerWidth, gaugeY - s - c1);
        gaugeScreen = Rect(c0, topScreen.maxY() + s, innerWidth, bottom.y() - s - (topScreen.maxY() + s));
    }
    mGaugeLedScreen->setFrame(gaugeScreen);
    // The dial is centred horizontally at the top of its screen.
    const Rect dial((gaugeScreen.width() - gaugeSize.width) / 2, 0, gaugeSize.width, gaugeSize.height);
    mGaugeView->setFrame(dial);
    // The needle turns about its bottom, which stands on the dial's bottom.
    const graphics::Size handSize{mArtwork.hand.width * gaugeFit, mArtwork.hand.height * gaugeFit};
    mHandView->setFrame(Rect((gaugeScreen.width() - handSize.width) / 2, dial.maxY() - handSize.height,
                             handSize.width, handSize.height));

    const graphics::Size start = mArtwork.startStop;
    // The start/stop button is half as tall as its image and straddles the dial screen's bottom
    // edge, its top a quarter of the image height above that edge.
    mStartStopButton->setFrame(Rect((frame.width() - start.width) / 2, gaugeScreen.maxY() - start.height / 4,
                                    start.width, start.height / 2));

    mTopLedScreen->setFrame(topScreen);
    const auto topInsets = mTopLedScreen->getContentSizes();
    // The graph is inset by the top screen's side and top insets on both sides.
    mGraphView->setFrame(Rect(topInsets[0], topInsets[1], topScreen.width() - 2 * topInsets[0],
                              topScreen.height() - 2 * topInsets[1]));
    placeReadouts();
    if (mUnsupportedAlertLabel)
        mUnsupportedAlertLabel->setFrame(microphoneNoticeFrame());
}

void DecibelView::relayoutSubviews() {
    // Lays out now instead of on the next pass, so the graph and the small-screen needle below see
    // the new frames.
    setNeedsLayout();
    layoutIfNeeded();
    mGraphView->setNeedsDisplay();
    if (UIDeviceHardware::isSmallScreen()) {
        // The small screen's needle starts again from upright, and the read-outs, needle and text show
        // the latest level anew.
        mHandView->setTransform(graphics::AffineTransform());
        displayValueDecibel();
        decibelMeterAnalog(mCurrentValue);
        updateSoundLevel(mCurrentValue);
    }
    if (helpWanted())
        showHelp();
}

// --- the engine's updates ------------------------------------------------------------------------------

void DecibelView::updateWithCurrentValue(float current, float, float peak, float max) {
    // The average is ignored; only the current, peak and maximum values are shown.
    mCurrentValue = current;
    mPeakValue = peak;
    mMaxValue = max;
    updateValueDecibel();
    decibelMeterAnalog(mCurrentValue);
    updateSoundLevel(mCurrentValue);
}

void DecibelView::onMicrophoneInitSuccessful() {
    // A meter the user stopped stays stopped when the microphone becomes ready.
    if (!runGuard().isUserStopped())
        startDecibel();
}

void DecibelView::onMicrophoneAccessDenied() {
    showAlert();
}

void DecibelView::onSessionDataReset() {
    mGraphView->clearHistory();
}

void DecibelView::updateValueDecibel() {
    // Only a fresh engine update appends to the graph. relayoutSubviews calls displayValueDecibel
    // alone, so no point is added twice.
    mGraphView->appendLevel(mCurrentValue);
    displayValueDecibel();
}

void DecibelView::displayValueDecibel() {
    // The graph repaints what its own changes touch (appendLevel, clearHistory, a new frame).
    mCurrentLabel->setNumber(std::int32_t(std::trunc(mCurrentValue)));
    mPeakLabel->setNumber(std::int32_t(std::trunc(mPeakValue)));
    mMaxLabel->setNumber(std::int32_t(std::trunc(mMaxValue)));
}

void DecibelView::decibelMeterAnalog(double level) {
    ui::Animation::begin("needle");
    // The swing lasts 90% of the update interval, so it ends before the next update; 0.1 s gives
    // 0.09 s. Beginning from the current state lets a new level redirect a swing already under
    // way.
    ui::Animation::setDuration(mSensitiveValue * 0.9);
    ui::Animation::setBeginsFromCurrentState(true);
    mHandView->setTransform(graphics::AffineTransform::rotation(needleAngle(level)));
    ui::Animation::commit();
}

void DecibelView::updateSoundLevel(double level) {
    const std::string text = tr(soundLevelReferenceKey(level));
    // An unchanged text returns early, so most updates repaint nothing here.
    if (mSoundLevelReferenceLabel->text() == text)
        return;
    // Only where the two texts' pictures differ is repainted (the label's width is mostly empty), the
    // label staying where it is.
    const Rect frame = mSoundLevelReferenceLabel->frame();
    mSoundLevelReferenceLabel->setTextMarkingLit(
        text, [frame](graphics::Size) { return frame; }, mSoundLevelReferenceLabel->drawnRectInWindow());
}

// --- running --------------------------------------------------------------------------------------------

void DecibelView::startStopDecibel() {
    // The button toggles on the engine's running state. A start first rereads the interval, so a
    // changed setting takes effect.
    if (DecibelCore::sharedInstance()->isRunning()) {
        userStop();
        return;
    }
    mSensitiveValue = decibelUpdateInterval();
    userStart();
}

void DecibelView::startDecibel() {
    // The button shows its stop image while the meter runs and its start image while it is paused.
    Extensions::setBackgroundImage(*mStartStopButton,
                                   CS_Extensions::imageWithName("decibel_button_stop.png"));
    DecibelCore::sharedInstance()->startDecibel();
}

void DecibelView::pauseDecibel() {
    Extensions::setBackgroundImage(*mStartStopButton,
                                   CS_Extensions::imageWithName("decibel_button_start.png"));
    DecibelCore::sharedInstance()->pauseDecibel();
}

bool DecibelView::isRunning() const {
    auto engine = DecibelCore::sharedInstance();
    // An engine held by an interruption still counts as running for this screen.
    return engine->isRunning() || engine->isHeldByInterruption();
}

void DecibelView::resume() {
    // Resuming clears the shown maximum and rereads the interval before the base class restarts
    // the meter.
    mMaxValue = 0;
    mSensitiveValue = decibelUpdateInterval();
    ToolView::resume();
}

void DecibelView::reset() {
    mCurrentValue = mPeakValue = mMaxValue = 0;
    // The engine tells its listeners, this screen among them, which then empties its graph; while
    // the camera mode holds the levels this screen is no listener, so it empties its graph itself.
    DecibelCore::sharedInstance()->resetSessionData();
    if (mGraphView)
        mGraphView->clearHistory();
}

// --- controls ---------------------------------------------------------------------------------------------

void DecibelView::onMenu() {
    // The product has no tool menu; no control of this screen sends this.
}

void DecibelView::onSono() {
    // A tap while the camera mode is open does nothing.
    if (mCameraController)
        return;
    auto& defaults = foundation::UserDefaults::standard();
    // The used flag is written only on the first use.
    if (!defaults.boolForKey(kSettingDecibelSonoUsed))
        defaults.setObject(kSettingDecibelSonoUsed, foundation::Value(true));
    auto controller = ui::ViewController::create<DecibelCameraViewController>();
    auto cameraView = std::static_pointer_cast<DecibelCameraView>(controller->view());
    mCameraController = controller;
    // The camera mode changes with every frame of its picture and brings its panel under it: the
    // screen keeps no pictures of itself while the mode covers it.
    setShouldRasterize(false);
    ui::Animation::begin("sono");
    ui::Animation::setDuration(0.5);
    ui::Animation::setTransition(ui::ViewTransition::FlipFromRight, flipContainer());
    addSubview(cameraView);
    ui::Animation::commit();
    // The camera view takes the engine's delegate slot, so this screen gets no updates until
    // closeSono hands the slot back.
    DecibelCore::sharedInstance()->setDelegate(cameraView);
}

void DecibelView::closeSono() {
    // Moving out clears mCameraController first, so a second close finds nothing to tear down. The
    // delegate returns to this screen in either case.
    if (auto controller = std::move(mCameraController)) {
        auto cameraView = controller->decibelCameraView();
        ui::Animation::begin("sono");
        ui::Animation::setDuration(0.5);
        ui::Animation::setTransition(ui::ViewTransition::FlipFromRight, flipContainer());
        if (cameraView) {
            cameraView->endSession();
            cameraView->removeFromSuperview();
        }
        controller->setView(nullptr);
        ui::Animation::commit();
        setShouldRasterize(true);
    }
    DecibelCore::sharedInstance()->setDelegate(self());
}

std::shared_ptr<ui::View> DecibelView::flipContainer() {
    auto controller = getController();
    // The flip runs on the controller's loaded view when there is one, otherwise on this screen.
    return controller && controller->isViewLoaded() ? controller->view() : shared_from_this();
}

std::shared_ptr<DecibelCameraView> DecibelView::cameraView() const {
    return mCameraController ? mCameraController->decibelCameraView() : nullptr;
}

void DecibelView::touchEnded(const ui::Touch& touch) {
    const Point p = touch.locationInView(mBottomLedScreen.get());
    // Only touches inside the bottom screen count. Within it, only the maximum's read-out or its
    // caption asks to clear the maximum.
    if (!mBottomLedScreen->bounds().contains(p))
        return;
    if (mMaxLabel->frame().unionWith(mMaxView->frame()).contains(p))
        showResetMaxValueConfirmView();
}

void DecibelView::showConfirmation(DataAlertRouter::Alert which, const std::string& message,
                                   const std::vector<std::string>& titles) {
    mAlertRouter.show(which, message, titles, alertHost(),
                      std::static_pointer_cast<CustomAlertViewDelegate>(self()));
}

void DecibelView::showResetMaxValueConfirmView() {
    if (interfaceSoundsWanted())
        playClickSound(1);
    showConfirmation(DataAlertRouter::Alert::ClearMax,
                     fill("%@\n\n%@", {tr("This will reset max value."), tr("Do you want to continue?")}),
                     {tr("OK"), tr("Cancel")});
    // The meter stays paused while the confirmation is shown.
    pause();
}

void DecibelView::openActionView() {
    // No menu opens while the microphone notice covers the graph or while a menu is already shown.
    if (mUnsupportedAlertLabel || mDataMenu.shown())
        return;
    pause();
    mDataMenu.show(*mLayoutView, *mGraphView, std::static_pointer_cast<ActionViewDelegate>(self()));
}

void DecibelView::actionView(ActionView&, int actionId) {
    // Action ids map, through the data menu, to e-mail, clear graph and resume, in that order.
    mDataMenu.choose(actionId, {[this] { sendDataViaEmail(); }, [this] { showClearGraphConfirmView(); },
                                [this] { resume(); }});
}

void DecibelView::showClearGraphConfirmView() {
    showConfirmation(
        DataAlertRouter::Alert::ClearGraphConfirm,
        fill("%@\n\n%@", {tr("This will clear all the history."), tr("Do you want to continue?")}),
        {tr("OK"), tr("Cancel")});
}

void DecibelView::alertView(CustomAlertView& alert, int buttonIndex) {
    mAlertRouter.alertDismissed(alert, buttonIndex);
}

void DecibelView::clearMaxValue() {
    DecibelCore::sharedInstance()->resetMaxValue();
    // The engine's maximum and the shown one are cleared together, without waiting for the next
    // update.
    mMaxValue = 0;
    mMaxLabel->setNumber(0);
}

void DecibelView::showAlert() {
    // The notice is made only once; later refusals keep the existing one.
    if (mUnsupportedAlertLabel)
        return;
    auto label = ui::View::create<ui::Label>(microphoneNoticeFrame());
    label->setBackgroundColor(graphics::Color(1, 0, 0, 0.2));
    label->setTextColor(graphics::Color(1, 1, 1));
    label->setTextAlignment(graphics::TextAlignment::Center);
    label->setFont(graphics::Font("EurostileLT", dimensInt("DECIBEL_MICROPHONE_NOTICE_FONT_SIZE")));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setNumberOfLines(10);
    label->setText(DecibelStrings::permissionNotice("Microphone"));
    mGraphView->addSubview(label);
    mUnsupportedAlertLabel = label;
}

Rect DecibelView::microphoneNoticeFrame() const {
    Rect frame = mGraphView->bounds();
    // The index numbers stand right-aligned 3 points in from the edge, in a column this wide.
    frame.size.width = std::max(0.0, frame.width() - mGraphView->getGraphOffsetX() - 6);
    // For example, a 300-wide graph with an offset of 30 gives a notice 264 wide; a graph too
    // narrow for that gives zero.
    return frame;
}

std::vector<HelpBubble> DecibelView::helpBubbles() {
    using B = HelpBubble;
    auto edge = [](const Rect& r, int anchor) { return B::edgePoint(r, anchor); };
    // The info bubble's arrow sits at the middle only when a menu button exists.
    const float infoPosition = mMenuButton ? 0.5f : 0.75f;
    return {
        B::pointingAt(9981, tr("Tap to send data via email"), AnchorTop, 0.5f,
                      frameForHelp(*mTopLedScreen).center()),
        B::pointingAt(9982, tr("Tap for info & settings"), AnchorTop, infoPosition,
                      edge(mInfoButton->frame(), AnchorTop)),
        B::pointingAt(9983, tr("Tap to start/stop the tool"), AnchorLeft, 0.5f,
                      edge(frameForHelp(*mStartStopButton), AnchorLeft)),
        B::pointingAt(9984, tr("Tap to reset max value"), AnchorBottom, 0.5f,
                      edge(frameForHelp(*mMaxLabel), AnchorBottom)),
    };
}

// --- export by e-mail
// ----------------------------------------------------------------------------------------

void DecibelView::sendDataViaEmail() {
    // The flow gathers its text through the fourth callback given in initDialogs.
    mExportFlow->sendDataViaEmail();
}
