/*
 * Holds the shared screen of the level tools. Setup reads the filtering factor, starts tilt
 * sensing, observes settings changes, builds the views and restores the saved orientation. Each
 * accelerometer sample goes through mFilter into updateBubble. A tap on the LED cycles the unit,
 * and an orientation change rotates the whole view by a transform with swapped bounds. Layout
 * places the strip buttons and a horizontal band of tiled pattern views, centred on the ring.
 */
#include "tools/level/LevelView.h"

#include <cmath>

#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/HoleScreenView.h"
#include "common/LedLabel.h"
#include "common/LevelReadout.h"
#include "common/NotificationNames.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "common/TooltipView.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

Size imageSize(const char* name) {
    return CS_Extensions::imageWithName(name).size();
}

std::shared_ptr<ui::View> patternView(const char* name) {
    auto v = ui::View::create();
    v->setBackgroundColor(graphics::Color::pattern(CS_Extensions::imageWithName(name)));
    v->setUserInteractionEnabled(false);
    return v;
}

} // namespace

void LevelView::initWithFrame(const Rect& frame) {
    ToolView::initWithFrame(frame);
    mPortraitSize = frame.size;
    // The filter takes its weight from settings before tilt sensing starts, so the first samples
    // already use it.
    mFilter = LevelTiltFilter(float(settingValue(keys().filteringFactor)));
    initTilt();
    std::weak_ptr<LevelView> weak = std::static_pointer_cast<LevelView>(shared_from_this());
    auto& center = foundation::NotificationCenter::defaultCenter();
    // The observer holds only a weak pointer, so a closed screen is not kept alive by the
    // notification centre.
    mSettingsObserver =
        center.addObserver(kNotifyUpdateSettingsChanged, [weak](const foundation::Notification&) {
            if (auto self = weak.lock())
                self->updateSettingsChanged();
        });
    buildScreen();
    // The saved orientation is applied without animation, because at build time there is nothing
    // to turn from.
    rotateViewToOrientation(settingValue(keys().lastOrientation), false);
    startTilt();
}

// --- sensing ---------------------------------------------------------------------------------------

void LevelView::outputAccelerationData(double x, double y, double z) {
    // The last angles are kept so that the subclass can use them between samples.
    mLastAngles = mFilter.outputAccelerationData(x, y, z);
    updateBubble(mLastAngles);
}

// --- controls ----------------------------------------------------------------------------------------

void LevelView::onTouchUp(Point point) {
    // Touches outside the LED frame are ignored; before the frame is in the view hierarchy, its
    // hit rect is empty and contains nothing.
    if (!ledHitFrame().contains(point))
        return;
    if (interfaceSoundsWanted())
        playClickSound(1.0f);
    setSettingValue(keys().unit, LevelReadout::nextUnit(settingValue(keys().unit)));
    // This scoped object lives until the end of the method, spanning the font and bubble updates
    // below.
    const ReadoutChange change(*this);
    updateFontSize();
    // The angles of the last sample are redrawn in the new unit without another filter step.
    updateBubble(mFilter.angles());
}

std::string LevelView::lockButtonImage(bool locked) const {
    return locked ? "button_lock.png" : "button_unlock.png";
}

Rect LevelView::ledHitFrame() {
    if (!mLedFrameView || !mLedFrameView->superview())
        return {};
    // The rect is given in mLayoutView's coordinates, so the touch point is compared in that
    // space.
    return mLedFrameView->superview()->convertRectToView(mLedFrameView->frame(), mLayoutView.get());
}

void LevelView::updateSettingsChanged() {
    mFilter.setFilteringFactor(float(settingValue(keys().filteringFactor)));
    const ReadoutChange change(*this);
    loadSkin();
    updateFontSize();
}

int LevelView::unit() const {
    return settingValue(keys().unit);
}

float LevelView::sensitivity() const {
    return float(settingValue(keys().sensitivity));
}

// --- orientation -------------------------------------------------------------------------------------

void LevelView::onOrientationChanged(int orientation) {
    // A repeated orientation is ignored, which avoids restarting the animation.
    if (orientation == mViewOrientation)
        return;
    rotateViewToOrientation(orientation, true);
}

void LevelView::rotateViewToOrientation(int orientation, bool animated) {
    // Only the two landscape orientations are handled; any other value leaves the view as it is.
    if (orientation != 3 && orientation != 4)
        return;
    std::weak_ptr<LevelView> weak = std::static_pointer_cast<LevelView>(shared_from_this());
    if (animated) {
        ui::Animation::begin("rotate");
        ui::Animation::setDuration(0.5);
        ui::Animation::setBeginsFromCurrentState(true);
        ui::Animation::setDidStopHandler([weak](const std::string&, bool) {
            if (auto self = weak.lock())
                self->mRotating = false;
        });
    }
    setTransform(graphics::AffineTransform::rotation(orientation == 3 ? M_PI / 2 : -M_PI / 2));
    // The bounds swap the portrait size: a 320×480 frame gives 480×320 bounds under the
    // quarter-turn transform.
    setBounds(Rect(0, 0, mPortraitSize.height, mPortraitSize.width));
    // mRotating stays true only for an animated turn, until the did-stop handler clears it.
    mRotating = animated;
    mViewOrientation = orientation;
    setSettingValue(keys().lastOrientation, orientation);
    setNeedsDisplay();
    relayoutSubviews();
    // The commit closes the animation block opened above, so all changes between begin and commit
    // animate together.
    if (animated)
        ui::Animation::commit();
}

