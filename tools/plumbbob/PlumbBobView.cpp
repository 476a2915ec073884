/*
 * Drives the plumb bob screen from accelerometer samples. outputAccelerationData smooths each raw
 * sample and passes it to updateAcceleration. That method asks PlumbBobReading for the offsets
 * through the calibration, moves the wall spot and swings and stretches the bob's container, which
 * carries the floor dot. It rewrites the LED read-out only when its text changes. layoutSubviews
 * places the views, sets mHang for the swing and replays the last sample on the new frames.
 * mCalibration is read from its file at start, replaced by onCalibrate and read again when the
 * settings page posts its reset.
 */
#include "tools/plumbbob/PlumbBobView.h"

#include <cmath>

#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/HoleScreenView.h"
#include "common/LedLabel.h"
#include "common/LevelReadout.h"
#include "common/NinePatchImageView.h"
#include "common/NotificationNames.h"
#include "common/SoundEffects.h"
#include "common/TooltipView.h"
#include "common/UIDeviceHardware.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "tools/plumbbob/PlumbBobNotifications.h"
#include "tools/plumbbob/PlumbBobSettings.h"

using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// The picture's size; the layout sizes each view to its picture.
Size imageSize(const char* name) {
    return CS_Extensions::imageWithName(name).size();
}

// Whether going from one transform to the other moves no point within reach of the origin by a
// hundredth of a point. The smoothed samples of a device lying still keep changing in their last
// digits for seconds after the bob has come to rest; the screen is not drawn again for that.
bool movesNothing(const graphics::AffineTransform& from, const graphics::AffineTransform& to, double reach) {
    constexpr double kLeast = 0.01;
    // Sums the differences of the four linear entries; a point at distance reach moves by no more
    // than about this sum times reach. With reach 0, as for the wall spot, only the translation
    // counts. With a hang of 500 the sum must stay under 0.00002.
    const double turn =
        std::abs(from.a - to.a) + std::abs(from.b - to.b) + std::abs(from.c - to.c) + std::abs(from.d - to.d);
    return std::abs(from.tx - to.tx) < kLeast && std::abs(from.ty - to.ty) < kLeast && turn * reach < kLeast;
}

std::shared_ptr<ui::ImageView> imageView(const char* name) {
    auto v = ui::ImageView::createWithImage(CS_Extensions::imageWithName(name));
    // Touches pass through the pictures to the views that handle them.
    v->setUserInteractionEnabled(false);
    return v;
}

} // namespace

void PlumbBobView::initWithFrame(const Rect& frame) {
    ToolView::initWithFrame(frame);
    setBackgroundFile("tile_wall_dark.png");
    mViewOrientation = 1;
    loadCalibInfo();
    mCurrentOrientation = 1;
    // Read once for the life of the view; a later change of the setting takes effect only on a new
    // view.
    mFilteringFactor = float(settingValue(kPlumbBobFilteringFactor));
    // Read before the screen is built, because layoutSubviews uses it for the bob's length.
    mPerspectiveOrigin = dimensInt("PLUMB_BOB_VERT_OFFSET_OF_PERSPECTIVE_ORIGIN");
    std::weak_ptr<PlumbBobView> weak = std::static_pointer_cast<PlumbBobView>(shared_from_this());
    initTilt();
    auto& center = foundation::NotificationCenter::defaultCenter();
    // The observer holds a weak reference, so registering it does not keep the view alive.
    mResetObserver =
        center.addObserver(kNotifyResetPlumbBobCalibration, [weak](const foundation::Notification&) {
            if (auto self = weak.lock())
                self->resetCalibration();
        });
    // Samples start only after the views they move exist: updateAcceleration dereferences the
    // spot, the dock indicator and the container.
    buildScreen();
    startTilt();
}

// --- calibration ---------------------------------------------------------------------------------------

void PlumbBobView::loadCalibInfo() {
    mCalibration = loadPlumbBobCalibration(plumbBobCalibrationPath());
}

void PlumbBobView::resetCalibration() {
    // The settings page has already written the defaults to the file; reading it back picks them
    // up.
    loadCalibInfo();
}

bool PlumbBobView::saveCalibInfo() {
    if (savePlumbBobCalibration(plumbBobCalibrationPath(), mCalibration))
        return true;
    // The new calibration stays in use for this session even though the file still holds the old
    // one.
    foundation::logError("The plumb bob's calibration could not be written to " + plumbBobCalibrationPath());
    return false;
}

