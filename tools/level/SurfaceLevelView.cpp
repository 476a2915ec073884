/*
 * Builds and drives the surface level's screen: a round window on the band, and a two-row LED
 * read-out that loadSkin creates on its first call. For each sample, SurfaceLevelGeometry computes
 * a reading from the angles, the orientation, the travel, the sensitivity and the stored offsets
 * of the current orientation. The reading gives the bubble's two-axis displacement, the read-out
 * values and the centre mark's alpha. The calibrate button writes the current angles and point
 * into that orientation's settings. currentOffsets reads them back at every sample, so a
 * calibration takes effect from the next sample.
 */
#include "tools/level/SurfaceLevelView.h"

#include <cmath>

#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "common/HoleScreenView.h"
#include "common/LevelReadout.h"
#include "common/SoundEffects.h"
#include "platform/graphics/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

using graphics::Point;
using graphics::Rect;
using graphics::Size;

void SurfaceLevelView::buildDish() {
    // Only the window is made here; the LED read-out is built by loadSkin.
    mSurfaceBackground = ui::View::create<ui::ImageView>();
    mTiledBackgroundView->addSubview(mSurfaceBackground);
}

void SurfaceLevelView::loadSkin() {
    // Any nonzero skin value picks the galaxy pictures.
    const int skin = settingValue(keys().skin);
    mSurfaceBackground->setImage(CS_Extensions::imageWithName(
        skin == 0 ? "bubble_level_background_hexagon.png" : "bubble_level_background_galaxy.png"));
    const graphics::Image bubble =
        CS_Extensions::imageWithName(skin == 0 ? "bubble.png" : "bubble_level_sun.png");
    mBubbleView->setImage(bubble);
    mBubbleView->setBounds(Rect(0, 0, bubble.size().width, bubble.size().height));
    // The read-out is built on the first call only, so a later change of skin keeps the labels and
    // adds no duplicates to mReadoutLabels.
    if (!mLedFrameView) {
        // The read-out rides on the band, above the dish's layers.
        mLedFrameView = ui::View::create<LedScreenView>();
        mLedFrameView->setUserInteractionEnabled(false);
        mTiledBackgroundView->addSubview(mLedFrameView);
        mLedContent = ui::View::create();
        mLedContent->setBackgroundColor(std::nullopt);
        mLedContent->setClipsToBounds(true);
        mLedContent->setUserInteractionEnabled(false);
        mLedFrameView->addSubview(mLedContent);
        // The caption and unit labels share one font size; the value label uses another.
        const int caption = dimensInt("SURFACE_LEVEL_LED_UNIT_FONT_SIZE");
        const int value = dimensInt("SURFACE_LEVEL_LED_VALUE_FONT_SIZE");
        for (int r = 0; r < 2; ++r) {
            mLabelArray[r][0] = makeLedLabel(caption);
            // The captions are fixed; the values and units are filled by the bubble updates.
            mLabelArray[r][0]->setText(r == 0 ? "X:" : "Y:");
            mLabelArray[r][1] = makeLedLabel(value);
            mLabelArray[r][2] = makeLedLabel(caption);
            for (auto& label : mLabelArray[r]) {
                mLedContent->addSubview(label);
                mReadoutLabels.push_back(label);
            }
        }
    }
    setNeedsLayout();
}

void SurfaceLevelView::layoutReadout() {
    const Rect band = mTiledBackgroundView->bounds();
    const Size bg = mSurfaceBackground->image().image.size();
    // The window is centred on the band and rounded to whole points.
    mSurfaceBackground->setFrame(Rect(std::round((band.width() - bg.width) / 2),
                                      std::round((band.height() - bg.height) / 2), bg.width, bg.height));
    // The LED screen is placed at fixed dimensions in the band's coordinates, since it is a
    // subview of the band.
    const Rect led(dimensInt("SURFACE_LEVEL_LED_SCREEN_LEFT_MARGIN"),
                   dimensInt("SURFACE_LEVEL_LED_SCREEN_TOP_MARGIN"),
                   dimensInt("SURFACE_LEVEL_LED_SCREEN_WIDTH"), dimensInt("SURFACE_LEVEL_LED_SCREEN_HEIGHT"));
    mLedFrameView->setFrame(led);
    const auto insets = mLedFrameView->getContentSizes();
    // The content is inset equally on both sides by the first content size and at top and bottom
    // by the second, and it clips so the rows stay inside the bezel.
    mLedContent->setFrame(
        Rect(insets[0], insets[1], led.width() - 2 * insets[0], led.height() - 2 * insets[1]));
    layoutLabels();
}

