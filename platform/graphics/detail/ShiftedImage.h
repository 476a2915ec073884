#pragma once
// An image turned by whole quarters or mirrored, at its own density, and moved by a fraction of a pixel
// (a level's bubble gliding along its tube on a screen held sideways). Every bilinear sample then falls
// at the same place between its four image pixels, so the four weights are the same for the whole
// image: each row is weighed across one axis of the image, then along the other, several pixels at a
// time, and laid over the target. Pixels come out as compositeTurnedImage leaves them, to the bit.

#include "platform/graphics/detail/TurnedImage.h"

namespace graphics::detail {

// Composites as compositeTurnedImage does with the same arguments, where a step along a row of the
// target is a whole pixel along one axis of the image (the matrix from device to image pixels turns by
// quarters or mirrors, and may stretch the other axis) and the image is drawn with the bilinear filter
// (cairo's good one, at no less than 3/4 of its pixels). False, having drawn nothing, elsewhere, and
// where the processor lacks the vector instructions.
bool compositeShiftedImage(cairo_surface_t* image, int filter, const cairo_matrix_t& toImage,
                           const TargetPixels& target, const PixelRect* rects, int count);

} // namespace graphics::detail
