/*
 * Keeps a title, title colour, image and background image per control-state bitmask in four maps,
 * and shows the ones for the current state. Each setter stores its value and calls refresh, which
 * copies the current title, colour and image into the two subviews, dims the image and asks for
 * layout and display. Control calls stateDidChange on each enabled, selected or highlighted
 * change, so the shown values follow the touch. initWithFrame creates both subviews, so it must
 * run before any setter.
 */
#include "platform/ui/Button.h"

#include "platform/graphics/Context.h"
#include "platform/ui/detail/ControlStateLookup.h"

#include <algorithm>
#include <cmath>

namespace ui {

using graphics::Rect;
using graphics::Size;

void Button::initWithFrame(const Rect& frame) {
    Control::initWithFrame(frame);
    mImageView = View::create<ImageView>();
    mTitleLabel = View::create<Label>();
    mTitleLabel->setFont(graphics::Font::boldSystemFont(15));
    mTitleLabel->setTextColor(graphics::Color::white());
    mTitleLabel->setTextAlignment(graphics::TextAlignment::Center);
    addSubview(mImageView);
    addSubview(mTitleLabel);
    // Gives the normal state a title colour from the start, so a button that sets no colour still
    // has one for refresh to apply.
    mTitleColors[ControlStateNormal] = graphics::Color::white();
}

void Button::setTitle(const std::string& title, unsigned state) {
    mTitles[state] = title;
    refresh();
}
std::string Button::titleForState(unsigned state) const {
    return detail::valueForState(mTitles, state);
}

void Button::setTitleColor(const graphics::Color& color, unsigned state) {
    mTitleColors[state] = color;
    refresh();
}
graphics::Color Button::titleColorForState(unsigned state) const {
    return detail::valueForState(mTitleColors, state);
}

void Button::setImage(const ResizableImage& image, unsigned state) {
    mImages[state] = image;
    refresh();
}
ResizableImage Button::imageForState(unsigned state) const {
    return detail::valueForState(mImages, state);
}

void Button::setBackgroundImage(const ResizableImage& image, unsigned state) {
    mBackgrounds[state] = image;
    refresh();
}
ResizableImage Button::backgroundImageForState(unsigned state) const {
    return detail::valueForState(mBackgrounds, state);
}

void Button::setContentEdgeInsets(const graphics::EdgeInsets& insets) {
    mContentInsets = insets;
    setNeedsLayout();
}

void Button::stateDidChange() {
    refresh();
}

void Button::refresh() {
    mTitleLabel->setText(currentTitle());
    mTitleLabel->setTextColor(titleColorForState(state()));
    mImageView->setImage(currentImage());
    // A pressed or disabled button without an image of its own for that state shows its image dimmed.
    double alpha = 1;
    // The disabled test comes second so that it wins: a pressed, disabled button with no disabled
    // image gets 0.5, not 0.6.
    if (isHighlighted() && mAdjustsImageWhenHighlighted && !mImages.contains(ControlStateHighlighted))
        alpha = 0.6;
    if (!isEnabled() && !mImages.contains(ControlStateDisabled))
        alpha = 0.5;
    mImageView->setAlpha(alpha);
    setNeedsLayout();
    setNeedsDisplay();
}

Size Button::sizeThatFits(Size) const {
    Size image = currentImage().size();
    // An empty title adds nothing, so an image-only button is sized and centred on its image
    // alone.
    Size title = mTitleLabel->text().empty() ? Size{} : mTitleLabel->sizeThatFits({});
    Size background = currentBackgroundImage().size();
    double w = image.width + title.width + mContentInsets.left + mContentInsets.right;
    double h = std::max(image.height, title.height) + mContentInsets.top + mContentInsets.bottom;
    // The background image is a minimum size: image 20×20, title 60×18 and insets of 5 all round
    // give 90×30, and a 100×44 background raises that to 100×44.
    return {std::max(w, background.width), std::max(h, background.height)};
}

void Button::layoutSubviews() {
    Rect content = bounds().inset(mContentInsets);
    Size image = currentImage().size();
    Size title = mTitleLabel->text().empty() ? Size{} : mTitleLabel->sizeThatFits({});
    // The title is cut to the room left beside the image, and never below zero: content 100 wide,
    // image 30 and title 90 gives a title 70 wide.
    title.width = std::min(title.width, std::max(0.0, content.width() - image.width));
    // The image and the title are centred as one group, with the title starting where the image
    // ends; positions are rounded to whole points.
    double x = std::round(content.midX() - (image.width + title.width) / 2);
    mImageView->setFrame(Rect(x, std::round(content.midY() - image.height / 2), image.width, image.height));
    mTitleLabel->setFrame(
        Rect(x + image.width, std::round(content.midY() - title.height / 2), title.width, title.height));
}

void Button::drawRect(graphics::Context& context, const Rect&) {
    currentBackgroundImage().draw(context, bounds());
}

} // namespace ui
