#pragma once
// The protractor's screen: a half-circle scale on the bottom edge of the landscape screen, a hand
// turned about its centre by dragging anywhere on the screen, and an LED read-out of the angle in two
// units. Dragging ticks at each step of the snap unit and, with snapping on, moves the hand from step
// line to step line; a tap on a read-out's value types the angle on the keypad. Angles are radians:
// 0 along the baseline to the left, pi/2 straight up, pi to the right.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/KeypadToolView.h"
#include "common/SettingsStore.h"

namespace foundation {
class Dictionary;
}
namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui
class LedScreenView;
class LineView;

class ProtractorView : public KeypadToolView {
public:
    void initInfo() override;
    void initSubviews() override;
    void relayoutSubviews() override;

    // --- the angle ------------------------------------------------------------------------------------
    // The angle of a point of the layout view about the centre of the scale.
    double calculateAngleFromPoint(graphics::Point point) const;
    void onTouchDown(graphics::Point point) override;
    void onTouchMove(graphics::Point point) override;
    void onTouchUp(graphics::Point point) override;
    void touchBegan(const ui::Touch& touch) override;
    void touchMoved(const ui::Touch& touch) override;
    void touchEnded(const ui::Touch& touch) override;
    void onToogleLock();
    void onSwitch();
    void updateSettingsChanged() override;
    void updateToLabelsRad(double angle);
    void updateFontSize();
    void layoutLabels() override;

    // --- state, for tests -----------------------------------------------------------------------------
    double currentAngle() const { return mCurrentAngle; }
    // The angle the hand shows.
    double shownAngle() const { return mShownAngle; }
    const std::shared_ptr<ui::ImageView>& handView() const { return mHandView; }
    const std::shared_ptr<LineView>& lineView() const { return mLineView; }
    const std::shared_ptr<ui::ImageView>& scaleView() const { return mProtractorView; }
    const std::shared_ptr<LedScreenView>& ledFrame() const { return mLedFrameView; }
    const std::shared_ptr<ui::Label>& unitLabel(int row) const { return mLabelArray[row][0]; }
    const std::shared_ptr<ui::Label>& valueLabel(int row) const override { return mLabelArray[row][1]; }
    const std::shared_ptr<ui::Button>& switchButton() const { return mSwitchButton; }

protected:
    std::vector<HelpBubble> helpBubbles() override;
    // --- typed angles ---------------------------------------------------------------------------------
    std::shared_ptr<NumpadView> makeNumpadView() override;
    int editedUnit() const override;
    bool appendKey(std::string& text, bool& firstInput, const std::string& key, int unit) const override;
    void showReadouts() override;
    void endEditingValue() override;
    std::vector<int> movingHelpBubbles() const override { return {9981, 9982}; }

private:
    void turnHand(double angle, bool animated);
    // Turns the hand and its line at once, marking where they were and are drawn.
    void turnHandMarkingBands(const graphics::AffineTransform& turn);
    void cycleUnit(int row);
    // What a drag step reads of the settings: read once and kept until the store changes (a step
    // stores the angle, which keeps them).
    struct DragSettings {
        std::array<int, 2> units{};
        int snapUnit = 0;
        bool snapping = false;
        double step = 0;
        bool sounds = false;
        bool help = false;
    };
    const DragSettings& dragSettings() const;
    void storeAngle(double angle);
    // The angle of the point the drag began at, worked out once for the layout's size.
    double downAngle();
    // Shows a dragged angle: a row whose unit is laid as it was only changes its value.
    void showDraggedAngle(double angle);
    // A value's frame: sized to its text, left of its unit.
    graphics::Rect valueFrameBeside(const ui::Label& unit, const ui::Label& value) const;

    double mCurrentAngle = 0;
    double mLastAngle = 0;
    double mShownAngle = 0;
    graphics::Point mDownPoint;
    double mDownAngle = 0;
    // The layout's size mDownAngle is for; none (negative) before it is worked out.
    graphics::Size mDownAngleFor{-1, -1};
    graphics::Point mCurrentPoint;
    std::shared_ptr<ui::ImageView> mHandView;
    std::shared_ptr<LineView> mLineView;
    std::shared_ptr<ui::ImageView> mProtractorView;
    std::shared_ptr<LedScreenView> mLedFrameView;
    std::array<std::array<std::shared_ptr<ui::Label>, 2>, 2> mLabelArray;
    // The unit and value texts each row was last laid out with.
    std::array<std::array<std::string, 2>, 2> mLaidTexts;
    // The units whose texts the rows last showed (-1: none yet).
    std::array<int, 2> mShownUnits{-1, -1};
    std::shared_ptr<ui::Button> mSwitchButton;
    double mHandCenterRadius = 0;
    double mHandCircleRadius = 0;
    mutable DragSettings mDragSettings;
    mutable SettingsWatch mSettingsWatch;
};
