/*
 * Builds the settings slider in the order create → initWithFrameHideIcons → base init, images,
 * track view, then a value-changed target. The target redraws the track as the value moves.
 */
#include "common/UICustomSlider.h"

#include "common/CS_Extensions.h"
#include "common/UISliderTrackView.h"

#include <cmath>

std::shared_ptr<UICustomSlider> UICustomSlider::create(const graphics::Rect& frame, bool hideIcons) {
    auto slider = std::make_shared<UICustomSlider>();
    // Initialisation runs only after make_shared, because initWithFrameHideIcons calls
    // shared_from_this, which needs an owning shared_ptr.
    slider->initWithFrameHideIcons(frame, hideIcons);
    return slider;
}

void UICustomSlider::initWithFrameHideIcons(const graphics::Rect& frame, bool hideIcons) {
    ui::Slider::initWithFrame(frame);
    mHideIcons = hideIcons;
    initImages();
    initSubviews();
    std::weak_ptr<UICustomSlider> weak = std::static_pointer_cast<UICustomSlider>(shared_from_this());
    // The handler holds a weak pointer because the slider stores the handler itself. A strong one
    // would keep the slider alive forever.
    addTarget(ui::ControlEventValueChanged, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->updateSlideImages();
    });
}

void UICustomSlider::initImages() {
    const graphics::Image strip = CS_Extensions::loadImageWithName("settings_slider.png");
    const graphics::Size s = strip.size();
    // The thumb is the middle third of the strip: for a strip 90 wide it is x 30, width 30.
    setThumbImage(CS_Extensions::imageInRect(strip, {s.width / 3, 0, s.width / 3, s.height}));
    // The toolkit's track is drawn clear: the track view draws the track.
    const graphics::Image clear = CS_Extensions::createImage({10, 10}, graphics::Color::clear());
    setMinimumTrackImage(clear);
    setMaximumTrackImage(clear);
    if (!mHideIcons) {
        setMinimumValueImage(CS_Extensions::loadImageWithName("settings_slider_min_sensitivity.png"));
        setMaximumValueImage(CS_Extensions::loadImageWithName("settings_slider_max_sensitivity.png"));
    }
}

void UICustomSlider::initSubviews() {
    const graphics::Rect track = trackRectForBounds(bounds());
    mTrackView = ui::View::create<UISliderTrackView>({});
    const double height = mTrackView->minHead().size().height;
    // The track view spans the toolkit's track rect and takes the end piece's height, centred and
    // rounded. For example, bounds 23 high and a piece 10 high give y = round(6.5) = 7.
    mTrackView->setFrame({track.x(), std::round((bounds().height() - height) / 2), track.width(), height});
    // Placed below the thumb so the thumb is drawn over the track.
    insertSubviewBelowSubview(mTrackView, thumbView().get());
}

void UICustomSlider::updateSlideImages() {
    if (mTrackView)
        mTrackView->updateTrack();
}