void PlumbBobView::onCalibrate() {
    // Before the first sample there is no attitude to take as the reference.
    if (!mAcc)
        return;
    // The reference is the last filtered sample, its plane angles and the orientation last
    // reported.
    PlumbBobCalibrationInput in{
        mAcc->x, mAcc->y, mAcc->z, mAngles.oxy, mAngles.ozy, mAngles.ozx, mCurrentOrientation};
    auto calibration = computePlumbBobCalibration(in);
    // When computing gives nothing, the previous calibration stays, and nothing is written or
    // sounded.
    if (!calibration)
        return;
    mCalibration = std::move(*calibration);
    saveCalibInfo();
    if (interfaceSoundsWanted())
        playTickSound(1.0f);
}

// --- sensing -------------------------------------------------------------------------------------------

void PlumbBobView::outputAccelerationData(double x, double y, double z) {
    // One sample that is not a number would stay in the smoothed value for good.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return;
    const double k = mFilteringFactor;
    // Exponential smoothing: with k = 0.1, a step from 0 to 1 reads 0.1, then 0.19, then 0.271.
    // With k = 1 samples pass straight through.
    mAcceleration.x = x * k + mAcceleration.x * (1 - k);
    mAcceleration.y = y * k + mAcceleration.y * (1 - k);
    mAcceleration.z = z * k + mAcceleration.z * (1 - k);
    updateAcceleration(mAcceleration.x, mAcceleration.y, mAcceleration.z);
}

double PlumbBobView::spotTravel() const {
    if (!mWallIndicatorView)
        return 0;
    // The spot's centre stops a quarter of its width inside the rim. An indicator 84 wide and a
    // spot 14 wide give 42 − 3.5 = 38.5.
    return mWallIndicatorView->bounds().width() / 2 - mWallRedDotView->bounds().width() / 4;
}

const PlumbBobView::SampleSettings& PlumbBobView::sampleSettings() {
    // The store is read again only after it has changed, not on every sample.
    if (mSettingsWatch.unchanged())
        return mSampleSettings;
    // The angle passes through float before its sine is taken.
    mSampleSettings = {std::sin(double(float(settingValue(kPlumbBobSensitivity)))),
                       settingValue(kPlumbBobUnit)};
    mSettingsWatch.seen();
    return mSampleSettings;
}

void PlumbBobView::updateAcceleration(double x, double y, double z) {
    const SampleSettings& settings = sampleSettings();
    const double sine = settings.sine;
    // Setting mAcc marks that a sample has arrived; calibration, the unit tap and layout check it.
    mAcc = device::Acceleration{x, y, z};
    mAngles = PlumbBobReading::angles(x, y, z);
    // With no current transform in the calibration, or no finite offsets, the spot and the bob
    // keep their last placement while the read-out still updates.
    if (const auto f = mCalibration.mCurrentQ ? PlumbBobReading::offsets(*mCalibration.mCurrentQ, x, y, z)
                                              : std::nullopt) {
        const auto spot = PlumbBobReading::spot(*f, spotTravel(), sine);
        // The distance before the spot is held on the rim, kept for the beep.
        mR = spot.distance;
        const auto move = graphics::AffineTransform::translation(spot.x, spot.z);
        // Reach 0: the spot only translates.
        if (!movesNothing(mWallRedDotView->transform(), move, 0))
            mWallRedDotView->setTransform(move);
        const auto swing =
            PlumbBobReading::swing(*f, mDockIndicatorView->bounds().size, mPerspectiveOrigin, mHang, sine);
        // The container is anchored at its top centre, so the stretch and the turn both act about
        // the top of the string.
        const auto turn = graphics::AffineTransform::scaling(swing.scale, swing.scale).rotated(swing.angle);
        // At an even pace: each sample starts the next swing before the last has ended, and an eased
        // one would set off from standing every sample, the bob halting twenty times a second.
        if (!movesNothing(mBobContainer->transform(), turn, mHang)) {
            ui::Animation::animate(
                0.1, [&] { mBobContainer->setTransform(turn); }, {}, ui::AnimationCurve::Linear, true);
        }
    }
    const Point shown = PlumbBobReading::shown(mAngles, mCalibration);
    const int unit = settings.unit;
    const std::string texts[2] = {LevelReadout::angleText(unit, float(shown.x)),
                                  LevelReadout::angleText(unit, float(shown.y))};
    const char* unitText = LevelReadout::unitText(unit);
    bool changed = false;
    for (int r = 0; r < 2; ++r)
        changed = changed || mLabelArray[r][1]->text() != texts[r] || mLabelArray[r][2]->text() != unitText;
    if (changed) {
        // The change object spans every text edit and the relayout that follows.
        const ReadoutChange change(*this);
        for (int r = 0; r < 2; ++r) {
            ReadoutChange::setText(*mLabelArray[r][1], texts[r]);
            ReadoutChange::setText(*mLabelArray[r][2], unitText);
        }
        // New texts can change widths, so the rows are laid out again.
        layoutLabels();
    }
}

