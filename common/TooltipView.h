#pragma once
// A help bubble: a UIBorderView sized around a white text, its arrow on the point it explains.
// Tool views add them while help is shown (tags 9981 to 9990) and remove them when it is hidden.
// A bubble keeps inside the view it is added to and the window, wrapping its text where one line
// would not fit, with its arrow still on the point. Where bubbles crowd, one may stand off from its
// point, a stem leading from its arrow to the point.

#include "common/UIBorderView.h"

#include <memory>
#include <string>
#include <vector>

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

    // The point explained, in the superview's coordinates: the arrow's tip, or the end of its stem.
    void setAnchorPosition(graphics::Point point);
    graphics::Point getAnchorPosition() const { return mPoint; }
    // How far the arrow's tip stands from the point, along the way the arrow points; 0 unless the
    // bubbles were arranged so.
    double standoff() const { return mStandoff; }
    // The line from the arrow's tip to the point; nothing while the bubble does not stand off.
    const std::shared_ptr<ui::View>& stemView() const { return mStem; }

    // The help bubbles of a tool view (tags 9981 to 9990), removed from the view that holds them.
    static void removeHelpBubbles(ui::View* container);

    // A control that a bubble explains, in the coordinates of the view that holds the bubbles.
    struct HelpTarget {
        int tag;
        graphics::Rect rect;
    };
    // Makes a tool view's help bubbles (tags 9981 to 9990 in container) readable together: each may
    // move its arrow along its edge, wrap its text narrower and, where that is not enough, stand off
    // from its point, so that no two bubbles (or stems) overlap and none covers a control that
    // another explains; every bubble keeps inside the container and the window. Fuller lines, no
    // stems and arrows where the bubble asked for them are preferred. Where no such arrangement
    // exists, the one found that overlaps least is kept.
    static void arrangeHelpBubbles(ui::View& container, const std::vector<HelpTarget>& targets);

    void didMoveToSuperview() override;
    void didMoveToWindow() override;

protected:
    // Wraps the text at words when its one-line width would carry the bubble out of the area.
    void fitWithin(const graphics::Rect& area) override;

private:
    void sizeToMessage(double maxWidth);
    // Moves the arrow to another place along its edge and places the bubble again.
    void setArrowPosition(float position);
    // The point moved by a distance the way the bubble lies from it.
    graphics::Point awayFromPoint(double distance) const;
    void placeStem();

    std::shared_ptr<ui::Label> mMessageLabel;
    // The widest the text is laid out, so that it wraps; 0 for no limit of its own.
    double mTextWidthLimit = 0;
    graphics::Point mPoint;
    double mStandoff = 0;
    std::shared_ptr<ui::View> mStem;
};