void SurfaceLevelView::layoutLabels() {
    // Does nothing until loadSkin has built the read-out.
    if (mLedContent)
        mRows.layout(mLabelArray, mLedContent->bounds().height());
}

void SurfaceLevelView::updateFontSize() {
    // Only the unit column takes the unit font; the null check covers a call made before loadSkin.
    for (auto& row : mLabelArray)
        if (row[2])
            setUnitFont(*row[2]);
    layoutLabels();
}

double SurfaceLevelView::travel() const {
    if (!mSurfaceBackground || !mBubbleView)
        return 0;
    // Half the window's width less half the bubble's: 136 and 36 give 68 - 18 = 50, so at full
    // travel the bubble's edge reaches the rim.
    return mSurfaceBackground->frame().width() / 2 - mBubbleView->frame().width() / 2;
}

SurfaceLevelGeometry::Offsets SurfaceLevelView::currentOffsets() const {
    const auto& k = surfaceLevelOffsetKeys(mViewOrientation);
    // The offsets are read from the settings at every sample; the angleZ that onCalibrate writes
    // is not among them.
    return {float(settingValue(k.angleX)), float(settingValue(k.angleY)), float(settingValue(k.pointX)),
            float(settingValue(k.pointY))};
}

void SurfaceLevelView::updateBubbleWithAngle1(float a1, float a2, float a3) {
    // Unlike the spirit level, samples are not dropped while the screen turns. The raw angles are
    // kept for onCalibrate.
    mAngleX = a1;
    mAngleY = a2;
    mAngleZ = a3;
    mReading = SurfaceLevelGeometry::reading({a1, a2, a3}, mViewOrientation, travel(), sensitivity(),
                                             currentOffsets());
    mR = mReading.distance;
    // The alpha is set only when it differs by more than 0.001.
    if (std::abs(mIndicatorView->alpha() - mReading.indicatorAlpha) > 1e-3)
        mIndicatorView->setAlpha(mReading.indicatorAlpha);
    const int u = unit();
    const std::string texts[2] = {LevelReadout::angleText(u, mReading.x),
                                  LevelReadout::angleText(u, mReading.y)};
    const char* unitText = LevelReadout::unitText(u);
    bool changed = false;
    for (int r = 0; r < 2; ++r)
        changed = changed || mLabelArray[r][1]->text() != texts[r] || mLabelArray[r][2]->text() != unitText;
    if (changed) {
        const ReadoutChange change(*this);
        for (int r = 0; r < 2; ++r) {
            ReadoutChange::setText(*mLabelArray[r][1], texts[r]);
            ReadoutChange::setText(*mLabelArray[r][2], unitText);
        }
        layoutLabels();
    }
    const Rect band = mTiledBackgroundView->bounds();
    // dy is subtracted because screen y grows downward, so a positive dy moves the bubble up.
    moveBubble(Point{band.midX() + mReading.dx, band.midY() - mReading.dy});
}

void SurfaceLevelView::onCalibrate() {
    if (interfaceSoundsWanted())
        playTickSound(1.0f);
    // Only landscape left (3) flips the sign: an mAngleX of 2.0 is stored as -2.0 there and as 2.0
    // in landscape right.
    const bool left = mViewOrientation == 3;
    const auto& k = surfaceLevelOffsetKeys(mViewOrientation);
    // Stored against the angles as received: landscape right negates them in the reading.
    const float sign = left ? -1.f : 1.f;
    setSettingValue(k.angleX, sign * mAngleX);
    setSettingValue(k.angleY, sign * mAngleY);
    setSettingValue(k.angleZ, sign * mAngleZ);
    // The point offsets are the negated fx and fy of the last reading.
    setSettingValue(k.pointX, -mReading.fx);
    setSettingValue(k.pointY, -mReading.fy);
}

std::vector<std::string> SurfaceLevelView::readout() const {
    // Two rows, X first, each a value followed by its unit; the captions are left out.
    return {mLabelArray[0][1]->text() + mLabelArray[0][2]->text(),
            mLabelArray[1][1]->text() + mLabelArray[1][2]->text()};
}