// --- controls ------------------------------------------------------------------------------------------

std::string PlumbBobView::lockButtonImage(bool locked) const {
    return locked ? "button_lock_dark.png" : "button_unlock_dark.png";
}

void PlumbBobView::toggleLight() {
    if (interfaceSoundsWanted())
        playTickSound(1.0f);
    ui::Animation::animate(
        0.4,
        [this] {
            // Flips each alpha about 1, so 1 becomes 0 and 0 becomes 1, over 0.4 s.
            mLampLightView->setAlpha(1 - mLampLightView->alpha());
            mWallRedDotView->setAlpha(1 - mWallRedDotView->alpha());
        },
        {}, ui::AnimationCurve::EaseInOut, true);
}

void PlumbBobView::onTouchUp(Point point) {
    // Only taps inside the LED read-out cycle the unit.
    if (!mLedFrameView->frame().contains(point))
        return;
    if (interfaceSoundsWanted())
        playClickSound(1.0f);
    // The unit is stored first: updateFontSize and the replayed sample both read it from the
    // settings.
    setSettingValue(kPlumbBobUnit, LevelReadout::nextUnit(settingValue(kPlumbBobUnit)));
    const ReadoutChange change(*this);
    updateFontSize();
    // Replays the last filtered sample so the new unit shows at once rather than on the next
    // sample; skipped before the first sample.
    if (mAcc)
        updateAcceleration(mAcceleration.x, mAcceleration.y, mAcceleration.z);
}

void PlumbBobView::updateSettingsChanged() {
    const ReadoutChange change(*this);
    updateFontSize();
    // sampleSettings sees that the store changed and reads the sensitivity and unit again for this
    // replay.
    if (mAcc)
        updateAcceleration(mAcceleration.x, mAcceleration.y, mAcceleration.z);
}

void PlumbBobView::onOrientationChanged(int orientation) {
    // 0 is ignored, so the last known orientation stays for the next calibration.
    if (orientation != 0)
        mCurrentOrientation = orientation;
}

// --- building ------------------------------------------------------------------------------------------

