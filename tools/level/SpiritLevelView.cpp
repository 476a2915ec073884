/*
 * Builds and drives the spirit level's screen: the skin window and the tube sit centred on the
 * band, the LED screen holds a value label and a unit label, and each sample reaches
 * updateBubbleWithAngle2. That method turns the angles into a display angle, applies the current
 * slot's calibration offset and slides the bubble sideways by the resulting displacement. Offsets
 * live both in mCalibration and in the settings: getCalibrationSettings copies the settings in,
 * and onCalibrateWithAngle1 writes one slot to both. The calibrate button stores the display angle
 * of the last update, so before any update it stores zero.
 */
#include "tools/level/SpiritLevelView.h"

#include <cmath>

#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/HoleScreenView.h"
#include "common/LevelReadout.h"
#include "common/SoundEffects.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "tools/level/LevelGeometry.h"

using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// Image names of one skin: the window behind the bubble, the bubble while flat and the bubble seen
// edge-on.
struct Skin {
    const char* background;
    const char* flat;
    const char* edge;
};
// loadSkin takes the first entry for skin setting 0 and the second for any other value, so an
// out-of-range setting still finds an entry.
constexpr Skin kSkins[2] = {
    {"bubble_level_background_hexagon.png", "bubble.png", "bubble_half.png"},
    {"bubble_level_background_galaxy.png", "bubble_level_sun.png", "bubble_level_sun.png"},
};

} // namespace

// The window and the tube join the band, but the LED screen goes onto mLayoutView and ignores
// touches; the base cycles the unit through ledHitFrame instead.
void SpiritLevelView::buildDish() {
    mBubbleBackground = ui::View::create<ui::ImageView>();
    mTiledBackgroundView->addSubview(mBubbleBackground);
    mTubeView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("spirit_level_tube.png"));
    mTiledBackgroundView->addSubview(mTubeView);
    mLedFrameView = ui::View::create<LedScreenView>();
    mLedFrameView->setUserInteractionEnabled(false);
    mLayoutView->addSubview(mLedFrameView);
    // Right-aligned and shrinking to fit its width, so a long angle stays inside the screen next
    // to the unit.
    mValueLabel = makeLedLabel(dimensInt("SURFACE_LEVEL_LED_VALUE_FONT_SIZE"));
    mValueLabel->setTextAlignment(graphics::TextAlignment::Right);
    mValueLabel->setAdjustsFontSizeToFitWidth(true);
    mUnitLabel = makeLedLabel(dimensInt("SURFACE_LEVEL_LED_UNIT_FONT_SIZE"));
    // The labels ride on a view of their own over the whole screen, placed as on the screen itself:
    // the screen's dots, glass and bezel are then kept as pictures under them.
    mLedTexts = ui::View::create();
    mLedTexts->setBackgroundColor(std::nullopt);
    mLedTexts->setUserInteractionEnabled(false);
    mLedFrameView->addSubview(mLedTexts);
    mLedTexts->addSubview(mValueLabel);
    mLedTexts->addSubview(mUnitLabel);
    // Both labels are registered in the base's list of read-out labels.
    mReadoutLabels = {mValueLabel, mUnitLabel};
    // The offsets are read here at creation; updateSettingsChanged reads them again later.
    getCalibrationSettings();
}

void SpiritLevelView::updateSettingsChanged() {
    // The base applies the new smoothing and other values first; the offsets are then re-read,
    // since a page may have reset the calibration.
    LevelView::updateSettingsChanged();
    getCalibrationSettings();
}

void SpiritLevelView::loadSkin() {
    const int skin = settingValue(keys().skin);
    const Skin& s = kSkins[skin == 0 ? 0 : 1];
    mBubbleBackground->setImage(CS_Extensions::imageWithName(s.background));
    mBubbleImages[0] = CS_Extensions::imageWithName(s.flat);
    mBubbleImages[1] = CS_Extensions::imageWithName(s.edge);
    mBubbleView->setImage(mBubbleImages[0]);
    // The flat image and mFlatMode are reset together, matching what updateBubbleWithAngle2
    // compares against; the bubble's bounds take the flat image's size.
    mFlatMode = true;
    const Size bubble = mBubbleImages[0].size();
    mBubbleView->setBounds(Rect(0, 0, bubble.width, bubble.height));
    setNeedsLayout();
}

