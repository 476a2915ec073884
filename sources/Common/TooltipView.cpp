#include "sources/Common/TooltipView.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Label.h"
#include "sources/Common/Dimens.h"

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
    // No width limit: lines break only where the message has line breaks.
    const graphics::Size fit = mMessageLabel->sizeThatFits({0, 0});
    const double inset = getContentCapSize();
    mMessageLabel->setFrame({inset, inset, fit.width, fit.height});
    addSubview(mMessageLabel);
    setFrame({0, 0, fit.width + 2 * inset, fit.height + 2 * inset});
    setAnchorPosition(position);
}
