#pragma once
// A turned image (a needle over its dial) drawn over the pixels it covers, and only those. Cairo
// would filter every pixel of the image's bounding box, which for a thin turned needle is mostly
// transparent: here each row visits just the run of pixels within the filter's reach of the image.

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace graphics::detail {

// Composites the image pattern (an ARGB32 image, its matrix turning it, no repeat, bilinear) over the
// current target through the current clip, as cairo_paint with the OVER operator would, to within two
// units of a colour channel (where the two round a sample's position differently). False, having drawn
// nothing, where that cannot be done here: a target that is not an image in memory, a clip that is not
// whole-pixel rectangles, another kind of pattern.
bool paintTurnedImage(cairo_t* cr, cairo_pattern_t* pattern);

// Narrows the clip to bands of whole pixels around what the turned image pattern (no repeat) can reach
// with its filter: painted through it, the image leaves the same pixels as through the clip alone,
// where cairo would filter every pixel of its box (for a long thin turned image, most of them
// transparent). Nothing is changed for a pattern whose reach it cannot tell.
void clipToTurnedImage(cairo_t* cr, cairo_pattern_t* pattern);

} // namespace graphics::detail