void SpiritLevelView::layoutReadout() {
    const Rect band = mTiledBackgroundView->frame();
    // The window and the tube are centred on the band and rounded to whole points: a 136-wide
    // window in a 480-wide band gets x = 172.
    const Size bg = mBubbleBackground->image().image.size();
    const double W = band.width(), h = band.height();
    mBubbleBackground->setFrame(
        Rect(std::round((W - bg.width) / 2), std::round((h - bg.height) / 2), bg.width, bg.height));
    const Size tube = mTubeView->image().image.size();
    mTubeView->setFrame(
        Rect(std::round((W - tube.width) / 2), std::round((h - tube.height) / 2), tube.width, tube.height));
    // Its top is offset from the band's y in the parent's coordinates and floored, so the LED
    // screen follows the band when layout moves it.
    const Rect led(dimensInt("SPIRIT_LEVEL_LED_SCREEN_LEFT_MARGIN"),
                   std::floor(band.y() + dimensInt("SPIRIT_LEVEL_LED_SCREEN_TOP_MARGIN")),
                   dimensInt("SPIRIT_LEVEL_LED_SCREEN_WIDTH"), dimensInt("SPIRIT_LEVEL_LED_SCREEN_HEIGHT"));
    mLedFrameView->setFrame(led);
    // The text view covers the whole LED screen, so layoutLabels can place the labels in the
    // screen's own coordinates.
    mLedTexts->setFrame(mLedFrameView->bounds());
    layoutLabels();
}

// The content sizes are used as margins: the first on the left, the second at top and bottom, the
// fourth on the right.
void SpiritLevelView::layoutLabels() {
    const Rect led = mLedFrameView->frame();
    const auto insets = mLedFrameView->getContentSizes();
    const Size valueSize = mValueLabel->sizeThatFits({500, 500});
    // Centres the value inside the margins: with a screen 40 high, a margin of 4 and a label 20
    // high, y = (40 - 8 - 20) / 2 + 4 = 10.
    const double y = (led.height() - 2 * insets[1] - valueSize.height) / 2 + insets[1];
    const Size unitSize = mUnitLabel->sizeThatFits({500, 500});
    const double unitRight = led.width() - insets[3];
    // The unit label ends at the right margin and sits 2 points lower than the value.
    mUnitLabel->setFrame(Rect(unitRight - unitSize.width, y + 2, unitSize.width, unitSize.height));
    const double valueRight = mUnitLabel->frame().x() - 2;
    // The value runs from the left margin to 2 points before the unit; the width is clamped at
    // zero when the unit takes all the room.
    const double valueWidth = std::max(0.0, valueRight - insets[0]);
    mValueLabel->setFrame(Rect(insets[0], y, valueWidth, valueSize.height));
}

// Only the unit label takes the unit font; the labels are relaid only once the LED screen is in a
// view tree.
void SpiritLevelView::updateFontSize() {
    setUnitFont(*mUnitLabel);
    if (mLedFrameView->superview())
        layoutLabels();
}

double SpiritLevelView::travel() const {
    if (!mBubbleBackground || !mBubbleView)
        return 0;
    // Half the window's width less a quarter of the bubble's: a 136-wide window and a 36-wide
    // bubble give 68 - 9 = 59. It is zero until both views exist.
    return mBubbleBackground->frame().width() / 2 - mBubbleView->frame().width() / 4;
}

void SpiritLevelView::getCalibrationSettings() {
    // Each slot's setting is copied in as a float.
    for (int i = 0; i < SpiritLevelGeometry::kCalibrationSlots; ++i)
        mCalibration[i] = float(settingValue(kSpiritLevelCalibrationSlots[i]));
}

