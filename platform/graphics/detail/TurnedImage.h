#pragma once
// A turned image (a needle over its dial) drawn over the pixels it covers, and only those. Cairo
// would filter every pixel of the image's bounding box, which for a thin turned needle is mostly
// transparent: here each row visits just the run of pixels within the filter's reach of the image.

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_matrix cairo_matrix_t;

#include "platform/graphics/Image.h"

#include <cstdint>
#include <vector>

namespace graphics::detail {

// Composites the image pattern (an ARGB32 image, its matrix turning it, no repeat, bilinear) over the
// current target through the current clip, as cairo_paint with the OVER operator would, to within two
// units of a colour channel (where the two round a sample's position differently). False, having drawn
// nothing, where that cannot be done here: a target that is not an image in memory, a clip that is not
// whole-pixel rectangles, another kind of pattern.
bool paintTurnedImage(cairo_t* cr, cairo_pattern_t* pattern);

// The same at the level of pixels, for a caller that keeps no cairo state: the target's pixels in
// memory (a pixel's place is its device coordinates plus the offset) and rectangles of its pixels.
struct TargetPixels {
    unsigned char* data = nullptr;
    int width = 0, height = 0, stride = 0;
    // RGB24: what lies beneath counts as opaque.
    bool opaque = false;
    double offsetX = 0, offsetY = 0;
};
// The matrix from device coordinates to the image's pixels, from the user-to-device matrix and the
// pattern's; false when either cannot be inverted.
bool turnedImageMatrix(const cairo_matrix_t& ctm, const cairo_matrix_t& patternMatrix,
                       cairo_matrix_t& toImage);
// Whether the image (an ARGB32 image in memory) with the filter, through the matrix, can be composited
// here as cairo would composite it.
bool turnedImageFits(cairo_surface_t* image, int filter, const cairo_matrix_t& toImage);
// Composites the image (flushed) over each rectangle. A pixel comes out the same however the part
// is cut into rectangles; rectangles that overlap composite the image twice there.
void compositeTurnedImage(cairo_surface_t* image, const cairo_matrix_t& toImage, const TargetPixels& target,
                          const PixelRect* rects, int count);

// The current clip as rectangles of the target's pixels (device coordinates plus the offset); false,
// leaving rects empty, where it is not made of whole pixels.
bool clipPixelRects(cairo_t* cr, double offsetX, double offsetY, std::vector<PixelRect>& rects);

// Each source pixel over the target's, both premultiplied, as cairo blends them.
void compositeOver(const std::uint32_t* source, std::uint32_t* target, int count);

// What Context::drawImage paints for the image into the rectangle (user space) under the matrix from
// user space to the device: the copy of the image at the device's density (made once and kept with
// the image) and the pattern matrix from user space to that copy's pixels.
Image imageAsDrawn(const cairo_matrix_t& ctm, const Image& image, const Rect& rect,
                   cairo_matrix_t& patternMatrix);

// Narrows the clip to bands of whole pixels around what the turned image pattern (no repeat) can reach
// with its filter: painted through it, the image leaves the same pixels as through the clip alone,
// where cairo would filter every pixel of its box (for a long thin turned image, most of them
// transparent). Nothing is changed for a pattern whose reach it cannot tell.
void clipToTurnedImage(cairo_t* cr, cairo_pattern_t* pattern);

} // namespace graphics::detail
