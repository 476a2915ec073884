#pragma once
// The on/off switch of the settings pages: a wide strip (the ON half, the knob, the OFF half) slides
// under a pill-shaped mask. The switch is always the size of the mask image, whatever frame it is
// given; only the frame's origin counts. A tap turns it over in 0.2 s and reports the value change
// when the strip has come to rest, so a page's handler reads the new state with the motion done.

#include "platform/graphics/Geometry.h"
#include "platform/ui/Control.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
}

class UICustomSwitch : public ui::Control {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    // Keeps the origin and the mask's size.
    void setFrame(const graphics::Rect& frame) override;

    virtual void initInfo();
    virtual void initImages() {}
    virtual void initSubviews();

    bool isOn() const { return mIsOn; }
    // Moves the strip at once; no event, no sound.
    void setOn(bool on);
    // Animated: the strip slides for 0.2 s from where it is drawn now, then the value change is sent.
    // Not animated: the same as setOn.
    void setOnAnimated(bool on, bool animated);
    // The end of the slide: the value change to the targets, then the click.
    void transitionDidStop(const std::string& name, bool finished);
    void touchUp();

    const std::shared_ptr<ui::ImageView>& switchView() const { return mSwitchView; }
    // Where the strip stands for a state: its left end at 0 when on, its right end at the switch's
    // right edge when off.
    graphics::Point stripOrigin(bool on) const;

private:
    bool mIsOn = false;
    std::shared_ptr<ui::ImageView> mSwitchView;
    graphics::Size mMaskSize;
};