float SpiritLevelView::getCalibrationWithAngle1(float, float angle2, float) const {
    // Only the orientation and angle2 choose the slot; a negative slot means no offset applies, so
    // the reading is used as it is.
    const int slot = SpiritLevelGeometry::calibrationSlot(mViewOrientation, angle2);
    return slot < 0 ? 0.f : mCalibration[slot];
}

void SpiritLevelView::onCalibrate() {
    // The tick sounds even while the screen turns; only the calibration is skipped.
    if (interfaceSoundsWanted())
        playTickSound(1.0f);
    // While the screen turns, the last angles belong to the orientation it is leaving.
    if (isRotating())
        return;
    // Uses the angles kept by the last accepted bubble update.
    onCalibrateWithAngle1(mAngles.angle1, mAngles.angle2, mAngles.angle3);
}

void SpiritLevelView::onCalibrateWithAngle1(float, float angle2, float) {
    // The arguments only choose the slot; the value stored comes from mDisplayAngle of the last
    // update.
    const int slot = SpiritLevelGeometry::calibrationSlot(mViewOrientation, angle2);
    if (slot < 0)
        return;
    // A display angle of 1.5 stores -1.5, both in memory and in the settings.
    mCalibration[slot] = -mDisplayAngle;
    setSettingValue(kSpiritLevelCalibrationSlots[slot], -mDisplayAngle);
}

void SpiritLevelView::rotateViewToOrientation(int orientation, bool animated) {
    // Nothing beyond the base's turn is added.
    LevelView::rotateViewToOrientation(orientation, animated);
}

void SpiritLevelView::updateBubbleWithAngle2(float a1, float a2, float a3) {
    // Samples that arrive during a turn are dropped whole: mAngles, both angles and the bubble
    // keep their last values.
    if (isRotating())
        return;
    mAngles = {a1, a2, a3};
    const float S = sensitivity();
    const LevelAngles angles{a1, a2, a3};
    // The flat image is used when the geometry calls the tilt flat, and in any orientation other
    // than landscape left (3) and right (4).
    const bool flat = SpiritLevelGeometry::isFlatMode(a2) || (mViewOrientation != 3 && mViewOrientation != 4);
    mDisplayAngle = SpiritLevelGeometry::displayAngle(angles, mViewOrientation);
    // The same angles choose the offset's slot as onCalibrateWithAngle1 would, so a calibration
    // applies to the mode it was taken in.
    mShownAngle = SpiritLevelGeometry::shownAngle(mDisplayAngle, getCalibrationWithAngle1(a1, a2, a3));
    const double h = travel();
    const double displacement = SpiritLevelGeometry::displacement(h, S, mShownAngle);
    // The image is replaced when the mode flips, or when the view's picture shares no storage with
    // the stored image of that mode.
    if (flat != mFlatMode || !mBubbleView->image().image.sameStorage(mBubbleImages[flat ? 0 : 1])) {
        mFlatMode = flat;
        mBubbleView->setImage(mBubbleImages[flat ? 0 : 1]);
    }
    const std::string value = LevelReadout::angleText(unit(), mShownAngle);
    const std::string unitText = LevelReadout::unitText(unit());
    // The texts and the layout are touched only when the value or the unit text changes; both
    // writes happen inside one ReadoutChange scope.
    if (value != mValueLabel->text() || unitText != mUnitLabel->text()) {
        const ReadoutChange change(*this);
        ReadoutChange::setText(*mValueLabel, value);
        ReadoutChange::setText(*mUnitLabel, unitText);
        layoutLabels();
    }
    const Rect band = mTiledBackgroundView->bounds();
    // The bubble moves only along the band's horizontal midline.
    moveBubble(Point{band.midX() + displacement, band.midY()});
    mR = std::abs(displacement);
}

std::vector<std::string> SpiritLevelView::readout() const {
    // A single row: the value text followed by the unit text.
    return {mValueLabel->text() + mUnitLabel->text()};
}
