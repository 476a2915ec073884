#include "common/BaseActionView.h"

#include "platform/graphics/Color.h"
#include "common/Dimens.h"

#include <algorithm>

void BaseActionView::initWithFrame(const graphics::Rect& frame, int leftMargin, int rightMargin,
                                   graphics::Point anchorPoint) {
    BaseView::initWithFrame(frame);
    // A tablet shows the panel as a popover over the live screen; a phone dims what lies below.
    setBackgroundColor(gIsIpad ? graphics::Color::clear() : graphics::Color::black(0.4));
    mLeftMargin = leftMargin;
    mRightMargin = rightMargin;
    mArrowPosition = anchorPoint;
    mWidth = int(bounds().width());
    initSubviews();
    initSubviewsOfBorderView();
}

void BaseActionView::initSubviews() {
    const double width = mWidth - mLeftMargin - mRightMargin;
    // The arrow's place along the top edge: the anchor's share of the frame's width.
    const float fraction = width > 0 ? float((mArrowPosition.x - mLeftMargin) / width) : 0.5f;
    mBorderView =
        UIBorderView::create({double(mLeftMargin), mArrowPosition.y, width, 0}, AnchorTop, fraction);
    mBorderView->setUserInteractionEnabled(true);
    addSubview(mBorderView);
}

void BaseActionView::initSubviewsOfBorderView() {
    graphics::Rect frame = mBorderView->frame();
    frame.size.height = int(mBorderView->getCornerCapSize()) + getMaxYOfChildren();
    mBorderView->setFrame(frame);
}

int BaseActionView::getMaxYOfChildren() const {
    int maxY = 0;
    for (const auto& child : mBorderView->subviews())
        maxY = std::max(maxY, int(child->frame().maxY()));
    return maxY;
}

void BaseActionView::drawRect(graphics::Context&, const graphics::Rect&) {}
