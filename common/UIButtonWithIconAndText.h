#pragma once
// A button that stacks its icon above its title, the pair centred in the bounds.

#include "platform/ui/Button.h"

class UIButtonWithIconAndText : public ui::Button {
public:
    void setIconAndTextSpace(float space);
    float iconAndTextSpace() const { return mIconAndTextSpace; }

    graphics::Size sizeThatFits(graphics::Size size) const override;
    void layoutSubviews() override;

private:
    float mIconAndTextSpace = 0;
};
