#pragma once
// The rotary dial of the tool menu: a face with the fourteen items' icons (WheelView) under a gear,
// a pivot and an OK button, inside a fixed rim. The item at the top is the selection. A drag turns the
// face around its centre and snaps it to the nearest item when the finger lifts; a tap on an item of
// the ring turns the face there in short steps. OK (and the menu's flashlight button through this
// control) hands the choice to the menu screen.
//
// Angles are radians. The finger angle runs clockwise from straight up in [0, 2 pi); the face angle
// is the face's clockwise turn, not reduced, at rest a multiple of pi/3 that shows item k mod 14.

#include "common/BaseView.h"
#include "menu/AnimationStopDelegate.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class Control;
class ImageView;
} // namespace ui

class WheelView;

// One queued step of a tap's turn.
class TvPhaseInfo {
public:
    enum Type { kPhaseNormal = 0, kPhasePreload = 1, kPhaseChangeItem = 2 };

    int type = kPhaseNormal;
    float angle = 0; // the face angle at which the step ends
    int piece = 0;
    int item = 0;
    float duration = 0;
    int direction = 1;

    std::string description() const;
};

// What the menu screen hears from its wheel.
class MenuWheelListener {
public:
    virtual ~MenuWheelListener() = default;
    // The item at the top changed.
    virtual void updateLabelsWithObject(std::optional<int> item) = 0;
    // OK (the item at the top) or the flashlight button (14) was pressed.
    virtual void onOK(std::optional<int> tool) = 0;
};

class MenuWheel : public BaseView, public AnimationStopDelegate {
public:
    static constexpr float kSlice = float(3.14159265358979323846 / 3);
    // Within this distance of the centre a finger's direction is noise: such moves are ignored.
    static constexpr double kDeadZoneRadius = 12;

    static std::shared_ptr<MenuWheel> create(const graphics::Rect& frame, const graphics::Rect& wheelRect);
    void initWithFrameAndBounds(const graphics::Rect& frame, const graphics::Rect& wheelRect);
    void initInfo() override;
    void initSubviews() override;

    float rimOffset() const;
    void rotateMenuToItem(int item, bool animated);
    void onOK();
    void onFlashlight();

    bool isAnimating() const { return mAnimating; }
    void setAnimating(bool animating) { mAnimating = animating; }
    int getCurrentItem() const { return mCurrentItem; }
    void setCurrentItem(int item) { mCurrentItem = item; }

    void touchBegan(const ui::Touch& touch) override;
    void touchMoved(const ui::Touch& touch) override;
    void touchEnded(const ui::Touch& touch) override;
    void touchCancelled(const ui::Touch& touch) override;

    // --- geometry (points in the control's coordinates) --------------------------------------------
    graphics::Point centre() const { return {mOriginX, mOriginY}; }
    float getAngleFromPoint(graphics::Point point) const;
    int getPieceIndexFromPoint(graphics::Point point) const;
    static int getPieceIndexFromAngle(float fingerAngle);
    static int getItemIndexFromAngle(float faceAngle);
    static int getSlotIndexFromAngle(float faceAngle);
    static int getPreloadIndexWithAngle(float faceAngle);
    static int updateMenuItemIndexWithPieceIndex(int piece, int currentItem);
    // The signed number of item steps that a tap on a screen piece turns (0 for the top and bottom).
    static int stepsOfPiece(int piece);
    // The face angle snapped to the nearest rest angle, halves away from zero.
    static float snappedAngle(float faceAngle);
    bool isNearCentre(graphics::Point point) const;

    // --- animation ---------------------------------------------------------------------------------
    void parseRotatePhaseWithAngle(float angle, int offset);
    void doAnimationPhases();
    void animationStopped(const std::string& identifier, bool finished) override;

    float faceAngle() const { return mAllAngle; }
    const std::deque<TvPhaseInfo>& phases() const { return mPhaseArray; }
    const std::shared_ptr<WheelView>& wheel() const { return mWheel; }
    const std::shared_ptr<ui::Button>& okButton() const { return mOKButton; }
    const std::shared_ptr<ui::ImageView>& gear() const { return mWheelView; }
    int rotatedCircles() const { return mRotatedCircle; }

private:
    int getMoveType(graphics::Point current, graphics::Point previous);
    // Face and gear take the face angle now, without animation.
    void applyRotation();
    void setRotations(float angle);
    void snapAfterDrag();
    void endTouch();
    void playSound(bool ok);
    std::shared_ptr<MenuWheelListener> listener() const;
    void onOKButton(ui::Control& sender);
    void handOver(int tool);

    std::shared_ptr<ui::ImageView> mPivotView;
    std::shared_ptr<ui::ImageView> mWheelView;
    std::shared_ptr<ui::ImageView> mWheelRim;
    std::shared_ptr<WheelView> mWheel;
    std::shared_ptr<ui::Button> mOKButton;
    float mOriginX = 0;
    float mOriginY = 0;
    float mSlicesCount = -kSlice;
    graphics::Rect mWheelRect;
    int mCurrentItem = 0;
    float mOuterRadius = 0;
    float mInnerRadius = 0;
    bool mValidClick = false;
    bool mAnimating = false;
    int mRotatedCircle = 0;
    int mLastPreloadIndex = 0;
    float mLastPreloadAngle = 0;
    std::deque<TvPhaseInfo> mPhaseArray;
    float mAllAngle = 0;
    float mDownAngle = 0;
    float mMoveAngle = 0;
    // Whether mDownAngle holds a finger angle for the current touch (a touch that starts at the
    // centre gets one on its first move away from it), and where that finger was.
    bool mHasDownAngle = false;
    graphics::Point mLastPoint;
};
