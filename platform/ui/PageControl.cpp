/*
 * Shows one image-view dot per page and keeps three numbers: the page count, currentPage, and
 * mDisplayedPage, the page the dots show. rebuildDots recreates the subviews, and showPage sets
 * each dot's image and asks for layout; layoutSubviews then centres the row. A tap ends in
 * endTrackingWithTouch, which steps one page and reports a value change.
 */
#include "platform/ui/PageControl.h"

#include "platform/graphics/Context.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace ui {

using graphics::Rect;
using graphics::Size;

namespace {
graphics::Image dotImage(double alpha) {
    // A white circle kDotSize square, drawn at the main screen's scale; showPage makes both images
    // again on every call.
    auto context =
        graphics::Context::bitmap({PageControl::kDotSize, PageControl::kDotSize}, Screen::main().scale());
    context.setFillColor(graphics::Color::white(alpha));
    context.fillEllipseInRect(Rect(0, 0, PageControl::kDotSize, PageControl::kDotSize));
    return context.makeImage();
}
} // namespace

void PageControl::initWithFrame(const Rect& frame) {
    Control::initWithFrame(frame);
}

void PageControl::setNumberOfPages(int pages) {
    // Negative counts become 0, and an unchanged count returns early without rebuilding. With 0
    // pages the clamp range is [0, 0], so the current page becomes 0.
    pages = std::max(0, pages);
    if (pages == mNumberOfPages)
        return;
    mNumberOfPages = pages;
    mCurrentPage = std::clamp(mCurrentPage, 0, std::max(0, pages - 1));
    // A count change also catches up a deferred display.
    mDisplayedPage = mCurrentPage;
    rebuildDots();
}

void PageControl::setCurrentPage(int page) {
    // Example: with 5 pages, setCurrentPage(9) gives page 4; the dots follow at once, even with
    // deferral on.
    mCurrentPage = std::clamp(page, 0, std::max(0, mNumberOfPages - 1));
    showPage(mCurrentPage);
}

void PageControl::setHidesForSinglePage(bool hides) {
    mHidesForSinglePage = hides;
    rebuildDots();
}

void PageControl::updateCurrentPageDisplay() {
    showPage(mCurrentPage);
}

void PageControl::rebuildDots() {
    // Removes every subview, not only dots.
    while (!subviews().empty())
        subviews().back()->removeFromSuperview();
    if (mHidesForSinglePage && mNumberOfPages <= 1)
        return;
    for (int i = 0; i < mNumberOfPages; ++i)
        addSubview(ImageView::createWithImage(ResizableImage()));
    showPage(mDisplayedPage);
}

void PageControl::showPage(int page) {
    mDisplayedPage = page;
    graphics::Image normal = dotImage(0.3), current = dotImage(1);
    const auto& dots = subviews();
    for (std::size_t i = 0; i < dots.size(); ++i)
        if (auto dot = std::dynamic_pointer_cast<ImageView>(dots[i])) {
            dot->setImage(static_cast<int>(i) == page ? current : normal);
            // A dot that already has a size keeps it.
            if (dot->bounds().isEmpty())
                dot->setFrame(Rect(dot->frame().origin, {kDotSize, kDotSize}));
        }
    setNeedsLayout();
}

Size PageControl::sizeForNumberOfPages(int pages) const {
    // Example: 3 pages give a width of 3 × 16 − 9 = 39; the height is always 37.
    return {pages > 0 ? pages * (kDotSize + kDotGap) - kDotGap : 0, 37};
}

Size PageControl::sizeThatFits(Size) const {
    return sizeForNumberOfPages(mNumberOfPages);
}

void PageControl::layoutSubviews() {
    const auto& dots = subviews();
    double width = 0;
    for (auto& d : dots)
        width += d->bounds().width();
    // Example: 3 dots 7 wide give 21 + 18 = 39; with midX 50 the first dot starts at 30.5.
    width += kDotGap * static_cast<double>(dots.empty() ? 0 : dots.size() - 1);
    double x = bounds().midX() - width / 2;
    for (auto& d : dots) {
        Size s = d->bounds().size;
        d->setFrame(Rect(x, bounds().midY() - s.height / 2, s.width, s.height));
        x += s.width + kDotGap;
    }
}

void PageControl::endTrackingWithTouch(const Touch& touch) {
    if (!isTouchInside(touch) || mNumberOfPages <= 1)
        return;
    // The left half steps back and the right half steps on; at an end the clamp gives the same
    // page and no event is sent.
    int page = touch.locationInView(this).x < bounds().midX() ? mCurrentPage - 1 : mCurrentPage + 1;
    page = std::clamp(page, 0, mNumberOfPages - 1);
    if (page == mCurrentPage)
        return;
    mCurrentPage = page;
    // With deferral on, mDisplayedPage stays behind currentPage until updateCurrentPageDisplay.
    if (!mDefers)
        showPage(page);
    sendActionsForControlEvents(ControlEventValueChanged);
}

} // namespace ui
