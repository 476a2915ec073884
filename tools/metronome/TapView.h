#pragma once
// The tap pad: taps in time set the tempo from the fourth tap of a series on (TapTempo); each tempo is
// stored and posted, so the screen and the wheel follow it.

#include "platform/ui/View.h"
#include "tools/metronome/TapTempo.h"

namespace ui {
class ImageView;
}

class TapView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void touchBegan(const ui::Touch& touch) override;
    void touchEnded(const ui::Touch& touch) override;
    void touchCancelled(const ui::Touch& touch) override { touchEnded(touch); }
    // A tap at a time in seconds, as a touch gives it.
    void tapAt(double seconds);
    const TapTempo& taps() const { return mTaps; }

private:
    std::shared_ptr<ui::ImageView> mFakeButton;
    graphics::Image mNormal, mHighlighted;
    TapTempo mTaps;
};