void PlumbBobView::buildScreen() {
    mLayoutView = ui::View::create();
    mLayoutView->setBackgroundColor(std::nullopt);
    // Clips, so the bob's swing and the hanging dot never draw outside the tool's bounds.
    mLayoutView->setClipsToBounds(true);
    addSubview(mLayoutView);

    mFloorView = ui::View::create<NinePatchImageView>();
    mFloorView->setImageName("plumb_bob_floor.png");
    mFloorView->setUserInteractionEnabled(false);
    mLayoutView->addSubview(mFloorView);
    mBoardView = imageView("plumb_bob_board.png");
    mLayoutView->addSubview(mBoardView);

    // The lamp holds its light, which holds the wall indicator, which holds the spot; the light's
    // alpha therefore reaches the spot as well.
    mLampSwitch = ui::View::create<ui::Button>();
    mLampSwitch->setBackgroundColor(std::nullopt);
    mLampSwitch->setBackgroundImage(ui::ResizableImage(CS_Extensions::imageWithName("plumb_bob_lamp.png")),
                                    ui::ControlStateNormal);
    mLampSwitch->addTarget(ui::ControlEventTouchUpInside,
                           [weak = std::weak_ptr<PlumbBobView>(
                                std::static_pointer_cast<PlumbBobView>(shared_from_this()))](ui::Control&) {
                               if (auto self = weak.lock())
                                   self->toggleLight();
                           });
    mLampLightView = imageView("plumb_bob_lamp_light.png");
    mLampSwitch->addSubview(mLampLightView);
    mWallIndicatorView = imageView("plumb_bob_wall_indicator.png");
    mLampLightView->addSubview(mWallIndicatorView);
    mWallRedDotView = imageView("plumb_bob_wall_red_dot.png");
    mWallIndicatorView->addSubview(mWallRedDotView);

    mDockView = imageView("plumb_bob_dock.png");
    mLayoutView->addSubview(mDockView);
    mDockIndicatorView = imageView("plumb_bob_dock_indicator.png");
    mLayoutView->addSubview(mDockIndicatorView);

    // The dot on the floor turns and stretches with the bob about the same point at the top of the
    // screen: it hangs in the bob's container, under the string, one animation moving both.
    mBobContainer = ui::View::create();
    mBobContainer->setBackgroundColor(std::nullopt);
    mBobContainer->setUserInteractionEnabled(false);
    // Top centre: turning and stretching happen about the string's top.
    mBobContainer->setAnchorPoint({0.5, 0});
    mDockRedDotView = imageView("plumb_bob_dock_red_dot.png");
    mBobStringView = imageView("plumb_bob_string.png");
    mBobView = imageView("plumb_bob_bob.png");
    mBobContainer->addSubview(mDockRedDotView);
    mBobContainer->addSubview(mBobStringView);
    mBobContainer->addSubview(mBobView);
    mLayoutView->addSubview(mBobContainer);
    // The lamp is added after the container, then the dock indicator and the container are brought
    // forward, leaving the bob and its dot over the lamp and the dock.
    mLayoutView->addSubview(mLampSwitch);
    mLayoutView->bringSubviewToFront(mDockIndicatorView.get());
    mLayoutView->bringSubviewToFront(mBobContainer.get());

    mLayoutView->addSubview(makeInfoButton());
    mLockButton = makeStripButton("button_unlock_dark.png", &PlumbBobView::onToogleLock);
    mLayoutView->addSubview(mLockButton);
    mCalibrateButton = makeStripButton("button_calibration_dark.png", &PlumbBobView::onCalibrate);
    mLayoutView->addSubview(mCalibrateButton);

    mLedFrameView = ui::View::create<LedScreenView>();
    mLedFrameView->setUserInteractionEnabled(false);
    mLayoutView->addSubview(mLedFrameView);
    mLedContent = ui::View::create();
    mLedContent->setBackgroundColor(std::nullopt);
    mLedContent->setClipsToBounds(true);
    mLedFrameView->addSubview(mLedContent);
    // Two rows of three labels: a caption, a value in the value font, and a unit.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            auto label = ui::View::create<ui::Label>();
            label->setFont(graphics::Font(
                "MyLed-Digital",
                dimensInt(c == 1 ? "PLUMB_BOB_LED_VALUE_FONT_SIZE" : "PLUMB_BOB_LED_UNIT_FONT_SIZE")));
            label->setBackgroundColor(std::nullopt);
            label->setTextColor(kLedInk);
            label->setGlow(graphics::TextGlow{kLedInk, 5, 0.8});
            label->setNumberOfLines(0);
            mLabelArray[r][c] = label;
            mLedContent->addSubview(label);
            mReadoutLabels.push_back(label);
        }
    mLabelArray[0][0]->setText("X:");
    mLabelArray[1][0]->setText("Y:");
    // Sets the unit column's font for the stored unit.
    updateFontSize();
    // The wall, the floor, the board, the dock and the lamp stay still: they are kept as pictures, and
    // only the bob, the dots, the lamp's light and the read-out's texts are drawn as they move. The
    // read-out's dots, glass and bezel are pictures of its own, under its texts. The light, not the
    // spot in it, is what is live: its fading on a tap of the lamp fades the spot too.
    keepStillPartsAsPictures({mBobContainer, mLampLightView}, {mLedFrameView});
    drawReadoutLive();
}

void PlumbBobView::updateFontSize() {
    // LevelReadout decides which units take the smaller unit font.
    const char* key = LevelReadout::usesSmallUnitFont(settingValue(kPlumbBobUnit))
                          ? "SURFACE_LEVEL_LED_UNIT_SMALL_FONT_SIZE"
                          : "SURFACE_LEVEL_LED_UNIT_FONT_SIZE";
    for (auto& row : mLabelArray)
        row[2]->setFont(graphics::Font("MyLed-Digital", dimensInt(key)));
    layoutLabels();
}

