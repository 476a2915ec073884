#include "sources/Common/TooltipView.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "sources/Common/Dimens.h"

#include <algorithm>

std::shared_ptr<TooltipView> TooltipView::create(const std::string& message, int anchorType, float anchorPos,
                                                 graphics::Point position) {
    auto view = std::make_shared<TooltipView>();
    view->initWithMessage(message, anchorType, anchorPos, position);
    return view;
}

void TooltipView::initWithMessage(const std::string& message, int anchorType, float anchorPos,
                                  graphics::Point position) {
    UIBorderView::initWithFrame({}, anchorType, anchorPos);
    setUserInteractionEnabled(false);
    mMessageLabel = ui::View::create<ui::Label>();
    mMessageLabel->setBackgroundColor(graphics::Color::clear());
    mMessageLabel->setFont(graphics::Font("EurostileLT", dimensInt("TOOLTIP_MESSAGE_FONT_SIZE")));
    mMessageLabel->setTextColor(graphics::Color::white());
    mMessageLabel->setNumberOfLines(0);
    mMessageLabel->setLineBreakMode(graphics::LineBreakMode::WordWrap);
    mMessageLabel->setTextAlignment(graphics::TextAlignment::Left);
    mMessageLabel->setText(message);
    addSubview(mMessageLabel);
    // No width limit: lines break only where the message has line breaks, until an area asks for less.
    sizeToMessage(0);
    setKeepsInsideSuperview(true);
    setAnchorPosition(position);
}

void TooltipView::sizeToMessage(double maxWidth) {
    const double inset = getContentCapSize();
    // A width of 0 asks for no limit, so a limit narrower than the insets still asks for one.
    const double textWidth = maxWidth > 0 ? std::max(1.0, maxWidth - 2 * inset) : 0;
    const graphics::Size fit = mMessageLabel->sizeThatFits({textWidth, 0});
    mMessageLabel->setFrame({inset, inset, fit.width, fit.height});
    setFrame({frame().origin, {fit.width + 2 * inset, fit.height + 2 * inset}});
}

void TooltipView::fitWithin(const graphics::Rect& area) {
    const graphics::Point point = getAnchorPosition();
    // The room across the arrow's edge: beside the point for a side arrow, the whole area otherwise.
    double room = area.width() - 2 * kEdgeMargin;
    if (mAnchorType == AnchorLeft)
        room = area.maxX() - kEdgeMargin - point.x;
    else if (mAnchorType == AnchorRight)
        room = point.x - area.minX() - kEdgeMargin;
    sizeToMessage(0);
    if (frame().width() > room)
        sizeToMessage(room);
}

void TooltipView::removeHelpBubbles(ui::View* container) {
    if (!container)
        return;
    constexpr int kFirstHelpTag = 9981, kLastHelpTag = 9990;
    // A copy: removing a bubble changes the list being walked.
    auto subviews = container->subviews();
    for (auto& view : subviews)
        if (view->tag() >= kFirstHelpTag && view->tag() <= kLastHelpTag &&
            dynamic_cast<TooltipView*>(view.get()))
            view->removeFromSuperview();
}
