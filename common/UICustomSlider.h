#pragma once
// The slider of the settings pages: its thumb is the middle of the slider strip, its track a
// UISliderTrackView drawn from the rest of the strip (the toolkit's own track is made invisible),
// and, unless the icons are hidden, small speaker icons stand at its two ends.

#include "platform/ui/Slider.h"

#include <memory>

class UISliderTrackView;

class UICustomSlider : public ui::Slider {
public:
    static std::shared_ptr<UICustomSlider> create(const graphics::Rect& frame, bool hideIcons);
    void initWithFrameHideIcons(const graphics::Rect& frame, bool hideIcons);
    virtual void initImages();
    virtual void initSubviews();
    // Redraws the track (bound to the slider's own value changes).
    void updateSlideImages();

    bool hideIcons() const { return mHideIcons; }
    const std::shared_ptr<UISliderTrackView>& trackView() const { return mTrackView; }

private:
    std::shared_ptr<UISliderTrackView> mTrackView;
    bool mHideIcons = false;
};