void PlumbBobView::layoutSubviews() {
    ToolView::layoutSubviews();
    // Nothing to place until buildScreen has run.
    if (!mLayoutView)
        return;
    const Rect b = bounds();
    const double W = b.width(), H = b.height();
    mLayoutView->setFrame(b);
    mInfoButton->setFrame(stripButtonFrame(1, "button_info.png"));
    mLockButton->setFrame(stripButtonFrame(2, "button_lock_dark.png"));
    mCalibrateButton->setFrame(stripButtonFrame(3, "button_calibration_dark.png"));

    // A scale below 1 is treated as 1.
    const double scale = std::max(1.0, ui::Screen::main().scale());
    // Two pixels off the floor picture's height: one point on a scale-2 screen, two points on
    // scale 1.
    const double floorHeight = imageSize("plumb_bob_floor.png").height - 2 / scale;
    const Rect floor(0, H - floorHeight, W, floorHeight);
    mFloorView->setFrame(floor);
    const Size board = imageSize("plumb_bob_board.png");
    mBoardView->setFrame(
        Rect(std::round((W - board.width) / 2),
             floor.y() - dimensInt("PLUMB_BOB_VERT_MARGIN_BTW_BOTTOM_BOARD_AND_TOP_FLOOR") - board.height,
             board.width, board.height));
    const Size lamp = imageSize("plumb_bob_lamp.png");
    mLampSwitch->setFrame(
        Rect(mBoardView->frame().x() + dimensInt("PLUMB_BOB_HORZ_MARGIN_BTW_LEFT_LAMP_AND_LEFT_BOARD"),
             std::round(floor.midY() - lamp.height / 2), lamp.width, lamp.height));
    const Size light = imageSize("plumb_bob_lamp_light.png");
    mLampLightView->setFrame(Rect(0, lamp.height - light.height, light.width, light.height));
    const Size indicator = imageSize("plumb_bob_wall_indicator.png");
    mWallIndicatorView->setFrame(Rect(light.width - indicator.width, 0, indicator.width, indicator.height));
    const Size spot = imageSize("plumb_bob_wall_red_dot.png");
    // Cleared so the frame is computed for the unmoved spot; the replay at the end moves it again.
    mWallRedDotView->setTransform(graphics::AffineTransform::identity());
    mWallRedDotView->setFrame(Rect((indicator.width - spot.width) / 2, (indicator.height - spot.height) / 2,
                                   spot.width, spot.height));

    const Size dock = imageSize("plumb_bob_dock.png");
    const Rect dockFrame(std::round((W - dock.width) / 2),
                         floor.maxY() - dimensInt("PLUMB_BOB_VERT_MARGIN_BTW_BOTTOM_DOCK_AND_BOTTOM_FLOOR") -
                             dock.height,
                         dock.width, dock.height);
    mDockView->setFrame(dockFrame);
    const Size ring = imageSize("plumb_bob_dock_indicator.png");
    const Rect ringFrame(std::round(dockFrame.midX() - ring.width / 2),
                         dockFrame.y() +
                             dimensInt("PLUMB_BOB_VERT_MARGIN_BTW_TOP_DOCK_INDICATOR_AND_TOP_DOCK"),
                         ring.width, ring.height);
    mDockIndicatorView->setFrame(ringFrame);

    // The dot hangs from the top of the screen, o above the ellipse's centre; the bob's tip touches it.
    const double o = mPerspectiveOrigin;
    const Size dot = imageSize("plumb_bob_dock_red_dot.png");
    // The bottom of the dot when it is centred in the ring. A ring at y 600 and 34 tall with a
    // 12-point dot gives 600 + 11 + 12 = 623.
    const double containerHeight = ringFrame.y() + (ring.height - dot.height) / 2 + dot.height;
    mHang = containerHeight;
    const Size bob = imageSize("plumb_bob_bob.png");
    // With a 623 hang, a 12 dot and o = 20, the bob's container is 591 tall. The dot then sits at
    // 591–603, o above its centred place in the ring.
    const double bobHeight = containerHeight - dot.height - o;
    const double bobX = std::round((W - bob.width) / 2);
    mBobContainer->setTransform(graphics::AffineTransform::identity());
    mBobContainer->setFrame(Rect(bobX, 0, bob.width, bobHeight));
    // Just below the bob's tip, centred under the container's top centre, which it turns about.
    mDockRedDotView->setFrame(Rect(std::round((W - dot.width) / 2) - bobX, bobHeight, dot.width, dot.height));
    mBobView->setFrame(Rect(0, bobHeight - bob.height, bob.width, bob.height));
    const Size string = imageSize("plumb_bob_string.png");
    mBobStringView->setFrame(
        Rect(std::round((bob.width - string.width) / 2), 0, string.width, bobHeight - bob.height + 1));

    const Rect led(dimensInt("PLUMB_BOB_LED_SCREEN_LEFT_MARGIN"),
                   dimensInt("PLUMB_BOB_LED_SCREEN_TOP_MARGIN"), dimensInt("PLUMB_BOB_LED_SCREEN_WIDTH"),
                   dimensInt("PLUMB_BOB_LED_SCREEN_HEIGHT"));
    mLedFrameView->setFrame(led);
    const auto insets = mLedFrameView->getContentSizes();
    mLedContent->setFrame(
        Rect(insets[0], insets[1], led.width() - 2 * insets[0], led.height() - 2 * insets[1]));
    layoutLabels();
    // The last sample's swing and spot, on the new frames.
    if (mAcc)
        updateAcceleration(mAcceleration.x, mAcceleration.y, mAcceleration.z);
}

