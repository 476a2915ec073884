#pragma once
// The spirit level (tool 2): a bubble in a tube across a landscape screen, the tilt of the long axis
// while the device lies on its back (seen from above) or the roll in the screen's plane while it
// stands on a long edge (seen from the side), with its angle on the LED read-out. The calibrate button
// zeroes the reading of the current orientation and mode; each of the four keeps its own offset.

#include <array>

#include "tools/level/LevelView.h"

class SpiritLevelView : public LevelView {
public:
    void onCalibrate() override;
    void updateSettingsChanged() override;
    void rotateViewToOrientation(int orientation, bool animated) override;
    // Reads the offsets from the settings (at creation and when a picker closes).
    void getCalibrationSettings();
    float getCalibrationWithAngle1(float angle1, float angle2, float angle3) const;
    void onCalibrateWithAngle1(float angle1, float angle2, float angle3);
    void updateBubbleWithAngle2(float angle1, float angle2, float angle3);

    std::vector<std::string> readout() const override;
    float displayAngle() const { return mDisplayAngle; }
    float shownAngle() const { return mShownAngle; }
    bool isFlatMode() const { return mFlatMode; }

protected:
    const LevelSettingKeys& keys() const override { return kSpiritLevelSettings; }
    double travel() const override;
    void updateBubble(const LevelAngles& angles) override {
        updateBubbleWithAngle2(angles.angle1, angles.angle2, angles.angle3);
    }
    void updateFontSize() override;
    void loadSkin() override;
    void buildDish() override;
    void layoutReadout() override;
    const char* ringImage() const override { return "spirit_level_ring.png"; }
    const char* indicatorImage() const override { return "spirit_level_indicator.png"; }
    const char* stripeOffsetKey() const override { return "SPIRIT_LEVEL_STRIPE_OFFSET_FROM_CENTER"; }
    std::shared_ptr<ui::View> readoutTexts() const override { return mLedTexts; }

private:
    void layoutLabels();

    std::array<float, 8> mCalibration{};
    LevelAngles mAngles;
    float mDisplayAngle = 0;
    float mShownAngle = 0;
    bool mFlatMode = true;
    std::shared_ptr<ui::ImageView> mBubbleBackground;
    std::shared_ptr<ui::ImageView> mTubeView;
    graphics::Image mBubbleImages[2];
    std::shared_ptr<ui::View> mLedTexts;
    std::shared_ptr<ui::Label> mValueLabel;
    std::shared_ptr<ui::Label> mUnitLabel;
};
