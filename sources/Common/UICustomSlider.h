#pragma once
// The slider of the settings pages. Until the kit's drawn track comes, it is the toolkit's slider.
#include "platform/ui/Slider.h"

class UICustomSlider : public ui::Slider {
public:
    static std::shared_ptr<UICustomSlider> create(const graphics::Rect& frame, bool /*hideIcons*/) {
        return ui::View::create<UICustomSlider>(frame);
    }
};