void PlumbBobView::layoutLabels() {
    // Skipped until the read-out exists.
    if (mLedContent)
        mRows.layout(mLabelArray, mLedContent->bounds().height());
}

std::vector<HelpBubble> PlumbBobView::helpBubbles() {
    using B = HelpBubble;
    auto tr = [](const char* key) { return foundation::localizedString(key); };
    // iPad and iPhone differ in text keys, the calibrate bubble's side and the lamp bubble's
    // anchor.
    if (gIsIpad)
        return {
            B::pointingAt(9981, tr("Tap for info & settings"), AnchorTop, 0.09f,
                          B::edgePoint(mInfoButton->frame(), AnchorTop)),
            B::pointingAt(9982, tr("Tap to lock or unlock the tool"), AnchorTop, 0.93f,
                          B::edgePoint(mLockButton->frame(), AnchorTop)),
            B::pointingAt(9983, tr("PlumBob_iPad: Tap to calibrate"), AnchorRight, 0.5f,
                          B::edgePoint(mCalibrateButton->frame(), AnchorRight)),
            B::pointingAt(9984, tr("Tap to change unit"), AnchorTop, 0.45f,
                          B::edgePoint(mLedFrameView->frame(), AnchorTop)),
            B::pointingAt(9985, tr("Tap to show/hide the secondary position indicator"), AnchorBottom, 0.14f,
                          B::edgePoint(mLampSwitch->frame(), AnchorBottom)),
        };
    return {
        B::pointingAt(9981, tr("PlumBob_iPhone: Tap for info & settings"), AnchorTop, 0.4f,
                      B::edgePoint(mInfoButton->frame(), AnchorTop)),
        B::pointingAt(9982, tr("PlumBob_iPhone: Tap to lock or unlock the tool"), AnchorTop, 0.7f,
                      B::edgePoint(mLockButton->frame(), AnchorTop)),
        B::pointingAt(9983, tr("Tap to calibrate"), AnchorTop, 1.0f,
                      B::edgePoint(mCalibrateButton->frame(), AnchorTop)),
        B::pointingAt(9984, tr("Tap to change unit"), AnchorTop, 0.45f,
                      B::edgePoint(mLedFrameView->frame(), AnchorTop)),
        B::pointingAt(9985, tr("Tap to show/hide the secondary position indicator"), AnchorTop, 0.14f,
                      B::edgePoint(mLampSwitch->frame(), AnchorTop)),
    };
}

std::vector<std::string> PlumbBobView::readout() const {
    // Value and unit joined, X row then Y row.
    return {mLabelArray[0][1]->text() + mLabelArray[0][2]->text(),
            mLabelArray[1][1]->text() + mLabelArray[1][2]->text()};
}