// --- building ----------------------------------------------------------------------------------------

void LevelView::buildScreen() {
    mLayoutView = ui::View::create();
    mLayoutView->setBackgroundColor(std::nullopt);
    mLayoutView->setClipsToBounds(true);
    addSubview(mLayoutView);
    // The band is added before the buttons, so the buttons draw above it.
    buildBand();
    mLayoutView->addSubview(makeInfoButton());
    mLockButton = makeStripButton("button_unlock.png", &LevelView::onToogleLock);
    mLayoutView->addSubview(mLockButton);
    mCalibrateButton = makeStripButton("button_calibration.png", &LevelView::onCalibrate);
    mLayoutView->addSubview(mCalibrateButton);
    // The skin and font are loaded before the still parts are captured as pictures, so the
    // pictures show them.
    loadSkin();
    updateFontSize();
    // The band and its layers stay still from the start: they are kept as pictures, and only the
    // bubble, the read-out and a centre mark that fades are drawn as they change. A mark that never
    // changes stays in the pictures: the frames in which the bubble alone moves are then painted from
    // what lies beneath it. Where the read-out's texts have a view of their own, its screen is kept as
    // pictures too, and a new value draws the texts alone over them.
    if (const auto texts = readoutTexts(); texts && indicatorFades())
        keepStillPartsAsPictures({mBubbleView, mIndicatorView}, {mLedFrameView});
    else if (texts)
        keepStillPartsAsPictures({mBubbleView}, {mLedFrameView});
    else if (indicatorFades())
        keepStillPartsAsPictures({mBubbleView, mIndicatorView, mLedFrameView});
    else
        keepStillPartsAsPictures({mBubbleView, mLedFrameView});
    // The read-out is drawn live only when its texts have a view of their own.
    if (readoutTexts())
        drawReadoutLive();
}

void LevelView::buildBand() {
    mTiledBackgroundView = patternView("bubble_level_base.png");
    mLayoutView->addSubview(mTiledBackgroundView);
    mDitchView = patternView("tile_ditch_2.png");
    mTiledBackgroundView->addSubview(mDitchView);
    mBaseRimView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("bubble_level_base_rim.png"));
    mTiledBackgroundView->addSubview(mBaseRimView);
    mUpperStripeHolesView = patternView("tile_hole_level.png");
    mLowerStripeHolesView = patternView("tile_hole_level.png");
    mTiledBackgroundView->addSubview(mUpperStripeHolesView);
    mTiledBackgroundView->addSubview(mLowerStripeHolesView);
    mPipeViews[0] = patternView("tile_pipe.png");
    mPipeViews[1] = patternView("tile_pipe.png");
    // The right-hand pipe is the left one seen from the other side.
    mPipeViews[1]->setTransform(graphics::AffineTransform::scaling(-1, 1));
    buildDish();
    mTiledBackgroundView->addSubview(mPipeViews[0]);
    mTiledBackgroundView->addSubview(mPipeViews[1]);
    mBubbleView = ui::View::create<ui::ImageView>();
    mTiledBackgroundView->addSubview(mBubbleView);
    mRingView = ui::ImageView::createWithImage(CS_Extensions::imageWithName(ringImage()));
    mTiledBackgroundView->addSubview(mRingView);
    mIndicatorView = ui::ImageView::createWithImage(CS_Extensions::imageWithName(indicatorImage()));
    mTiledBackgroundView->addSubview(mIndicatorView);
}

void LevelView::layoutSubviews() {
    ToolView::layoutSubviews();
    if (!mLayoutView)
        return;
    const Rect b = bounds();
    mLayoutView->setFrame(b);
    const int space = dimensInt("GENERAL_BUTTON_SPACE");
    const int margin = dimensInt("GENERAL_BUTTON_VMARGIN");
    const Size info = imageSize("button_info.png");
    // Half the info image's height is used, and every strip button takes this same size.
    const Size w{info.width, info.height / 2};
    mInfoButton->setFrame(Rect(b.width() - space - w.width, margin, w.width, w.height));
    mCalibrateButton->setFrame(
        Rect(b.width() - space - w.width, b.height() - margin - w.height, w.width, w.height));
    // The lock button sits one button width and one space to the left of the calibrate button.
    mLockButton->setFrame(
        Rect(b.width() - 2 * (w.width + space), b.height() - margin - w.height, w.width, w.height));
    layoutBand();
    layoutReadout();
}

