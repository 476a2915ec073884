/*
 * Builds the volume control from four subviews, added back to front: a nine-patch track, a quiet
 * icon at the left end, a loud icon at the right end, and a slider whose own track images are
 * clear, so only its thumb shows over the nine-patch track. initWithFrame creates them and lays
 * them out once. layoutSubviews centres the icons and the track vertically and gives the slider
 * the span between the icons. getThumbMidX reads the thumb's place back out of the slider for
 * whoever lays things out in the superview.
 */
#include "tools/metronome/MetronomeVolumeControl.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Slider.h"
#include "common/CS_Extensions.h"
#include "common/NinePatchImageView.h"

void MetronomeVolumeControl::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    mTrackView = ui::View::create<NinePatchImageView>();
    mTrackView->setImageName("metronome_volume_slider.png");
    // The track takes no touches of its own, so the slider added later handles the drag.
    mTrackView->setUserInteractionEnabled(false);
    addSubview(mTrackView);
    mMinView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("metronome_volume_min.png"));
    addSubview(mMinView);
    mMaxView = ui::ImageView::createWithImage(CS_Extensions::imageWithName("metronome_volume_max.png"));
    addSubview(mMaxView);
    mVolumeSlider = ui::View::create<ui::Slider>();
    mVolumeSlider->setMinimumValue(0);
    mVolumeSlider->setMaximumValue(1);
    mVolumeSlider->setThumbImage(CS_Extensions::imageWithName("metronome_volume_nob.png"));
    // One 10×10 clear image for both track halves hides the slider's own track, leaving the
    // nine-patch behind it as the only visible track.
    const auto clear = CS_Extensions::createImage({10, 10}, graphics::Color::clear());
    mVolumeSlider->setMinimumTrackImage(clear);
    mVolumeSlider->setMaximumTrackImage(clear);
    addSubview(mVolumeSlider);
    layoutSubviews();
}

void MetronomeVolumeControl::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    const auto minSize = mMinView->image().image.size();
    const auto maxSize = mMaxView->image().image.size();
    // The "- 2" lifts each icon one point above the middle: with h = 30 and a 20-point icon, y =
    // (30 - 20 - 2) / 2 = 4, so its centre is at 14 rather than 15.
    mMinView->setFrame({0, (h - minSize.height - 2) / 2, minSize.width, minSize.height});
    mMaxView->setFrame({w - maxSize.width, (h - maxSize.height - 2) / 2, maxSize.width, maxSize.height});
    // The track's height comes from the image file, and its frame is 2 points shorter than that,
    // raised by the same point as the icons.
    const double t = CS_Extensions::imageWithName("metronome_volume_slider.png").size().height;
    const graphics::Rect track{0, (h - t - 2) / 2, w, t - 2};
    mTrackView->setFrame(track);
    // The slider fills the full height and exactly the gap between the icons, so the thumb's
    // travel ends at their inner edges.
    mVolumeSlider->setFrame({minSize.width, 0, w - minSize.width - maxSize.width, h});
}

int MetronomeVolumeControl::getThumbMidX() const {
    const auto b = mVolumeSlider->bounds();
    // The thumb's rectangle is computed from the slider's own geometry at its current value, in
    // the slider's coordinates, then converted to the superview and truncated to an int.
    const auto thumb = mVolumeSlider->thumbRectForBounds(b, mVolumeSlider->trackRectForBounds(b), mVolumeSlider->value());
    const auto inSuper = mVolumeSlider->convertPointToView({thumb.midX(), thumb.midY()}, superview().get());
    return int(inSuper.x);
}
