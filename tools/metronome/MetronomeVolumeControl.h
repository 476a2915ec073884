#pragma once
// The metronome's volume: a slider from 0 to 1 between a quiet and a loud icon, over a track.

#include <memory>

#include "platform/ui/View.h"

namespace ui {
class ImageView;
class Slider;
} // namespace ui
class NinePatchImageView;

class MetronomeVolumeControl : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void layoutSubviews() override;
    const std::shared_ptr<ui::Slider>& slider() const { return mVolumeSlider; }
    // The middle of the slider's thumb in the superview's coordinates.
    int getThumbMidX() const;

private:
    std::shared_ptr<ui::ImageView> mMinView;
    std::shared_ptr<ui::ImageView> mMaxView;
    std::shared_ptr<NinePatchImageView> mTrackView;
    std::shared_ptr<ui::Slider> mVolumeSlider;
};
