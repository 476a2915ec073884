#pragma once
// What the spirit level and the surface level share: a landscape screen (built with the screen's
// height as its width and turned into the portrait window for landscape left and right) with a band
// across its middle carrying the bubble, an LED read-out whose touch cycles the angle unit, and the
// info, lock and calibrate buttons. Each sample of the accelerometer goes through LevelTiltFilter and
// on to the screen's bubble update; the centring beep follows the bubble (TiltToolView).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/TiltToolView.h"
#include "platform/foundation/NotificationCenter.h"
#include "tools/level/LevelSettings.h"
#include "tools/level/LevelTilt.h"

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui
class LedScreenView;

class LevelView : public TiltToolView {
public:
    void initWithFrame(const graphics::Rect& frame) override;

    // One raw sample (g): the filter, then the bubble update.
    void outputAccelerationData(double x, double y, double z) override;

    // --- controls ------------------------------------------------------------------------------------
    virtual void onCalibrate() = 0;
    void onTouchUp(graphics::Point point) override;
    // A picker closed, or a page changed the smoothing or reset the calibration: the screen takes
    // the new values at once.
    void updateSettingsChanged() override;

    // --- orientation ---------------------------------------------------------------------------------
    // Only landscape left (3) and right (4) turn the screen; the orientation is stored.
    virtual void rotateViewToOrientation(int orientation, bool animated);
    void onOrientationChanged(int orientation) override;
    bool isRotating() const { return mRotating; }

    void layoutSubviews() override;

    // --- what tests look at ------------------------------------------------------------------------
    const LevelTiltFilter& filter() const { return mFilter; }
    const std::shared_ptr<ui::View>& band() const { return mTiledBackgroundView; }
    const std::shared_ptr<ui::ImageView>& bubbleView() const { return mBubbleView; }
    const std::shared_ptr<LedScreenView>& ledView() const { return mLedFrameView; }
    const std::shared_ptr<ui::Button>& calibrateButton() const { return mCalibrateButton; }
    // The value texts of the read-out rows, top first.
    virtual std::vector<std::string> readout() const = 0;

protected:
    virtual const LevelSettingKeys& keys() const = 0;
    virtual void updateBubble(const LevelAngles& angles) = 0;
    virtual void updateFontSize() = 0;
    virtual void loadSkin() = 0;
    // Builds the band's layers between the stripes and the ring; the base adds the rest.
    virtual void buildDish() = 0;
    virtual void layoutReadout() = 0;
    virtual const char* ringImage() const = 0;
    virtual const char* indicatorImage() const = 0;
    // Whether the centre mark's light changes with the reading.
    virtual bool indicatorFades() const { return false; }
    // The read-out's texts inside its screen, when they have a view of their own: the screen's dots,
    // glass and bezel are then kept as pictures under them. None: the whole screen is drawn live.
    virtual std::shared_ptr<ui::View> readoutTexts() const { return nullptr; }
    virtual const char* stripeOffsetKey() const = 0;
    // The LED read-out's frame in the content view's coordinates (the touch that cycles the unit).
    graphics::Rect ledHitFrame();
    std::string lockButtonImage(bool locked) const override;

    std::vector<HelpBubble> helpBubbles() override;

    // The read-out labels share their look: the LED font, the blue light and its glow.
    std::shared_ptr<ui::Label> makeLedLabel(double fontSize);
    void setUnitFont(ui::Label& label);
    int unit() const;
    float sensitivity() const;
    static void setTextIfChanged(ui::Label& label, const std::string& text);
    // Moves the bubble over 0.1 s from where it is, unless it is already there.
    void moveBubble(graphics::Point centre);

    LevelTiltFilter mFilter;
    LevelAngles mLastAngles;
    bool mRotating = false;
    std::shared_ptr<ui::View> mTiledBackgroundView;
    std::shared_ptr<ui::ImageView> mBubbleView;
    std::shared_ptr<ui::ImageView> mRingView;
    std::shared_ptr<ui::ImageView> mIndicatorView;
    std::shared_ptr<LedScreenView> mLedFrameView;
    std::shared_ptr<ui::Button> mCalibrateButton;
    graphics::Size mPortraitSize;

private:
    void buildScreen();
    void buildBand();
    void layoutBand();

    foundation::ObserverToken mSettingsObserver;
    std::shared_ptr<ui::View> mDitchView, mBaseRimView, mUpperStripeHolesView, mLowerStripeHolesView;
    std::shared_ptr<ui::View> mPipeViews[2];
};
