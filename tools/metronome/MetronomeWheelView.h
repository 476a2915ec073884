#pragma once
// The metronome's tempo dial: a fixed scale of tempo values and Italian tempo names around a wheel
// that carries the pointer. Dragging the wheel in its grip ring turns it in steps of whole tempi,
// stores the tempo and the wheel's angle and posts the tempo change; a tempo set another way (taps,
// the keypad, the setlist) turns the wheel to it, through straight up when the short way would
// cross the dead zone at the bottom.

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"

namespace ui {
class ImageView;
}

class MetronomeWheelView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;

    // Turns the wheel to the stored tempo.
    void animationWheel();
    // The wheel's resting angle in degrees (what it shows once any turn has ended).
    double wheelDegrees() const { return mWheelDegrees; }
    const std::shared_ptr<ui::View>& subView() const { return mSubView; }

    void touchBegan(const ui::Touch& touch) override;
    void touchMoved(const ui::Touch& touch) override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void layoutSubviews() override;

    // The grip ring, from the centre, in points.
    static double gripInner();
    static double gripOuter();

private:
    // Stores the tempo of an angle and returns the angle it rests at.
    double snapAndStore(double degrees, bool playSound);
    void rotateTo(double degrees);

    std::shared_ptr<ui::View> mSubView;
    std::shared_ptr<ui::ImageView> mCircleView;
    double mScale = 1;
    // The unsnapped angle the drag has reached, and the angle the wheel rests at (degrees).
    double mAllDegrees = 0;
    double mWheelDegrees = 0;
    double mDownAngle = 0;
    bool mCanTouch = false;
    int mPreBPM = 0;
    foundation::ObserverToken mTapObserver;
};
