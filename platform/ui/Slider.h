#pragma once
// A slider: a thumb that the finger moves along a track to choose a value between a minimum and a
// maximum. The part of the track before the thumb shows the minimum track image, the part after it
// the maximum track image; small images at the two ends (the minimum and maximum value images)
// shorten the track. Without images the slider draws a thin track and a round thumb of its own.
//
// Touching the track moves the thumb there; dragging the thumb moves it with the finger. A continuous
// slider reports ValueChanged on every move, another one once when the finger lifts.
//
// Subclasses that draw their own track place it with trackRectForBounds and insert it below
// thumbView().

#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"

#include <map>
#include <memory>

namespace ui {

class Slider : public Control {
public:
    void initWithFrame(const graphics::Rect& frame) override;

    double value() const { return mValue; }
    // Clamped to the range; animated moves the thumb over a short time.
    void setValue(double value, bool animated = false);
    double minimumValue() const { return mMinimumValue; }
    double maximumValue() const { return mMaximumValue; }
    // The value is clamped again into the new range. A maximum below the minimum is raised to it; a
    // range of no width keeps the value at the minimum with the thumb at the start.
    void setMinimumValue(double minimum);
    void setMaximumValue(double maximum);
    bool isContinuous() const { return mContinuous; }
    void setContinuous(bool continuous) { mContinuous = continuous; }

    void setThumbImage(const ResizableImage& image, unsigned state = ControlStateNormal);
    void setThumbImage(const graphics::Image& image, unsigned state = ControlStateNormal) {
        setThumbImage(ResizableImage(image), state);
    }
    ResizableImage thumbImageForState(unsigned state) const;
    void setMinimumTrackImage(const ResizableImage& image, unsigned state = ControlStateNormal);
    void setMinimumTrackImage(const graphics::Image& image, unsigned state = ControlStateNormal) {
        setMinimumTrackImage(ResizableImage(image), state);
    }
    ResizableImage minimumTrackImageForState(unsigned state) const;
    void setMaximumTrackImage(const ResizableImage& image, unsigned state = ControlStateNormal);
    void setMaximumTrackImage(const graphics::Image& image, unsigned state = ControlStateNormal) {
        setMaximumTrackImage(ResizableImage(image), state);
    }
    ResizableImage maximumTrackImageForState(unsigned state) const;
    ResizableImage currentThumbImage() const { return thumbImageForState(state()); }
    ResizableImage currentMinimumTrackImage() const { return minimumTrackImageForState(state()); }
    ResizableImage currentMaximumTrackImage() const { return maximumTrackImageForState(state()); }

    const graphics::Image& minimumValueImage() const { return mMinimumValueImage; }
    void setMinimumValueImage(const graphics::Image& image);
    const graphics::Image& maximumValueImage() const { return mMaximumValueImage; }
    void setMaximumValueImage(const graphics::Image& image);

    // The rectangles, in the slider's coordinates, for the given bounds. The track runs between the
    // value images (the whole width without them), centred vertically, as high as its images.
    virtual graphics::Rect minimumValueImageRectForBounds(const graphics::Rect& bounds) const;
    virtual graphics::Rect maximumValueImageRectForBounds(const graphics::Rect& bounds) const;
    virtual graphics::Rect trackRectForBounds(const graphics::Rect& bounds) const;
    // The thumb's rectangle for a value: its left edge at the track's start for the minimum, its right
    // edge at the track's end for the maximum.
    virtual graphics::Rect thumbRectForBounds(const graphics::Rect& bounds, const graphics::Rect& trackRect,
                                              double value) const;

    // The view that shows the thumb (a subview, so that a subclass's own track goes below it).
    const std::shared_ptr<View>& thumbView() const { return mThumbView; }

    graphics::Size sizeThatFits(graphics::Size size) const override;
    void layoutSubviews() override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

    bool beginTrackingWithTouch(const Touch& touch) override;
    bool continueTrackingWithTouch(const Touch& touch) override;
    void endTrackingWithTouch(const Touch& touch) override;
    void cancelTrackingWithTouch(const Touch& touch) override;

protected:
    void stateDidChange() override;

private:
    // The fraction of the range the value stands at, 0 for a range of no width.
    double fraction() const;
    // The value for a thumb centred at x (slider coordinates).
    double valueForThumbCenter(double x) const;
    // Moves the value from a touch; reports ValueChanged when continuous.
    void trackTo(const Touch& touch);
    void placeThumb();
    graphics::Size thumbSize() const;
    void imagesChanged();

    double mValue = 0;
    double mMinimumValue = 0;
    double mMaximumValue = 1;
    bool mContinuous = true;
    std::map<unsigned, ResizableImage> mThumbImages;
    std::map<unsigned, ResizableImage> mMinimumTrackImages;
    std::map<unsigned, ResizableImage> mMaximumTrackImages;
    graphics::Image mMinimumValueImage;
    graphics::Image mMaximumValueImage;
    std::shared_ptr<View> mThumbView;
    // Where the finger holds the thumb, from its centre, so that grabbing it off-centre does not jump.
    double mGrabOffset = 0;
    double mValueAtTouchDown = 0;
};

} // namespace ui
