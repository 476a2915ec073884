#pragma once
// The faint decibel grid over the meter's level graph: eleven lines, one per 10 dB from 0 to 100,
// each with its number at the right edge. It never changes while its size stays the same, so it is
// drawn once into a picture that every repaint of the graph only copies.

#include "platform/graphics/Image.h"
#include "platform/graphics/detail/TurnedImage.h"
#include "platform/ui/View.h"

class DecibelGridView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;

    // y of the line for d tens of decibels (0 to 10) in a grid of height h.
    static double lineY(double h, int d);

private:
    void drawGrid(graphics::Context& context, graphics::Size size) const;

    graphics::Image mPicture;
    graphics::Size mPictureSize;
    // Where each row of the picture holds anything.
    graphics::detail::PixelSpans mSpans;
};
