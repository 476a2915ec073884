/*
 * Replaces the toolkit's dots with two images after each change that can redraw them: the page
 * count, the current page, a display update or the end of a touch. updateDots walks the image-view
 * subviews, gives the current page's dot the current image and every other dot the normal one, and
 * sizes each dot to its image. When neither image is set, the toolkit's dots stay.
 */
#include "common/UICustomPageControl.h"

#include "platform/ui/ImageView.h"

void UICustomPageControl::setImageNormal(const graphics::Image& image) {
    mImageNormal = image;
    updateDots();
}

void UICustomPageControl::setImageCurrent(const graphics::Image& image) {
    mImageCurrent = image;
    updateDots();
}

void UICustomPageControl::setNumberOfPages(int pages) {
    ui::PageControl::setNumberOfPages(pages);
    graphics::Rect f = frame();
    // The width is 20 points per page, so 5 pages give 100 × 20; the origin is kept.
    setFrame(graphics::Rect(f.origin, {pages * 20.0, 20}));
    updateDots();
}

void UICustomPageControl::sizeToFit() {
    ui::PageControl::sizeToFit();
    graphics::Rect f = frame();
    // Keeps the width the toolkit fitted but forces the height back to 20.
    setFrame(graphics::Rect(f.origin, {f.width(), 20}));
}

void UICustomPageControl::setCurrentPage(int page) {
    ui::PageControl::setCurrentPage(page);
    updateDots();
}

void UICustomPageControl::updateCurrentPageDisplay() {
    ui::PageControl::updateCurrentPageDisplay();
    updateDots();
}

void UICustomPageControl::endTrackingWithTouch(const ui::Touch& touch) {
    ui::PageControl::endTrackingWithTouch(touch);
    updateDots();
}

void UICustomPageControl::updateDots() {
    if (!mImageNormal && !mImageCurrent)
        return;
    const auto& dots = subviews();
    for (std::size_t i = 0; i < dots.size(); ++i) {
        auto dot = std::dynamic_pointer_cast<ui::ImageView>(dots[i]);
        if (!dot)
            continue;
        // A subview's position in subviews() is taken as its page number.
        const graphics::Image& image = static_cast<int>(i) == currentPage() ? mImageCurrent : mImageNormal;
        dot->setImage(image);
        // The origin stays, so a dot whose image differs in size from the toolkit's dot grows
        // right and down from its place.
        dot->setFrame(graphics::Rect(dot->frame().origin, image.size()));
    }
}
