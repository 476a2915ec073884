#pragma once
// The surface level (tool 3): a round bubble in a dish that moves toward the raised side, with the
// tilt along both axes of the screen on a two-row LED read-out. Lying flat, X and Y follow the tilts
// along and across the screen; standing on an edge, the roll in the screen's plane takes over the
// axis that stands up. Each landscape orientation keeps its own calibration offsets.

#include "common/LevelReadout.h"
#include "tools/level/LevelGeometry.h"
#include "tools/level/LevelView.h"

class SurfaceLevelView : public LevelView {
public:
    void onCalibrate() override;
    void updateBubbleWithAngle1(float angle1, float angle2, float angle3);

    std::vector<std::string> readout() const override;
    const SurfaceLevelGeometry::Reading& lastReading() const { return mReading; }

protected:
    const LevelSettingKeys& keys() const override { return kSurfaceLevelSettings; }
    double travel() const override;
    void updateBubble(const LevelAngles& angles) override {
        updateBubbleWithAngle1(angles.angle1, angles.angle2, angles.angle3);
    }
    void updateFontSize() override;
    void loadSkin() override;
    void buildDish() override;
    void layoutReadout() override;
    const char* ringImage() const override { return "surface_level_ring.png"; }
    const char* indicatorImage() const override { return "surface_level_indicator.png"; }
    bool indicatorFades() const override { return true; }
    std::shared_ptr<ui::View> readoutTexts() const override { return mLedContent; }
    const char* stripeOffsetKey() const override { return "SURFACE_LEVEL_STRIPE_OFFSET_FROM_CENTER"; }

private:
    void layoutLabels();
    SurfaceLevelGeometry::Offsets currentOffsets() const;

    float mAngleX = 0, mAngleY = 0, mAngleZ = 0;
    SurfaceLevelGeometry::Reading mReading;
    std::shared_ptr<ui::ImageView> mSurfaceBackground;
    std::shared_ptr<ui::View> mLedContent;
    // Two rows (X, Y) of caption, value and unit.
    std::shared_ptr<ui::Label> mLabelArray[2][3];
    LevelReadout::Rows mRows;
};
