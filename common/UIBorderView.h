#pragma once
// The stretchable frame with a pointing arrow that every pop-up sits in: help tooltips, anchored menu
// panels and the message box. It draws itself from "tooltip_background.png", whose top marker row
// says where the corner, the plain edge piece and the arrow piece lie and whose bottom marker row
// gives the content inset. The arrow sits on one edge at a fraction of that edge, and the view can
// move itself so that the arrow's tip lands on a point.

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

#include <array>
#include <memory>

// The edge of a pop-up frame that carries its arrow.
enum AnchorType : int {
    AnchorNone = 0,   // no arrow; the view's origin goes on the point
    AnchorLeft = 1,   // the view lies to the right of the point
    AnchorTop = 2,    // below the point
    AnchorRight = 3,  // to the left of the point
    AnchorBottom = 4, // above the point
};

class UIBorderView : public ui::View {
public:
    static std::shared_ptr<UIBorderView> create(const graphics::Rect& frame, int anchorType, float anchorPos);

    using ui::View::initWithFrame;
    // anchorPos: where along its edge the arrow sits, 0 next to the first corner (left or top), 1 next
    // to the last.
    virtual void initWithFrame(const graphics::Rect& frame, int anchorType, float anchorPos);
    void initImageAndCapSizes();

    float getCornerCapSize() const { return mCapPoints[0]; }
    // The arrow piece's length along its edge.
    float getArrowCapSize() const { return mCapPoints[2] - mCapPoints[1]; }
    float getContentCapSize() const { return mContentPoints[0]; }
    int getAnchorType() const { return mAnchorType; }
    float getAnchorPos() const { return mAnchorPos; }
    graphics::Point getAnchorPosition() const { return mAnchorPosition; }
    // Moves the view (keeping its size, so size it first) so that the arrow points at the point, given
    // in the superview's coordinates.
    void setAnchorPosition(graphics::Point point);

    // Keeps the frame inside its superview's bounds and the window whenever it is placed or moved
    // into a view: it slides along the arrow's edge while the arrow moves back along that edge, so
    // the tip stays on the point. Where the point is too near the edge for that, the arrow wins.
    void setKeepsInsideSuperview(bool keeps) { mKeepsInside = keeps; }
    // Space kept between a confined frame and the edge of its area, where the area has room for it.
    static constexpr double kEdgeMargin = 4;
    bool keepsInsideSuperview() const { return mKeepsInside; }
    // Where along its edge the arrow is drawn: the fraction asked for, or where sliding moved it.
    float arrowPos() const { return mArrowPos; }
    // The middle of the arrow's tip as drawn, in the superview's coordinates.
    graphics::Point arrowTip() const;

    void didMoveToSuperview() override;
    void didMoveToWindow() override;

    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

    // The frame artwork without its marker border; no image when it failed to load.
    const graphics::Image& frameBitmap() const { return mFrameBitmap; }

protected:
    // The area the frame must stay in, in the superview's coordinates; empty when nothing holds it.
    graphics::Rect confinement() const;
    // Gives the view a size that suits the area before it is placed there; the frame keeps its own.
    virtual void fitWithin(const graphics::Rect& area);

    int mAnchorType = AnchorNone;
    float mAnchorPos = 0;
    std::array<float, 4> mCapPoints{};
    std::array<float, 4> mContentPoints{};
    graphics::Image mFrameBitmap;
    graphics::Point mAnchorPosition;

private:
    void place();

    float mArrowPos = 0;
    bool mKeepsInside = false;
    bool mPlaced = false;
};
