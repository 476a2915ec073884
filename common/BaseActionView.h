#pragma once
// The base of the anchored pop-up panels: an overlay over the area it covers (dimmed on phones)
// holding one UIBorderView whose arrow, on its top edge, points up at the anchor point. Subclasses
// fill the frame in initSubviewsOfBorderView and report the user's choice; a panel never removes
// itself, whoever receives the choice does.

#include "common/BaseView.h"
#include "common/UIBorderView.h"

#include <memory>

class BaseActionView : public BaseView {
public:
    using BaseView::initWithFrame;
    // Margins: the free space between the panel's edges and the frame. The anchor point is in the
    // panel's own coordinates.
    virtual void initWithFrame(const graphics::Rect& frame, int leftMargin, int rightMargin,
                               graphics::Point anchorPoint);

    // Creates the frame view.
    void initSubviews() override;
    // Fills the frame; this base version only fits the frame's height to its contents.
    virtual void initSubviewsOfBorderView();
    // The largest bottom edge among the frame view's subviews (0 without any).
    int getMaxYOfChildren() const;

    const std::shared_ptr<UIBorderView>& borderView() const { return mBorderView; }

    // The overlay shows its colour only, never the tool background that BaseView draws.
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

protected:
    graphics::Point mArrowPosition;
    std::shared_ptr<UIBorderView> mBorderView;
    int mWidth = 0;
    int mLeftMargin = 0;
    int mRightMargin = 0;
};
