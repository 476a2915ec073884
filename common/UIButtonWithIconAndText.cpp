/*
 * Stacks the button's image above its title, with a settable gap between them. Each is centred
 * across the width and the pair is centred down the height.
 */
#include "common/UIButtonWithIconAndText.h"

void UIButtonWithIconAndText::setIconAndTextSpace(float space) {
    mIconAndTextSpace = space;
    sizeToFit();
}

graphics::Size UIButtonWithIconAndText::sizeThatFits(graphics::Size) const {
    graphics::Size title = titleLabel()->sizeThatFits({});
    graphics::Size icon = currentImage().size();
    return {title.width, icon.height + title.height + mIconAndTextSpace};
}

void UIButtonWithIconAndText::layoutSubviews() {
    ui::Button::layoutSubviews();
    titleLabel()->sizeToFit();
    imageView()->sizeToFit();
    graphics::Rect b = bounds();
    graphics::Size icon = imageView()->bounds().size;
    graphics::Size title = titleLabel()->bounds().size;
    // v is the equal margin above the icon and below the title. For example, with bounds 80 high,
    // icon 32, title 20 and gap 4, v is 12 and the title's y is 80 − 20 − 12 = 48.
    double v = (b.height() - icon.height - title.height - mIconAndTextSpace) / 2;
    imageView()->setFrame({(b.width() - icon.width) / 2, v, icon.width, icon.height});
    titleLabel()->setFrame(
        {(b.width() - title.width) / 2, b.height() - title.height - v, title.width, title.height});
}
