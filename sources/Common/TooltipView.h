#pragma once
// A help bubble: a UIBorderView sized around a white text, its arrow on the point it explains.
// Tool views add them while help is shown (tags 9981 to 9990) and remove them when it is hidden.
// A bubble keeps inside the view it is added to and the window, wrapping its text where one line
// would not fit, with its arrow still on the point.

#include "sources/Common/UIBorderView.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

class TooltipView : public UIBorderView {
public:
    static std::shared_ptr<TooltipView> create(const std::string& message, int anchorType, float anchorPos,
                                               graphics::Point position);

    // The point is in the coordinates of the view the tooltip will be added to.
    void initWithMessage(const std::string& message, int anchorType, float anchorPos,
                         graphics::Point position);

    const std::shared_ptr<ui::Label>& messageLabel() const { return mMessageLabel; }

    // The help bubbles of a tool view (tags 9981 to 9990), removed from the view that holds them.
    static void removeHelpBubbles(ui::View* container);

protected:
    // Wraps the text at words when its one-line width would carry the bubble out of the area.
    void fitWithin(const graphics::Rect& area) override;

private:
    void sizeToMessage(double maxWidth);

    std::shared_ptr<ui::Label> mMessageLabel;
};
