/*
 * Keeps a value clamped into the range from minimum to maximum and turns it into geometry: a track
 * rectangle between the value images, a thumb rectangle placed along the track's travel, and the
 * reverse, from a finger's x back to a value. The thumb is a subview that takes no touches, and
 * placeThumb refreshes its frame and image after any change of value, range, images, state or
 * layout. The slider draws the value images and the two parts of the track itself, split under the
 * thumb's centre. Every touch goes through trackTo; a continuous slider reports ValueChanged on
 * each move that changes the value, and any other slider reports once on end or cancel, if the
 * value differs from the one at touch-down.
 */
#include "platform/ui/Slider.h"

#include "platform/graphics/Context.h"
#include "platform/ui/Animation.h"
#include "platform/ui/detail/ControlStateLookup.h"

#include <algorithm>
#include <cmath>

namespace ui {

using graphics::Color;
using graphics::Rect;
using graphics::Size;

namespace {

// The look without images: a thin rounded track, blue before the thumb and grey after it, and a
// white disc with a grey rim for the thumb.
constexpr double kDefaultTrackHeight = 2;
constexpr double kDefaultThumbDiameter = 28;
constexpr double kValueImageGap = 4;
constexpr double kAnimationDuration = 0.2;
// The least height sizeThatFits gives; a thumb image taller than this raises it.
constexpr double kDefaultHeight = 34;
const Color kMinimumTrackColor = Color::rgb255(0, 122, 255);
const Color kMaximumTrackColor = Color::gray(0.72);

// Draws the thumb image over its whole bounds when one is set; otherwise it draws a disc with a
// faint shadow.
class ThumbView : public View {
public:
    void initWithFrame(const Rect& frame) override {
        View::initWithFrame(frame);
        // Touches fall through to the slider, which tracks them.
        setUserInteractionEnabled(false);
    }
    void setImage(const ResizableImage& image) {
        mImage = image;
        setNeedsDisplay();
    }
    void drawRect(graphics::Context& context, const Rect&) override {
        if (mImage) {
            mImage.draw(context, bounds());
            return;
        }
        // The disc is inset by one point so that the rim and the shadow, drawn one point lower,
        // stay inside the bounds.
        Rect disc = bounds().insetBy(1, 1);
        context.setFillColor(Color::gray(0, 0.12));
        context.fillEllipseInRect(disc.offsetBy(0, 1));
        context.setFillColor(Color::white());
        context.fillEllipseInRect(disc);
        context.setStrokeColor(Color::gray(0.78));
        context.setLineWidth(0.5);
        context.strokeEllipseInRect(disc);
    }

private:
    ResizableImage mImage;
};

} // namespace

// The thumb view is made here, so it can only be placed after this; it starts at the track's start
// for the default value 0 in the range 0 to 1.
void Slider::initWithFrame(const Rect& frame) {
    Control::initWithFrame(frame);
    mThumbView = View::create<ThumbView>();
    addSubview(mThumbView);
    placeThumb();
}

void Slider::setValue(double value, bool animated) {
    // A NaN is ignored and the value stays as it was.
    if (std::isnan(value))
        return;
    value = std::clamp(value, mMinimumValue, mMaximumValue);
    // An unchanged value returns before any redraw or thumb move; trackTo compares against mValue
    // to decide whether to report.
    if (value == mValue)
        return;
    mValue = value;
    setNeedsDisplay();
    if (animated)
        Animation::animate(
            kAnimationDuration, [this] { placeThumb(); }, {}, AnimationCurve::EaseInOut, true);
    else
        placeThumb();
}

void Slider::setMinimumValue(double minimum) {
    if (std::isnan(minimum))
        return;
    // A minimum above the maximum pulls the maximum up to it: from 0 to 1, setMinimumValue(5)
    // gives 5 to 5 and the value 5.
    mMinimumValue = minimum;
    mMaximumValue = std::max(mMaximumValue, minimum);
    mValue = std::clamp(mValue, mMinimumValue, mMaximumValue);
    setNeedsDisplay();
    placeThumb();
}

void Slider::setMaximumValue(double maximum) {
    if (std::isnan(maximum))
        return;
    // A maximum below the minimum becomes the minimum: from 2 to 10, setMaximumValue(1) gives 2 to
    // 2 and the value 2.
    mMaximumValue = std::max(maximum, mMinimumValue);
    mValue = std::clamp(mValue, mMinimumValue, mMaximumValue);
    setNeedsDisplay();
    placeThumb();
}

// For 0 to 10 and the value 2.5 this gives 0.25; a range that is not positive or is infinite gives
// 0.
double Slider::fraction() const {
    const double range = mMaximumValue - mMinimumValue;
    if (!(range > 0) || !std::isfinite(range))
        return 0;
    return std::clamp((mValue - mMinimumValue) / range, 0.0, 1.0);
}

// --- images ----------------------------------------------------------------------------------------

void Slider::setThumbImage(const ResizableImage& image, unsigned state) {
    // Each setter replaces the image for that exact state key, then redraws and places the thumb
    // again, because image sizes change the track and thumb rectangles.
    mThumbImages[state] = image;
    imagesChanged();
}
ResizableImage Slider::thumbImageForState(unsigned state) const {
    return detail::valueForState(mThumbImages, state);
}
void Slider::setMinimumTrackImage(const ResizableImage& image, unsigned state) {
    mMinimumTrackImages[state] = image;
    imagesChanged();
}
ResizableImage Slider::minimumTrackImageForState(unsigned state) const {
    return detail::valueForState(mMinimumTrackImages, state);
}
void Slider::setMaximumTrackImage(const ResizableImage& image, unsigned state) {
    mMaximumTrackImages[state] = image;
    imagesChanged();
}
ResizableImage Slider::maximumTrackImageForState(unsigned state) const {
    return detail::valueForState(mMaximumTrackImages, state);
}
void Slider::setMinimumValueImage(const graphics::Image& image) {
    mMinimumValueImage = image;
    imagesChanged();
}
void Slider::setMaximumValueImage(const graphics::Image& image) {
    mMaximumValueImage = image;
    imagesChanged();
}

void Slider::imagesChanged() {
    setNeedsDisplay();
    placeThumb();
}

// The current images depend on the state, so the thumb's size and picture are refreshed.
void Slider::stateDidChange() {
    Control::stateDidChange();
    placeThumb();
}

// --- geometry ----------------------------------------------------------------------------------

Rect Slider::minimumValueImageRectForBounds(const Rect& bounds) const {
    // With no image the rectangle has no size but still sits at the left edge, halfway down, so
    // the track's start can be measured from it.
    if (!mMinimumValueImage)
        return {bounds.minX(), bounds.midY(), 0, 0};
    Size s = mMinimumValueImage.size();
    return {bounds.minX(), bounds.midY() - s.height / 2, s.width, s.height};
}

Rect Slider::maximumValueImageRectForBounds(const Rect& bounds) const {
    if (!mMaximumValueImage)
        return {bounds.maxX(), bounds.midY(), 0, 0};
    Size s = mMaximumValueImage.size();
    return {bounds.maxX() - s.width, bounds.midY() - s.height / 2, s.width, s.height};
}

// With bounds 200 wide and both value images 20 wide, left is 20 + 4 = 24, right is 180 - 4 = 176,
// and the track is 152 wide. Its height is that of the taller current track image, else 2.
Rect Slider::trackRectForBounds(const Rect& bounds) const {
    double left = bounds.minX(), right = bounds.maxX();
    if (mMinimumValueImage)
        left = minimumValueImageRectForBounds(bounds).maxX() + kValueImageGap;
    if (mMaximumValueImage)
        right = maximumValueImageRectForBounds(bounds).minX() - kValueImageGap;
    double height = 0;
    for (const auto& image : {currentMinimumTrackImage(), currentMaximumTrackImage()})
        if (image)
            height = std::max(height, image.size().height);
    if (height == 0)
        height = kDefaultTrackHeight;
    return {left, bounds.midY() - height / 2, std::max(0.0, right - left), height};
}

Size Slider::thumbSize() const {
    if (auto image = currentThumbImage())
        return image.size();
    return {kDefaultThumbDiameter, kDefaultThumbDiameter};
}

// The thumb's left edge travels over the track's width less the thumb's width: a track from 0, 200
// wide, a thumb 28 wide and the value 0.5 in 0 to 1 give a travel of 172 and a left edge at 86.
Rect Slider::thumbRectForBounds(const Rect& bounds, const Rect& trackRect, double value) const {
    (void)bounds;
    const Size size = thumbSize();
    const double range = mMaximumValue - mMinimumValue;
    double f = range > 0 && std::isfinite(range) ? (value - mMinimumValue) / range : 0;
    f = std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0;
    const double travel = std::max(0.0, trackRect.width() - size.width);
    return {trackRect.minX() + f * travel, trackRect.midY() - size.height / 2, size.width, size.height};
}

// The reverse of thumbRectForBounds for a centre x: with the same track and thumb, x = 100 gives
// (100 - 14) / 172 = 0.5. With no travel or no range the result is the minimum.
double Slider::valueForThumbCenter(double x) const {
    const Rect track = trackRectForBounds(bounds());
    const double travel = track.width() - thumbSize().width;
    const double range = mMaximumValue - mMinimumValue;
    if (!(travel > 0) || !(range > 0))
        return mMinimumValue;
    const double f = std::clamp((x - track.minX() - thumbSize().width / 2) / travel, 0.0, 1.0);
    return mMinimumValue + f * range;
}

void Slider::placeThumb() {
    // Setters may run before initWithFrame has made the thumb; they skip placing it, and
    // initWithFrame places it later.
    if (!mThumbView)
        return;
    const Rect track = trackRectForBounds(bounds());
    mThumbView->setFrame(thumbRectForBounds(bounds(), track, mValue));
    // mThumbView is only made as a ThumbView (in initWithFrame), so the cast holds.
    static_cast<ThumbView&>(*mThumbView).setImage(currentThumbImage());
}

Size Slider::sizeThatFits(Size size) const {
    // The width asked for passes through unchanged.
    double height = std::max(kDefaultHeight, thumbSize().height);
    return {size.width, height};
}

void Slider::layoutSubviews() {
    Control::layoutSubviews();
    placeThumb();
}

void Slider::drawRect(graphics::Context& context, const Rect&) {
    const Rect b = bounds();
    if (mMinimumValueImage)
        context.drawImage(mMinimumValueImage, minimumValueImageRectForBounds(b));
    if (mMaximumValueImage)
        context.drawImage(mMaximumValueImage, maximumValueImageRectForBounds(b));
    const Rect track = trackRectForBounds(b);
    const Rect thumb = thumbRectForBounds(b, track, mValue);
    // The two parts of the track meet under the thumb's centre.
    const double split = thumb.midX();
    const Rect before{track.minX(), track.minY(), std::max(0.0, split - track.minX()), track.height()};
    const Rect after{split, track.minY(), std::max(0.0, track.maxX() - split), track.height()};
    const auto minimumImage = currentMinimumTrackImage();
    const auto maximumImage = currentMaximumTrackImage();
    // An image part is drawn whatever its width; the plain fill skips a part of no width, so no
    // rounded stub shows.
    if (minimumImage) {
        minimumImage.draw(context, before);
    } else if (before.width() > 0) {
        // A disabled slider draws the part before the thumb grey as well, so no blue shows.
        context.setFillColor(isEnabled() ? kMinimumTrackColor : kMaximumTrackColor);
        context.beginPath();
        context.addRoundedRect(before, track.height() / 2);
        context.fillPath();
    }
    if (maximumImage) {
        maximumImage.draw(context, after);
    } else if (after.width() > 0) {
        context.setFillColor(kMaximumTrackColor);
        context.beginPath();
        context.addRoundedRect(after, track.height() / 2);
        context.fillPath();
    }
}

// --- touches -------------------------------------------------------------------------------------

void Slider::trackTo(const Touch& touch) {
    // The grab offset turns the finger's x into the thumb centre it means: held 5 points right of
    // the centre, a finger at 105 puts the centre at 100.
    const double x = touch.locationInView(this).x - mGrabOffset;
    const double before = mValue;
    setValue(valueForThumbCenter(x));
    // The comparison is with the value before this move, so a move that clamps to the same value
    // reports nothing.
    if (mContinuous && mValue != before)
        sendActionsForControlEvents(ControlEventValueChanged);
}

bool Slider::beginTrackingWithTouch(const Touch& touch) {
    // Remembered so that a slider that is not continuous reports only when the whole gesture
    // changed the value.
    mValueAtTouchDown = mValue;
    const graphics::Point p = touch.locationInView(this);
    const Rect thumb = mThumbView->frame();
    // A finger on the thumb drags it from where it holds it; one on the track moves the thumb there.
    mGrabOffset = thumb.insetBy(-4, -4).contains(p) ? p.x - thumb.midX() : 0;
    trackTo(touch);
    // Returning true keeps the touch's later moves coming to continueTrackingWithTouch.
    return true;
}

bool Slider::continueTrackingWithTouch(const Touch& touch) {
    trackTo(touch);
    return true;
}

void Slider::endTrackingWithTouch(const Touch& touch) {
    // The lift position counts as a last move before the single report.
    trackTo(touch);
    if (!mContinuous && mValue != mValueAtTouchDown)
        sendActionsForControlEvents(ControlEventValueChanged);
}

// A cancel leaves the value where the last move put it rather than returning to the value at
// touch-down, so a slider that is not continuous still reports a change.
void Slider::cancelTrackingWithTouch(const Touch&) {
    if (!mContinuous && mValue != mValueAtTouchDown)
        sendActionsForControlEvents(ControlEventValueChanged);
}

} // namespace ui