void LevelView::layoutBand() {
    const Rect b = mLayoutView->bounds();
    const double h = imageSize("bubble_level_base.png").height;
    mTiledBackgroundView->setFrame(Rect(0, std::round((b.height() - h) / 2), b.width(), h));
    const double W = b.width();
    const double mid = std::round(h / 2);
    const double ditch = imageSize("tile_ditch_2.png").height;
    mDitchView->setFrame(Rect(0, std::round((h - ditch) / 2), W, ditch));
    const Size rim = imageSize("bubble_level_base_rim.png");
    mBaseRimView->setFrame(Rect(std::round((W - rim.width) / 2), 0, rim.width, rim.height));
    // Each hole stripe is three tiles tall, and the stripes sit offset above and below the band's
    // middle.
    const double hole = imageSize("tile_hole_level.png").height * 3;
    const double offset = dimensInt(stripeOffsetKey());
    mUpperStripeHolesView->setFrame(Rect(0, mid - offset - hole, W, hole));
    mLowerStripeHolesView->setFrame(Rect(0, mid + offset, W, hole));
    const Size ring = imageSize(ringImage());
    const Rect ringFrame(std::round((W - ring.width) / 2), std::round((h - ring.height) / 2), ring.width,
                         ring.height);
    mRingView->setFrame(ringFrame);
    const Size indicator = imageSize(indicatorImage());
    mIndicatorView->setFrame(Rect(std::round((W - indicator.width) / 2),
                                  std::round((h - indicator.height) / 2), indicator.width, indicator.height));
    const Size pipe = imageSize("tile_pipe.png");
    if (pipe.width > 0) {
        // Whole tiles ending at the ring on the left, and from one point past it on the right.
        const double left = std::ceil(ringFrame.x() / pipe.width) * pipe.width;
        const double py = std::round((h - pipe.height) / 2);
        // The flip is cleared before the frame is set and put back after, so the frame is applied
        // to the untransformed view.
        mPipeViews[0]->setTransform(graphics::AffineTransform::identity());
        mPipeViews[0]->setFrame(Rect(ringFrame.x() - left, py, left, pipe.height));
        const double rightStart = ringFrame.maxX() + 1;
        // W = 480 with rightStart = 351 and 40-point tiles gives 4 tiles, 160 points, running past
        // the edge.
        const double right = std::ceil((W - rightStart) / pipe.width) * pipe.width;
        mPipeViews[1]->setTransform(graphics::AffineTransform::identity());
        mPipeViews[1]->setFrame(Rect(rightStart, py, right, pipe.height));
        mPipeViews[1]->setTransform(graphics::AffineTransform::scaling(-1, 1));
    }
    if (mBubbleView)
        mBubbleView->setCenter(Point{W / 2, h / 2});
}

// --- read-out ----------------------------------------------------------------------------------------

std::shared_ptr<ui::Label> LevelView::makeLedLabel(double fontSize) {
    auto label = ui::View::create<ui::Label>();
    label->setFont(graphics::Font("MyLed-Digital", fontSize));
    label->setBackgroundColor(std::nullopt);
    label->setTextColor(kLedInk);
    label->setGlow(graphics::TextGlow{kLedInk, 5, 0.8});
    label->setUserInteractionEnabled(false);
    return label;
}

void LevelView::setUnitFont(ui::Label& label) {
    const char* key = LevelReadout::usesSmallUnitFont(unit()) ? "SURFACE_LEVEL_LED_UNIT_SMALL_FONT_SIZE"
                                                              : "SURFACE_LEVEL_LED_UNIT_FONT_SIZE";
    label.setFont(graphics::Font("MyLed-Digital", dimensInt(key)));
}

void LevelView::setTextIfChanged(ui::Label& label, const std::string& text) {
    // Setting the text only when it changes spares the label from redrawing the same value every
    // sample.
    if (label.text() != text)
        label.setText(text);
}

void LevelView::moveBubble(Point centre) {
    const Point now = mBubbleView->center();
    // Moves of under 0.01 point in both directions are skipped, so a still device starts no
    // animations.
    if (std::abs(now.x - centre.x) < 0.01 && std::abs(now.y - centre.y) < 0.01)
        return;
    ui::Animation::animate(
        0.1, [&] { mBubbleView->setCenter(centre); }, {}, ui::AnimationCurve::EaseInOut, true);
}

std::vector<HelpBubble> LevelView::helpBubbles() {
    using B = HelpBubble;
    auto tr = [](const char* key) { return foundation::localizedString(key); };
    // The anchors come from the buttons' current frames, so this should be called after layout.
    return {
        B::pointingAt(9981, tr("Tap to lock or unlock the tool"), AnchorRight, 0.5f,
                      B::edgePoint(mLockButton->frame(), AnchorRight)),
        B::pointingAt(9982, tr("Tap for info & settings"), AnchorTop, 0.75f,
                      B::edgePoint(mInfoButton->frame(), AnchorTop)),
        B::pointingAt(9983, tr("Tap to calibrate"), AnchorBottom, 0.9f,
                      B::edgePoint(mCalibrateButton->frame(), AnchorBottom)),
    };
}
