#pragma once
// The ruler's hand: its artwork cut down to the part that shows. The artwork is clear around the hand's
// plate, and a dragged hand repaints its view's box where it was and where it is: the view holds the
// part of the artwork that lights anything (cut evenly on opposite sides, so the hand keeps its centre)
// and still takes touches over the whole of the artwork's box.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"

class RulerHandView : public ui::ImageView {
public:
    // A hand showing the artwork's lit part; its frame is the part's size.
    static std::shared_ptr<RulerHandView> createWithArtwork(const graphics::Image& artwork);

    // What was cut off each side, in points.
    double cutAcross() const { return mCutX; }
    double cutAlong() const { return mCutY; }

    bool pointInside(graphics::Point point) const override;

private:
    double mCutX = 0, mCutY = 0;
};
