#pragma once
// A turned image (a needle over its dial) drawn over the pixels it covers, and only those. Cairo
// would filter every pixel of the image's bounding box, which for a thin turned needle is mostly
// transparent: here each row visits just the run of pixels within the filter's reach of the image.

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_matrix cairo_matrix_t;

#include "platform/graphics/Image.h"

#include <array>
#include <cstdint>
#include <vector>

namespace graphics::detail {

// x to the nearest integer, halves away from zero, as std::llround rounds it, without a call into the
// library (asked many times a frame). The part after the point is taken exactly (below 2^53, x less
// its whole part is a double; above, x is whole). |x| must be under 2^63.
inline std::int64_t roundedHalfAway(double x) {
    const auto whole = std::int64_t(x);
    const double fraction = x - double(whole);
    return whole + (fraction >= 0.5) - (fraction <= -0.5);
}

// Composites the image pattern (an ARGB32 image, its matrix turning it, no repeat, bilinear or good)
// over the current target through the current clip, as cairo_paint with the OVER operator would, to
// within two units of a colour channel (where the two round a sample's position differently). False,
// having drawn nothing, where that cannot be done here: a target that is not an image in memory, a clip
// that is not whole-pixel rectangles, another kind of pattern, an image drawn at under a third of its
// pixels with the good filter. The pattern's image is taken to keep its pixels, as compositeTurnedImage
// takes it.
// `clip`, when given, keeps the current clip's rectangles for drawings that leave it as it is between
// them (the pieces of one stretched image).
class KeptClipRects;
bool paintTurnedImage(cairo_t* cr, cairo_pattern_t* pattern, KeptClipRects* clip = nullptr);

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
// The image's box on the target (device coordinates), through the matrix from image pixels to them,
// grown by a margin of image pixels each way.
void imageBox(const cairo_matrix_t& toTarget, double w, double h, double margin, double& x0, double& y0,
              double& x1, double& y1);
// Whole pixels from (x0, y0) to before (x1, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// The target's pixels that the image (w x h pixels, grown by the margin) reaches, placed by the
// target's offset, and a pixel more each way for a filter.
PixelBox targetBox(const cairo_matrix_t& toTarget, double w, double h, double margin, const TargetPixels& target);
// The part of the rectangle inside both the box and the target.
PixelBox clipped(const PixelRect& r, const PixelBox& box, const TargetPixels& target);
// Where the centre of the target's pixel in column x (device coordinates) and row py (the target's
// pixels) falls in the image, less half an image pixel: the corner of the four pixels a bilinear sample
// there weighs. As cairo_matrix_transform_point computes it, to the same bits.
void rowSample(const cairo_matrix_t& toImage, double x, int py, const TargetPixels& target, double& u, double& v);
// Whether the image (an ARGB32 image in memory) with the filter, through the matrix, can be composited
// here as cairo would composite it.
bool turnedImageFits(cairo_surface_t* image, int filter, const cairo_matrix_t& toImage);
// Composites the image (flushed) with the filter (one turnedImageFits allows) over each rectangle. A
// pixel comes out the same however the part is cut into rectangles; rectangles that overlap composite
// the image twice there. The image's pixels must not change afterwards (an Image's do not): where it
// holds anything is found once and kept with its surface. `vectors` false weighs the bilinear samples
// inside the image one at a time, as a processor without vectors does, and every sample of a
// convolution afresh, none taken from an earlier one alike (the same pixels: tests compare the two).
void compositeTurnedImage(cairo_surface_t* image, int filter, const cairo_matrix_t& toImage,
                          const TargetPixels& target, const PixelRect* rects, int count, bool vectors = true);

// The box of the ARGB32 pixels (rows `stride` bytes apart) that hold anything within [x0, x1) x
// [y0, y1); empty (width 0) when none does.
PixelRect heldPixels(const std::uint8_t* data, int stride, int x0, int y0, int x1, int y1);
// The same over the whole of an ARGB32 image (flushed).
PixelRect heldPixels(cairo_surface_t* image);
// The same for one byte a pixel (an alpha mask): the bytes that are not zero.
PixelRect heldAlphaPixels(const std::uint8_t* data, int stride, int x0, int y0, int x1, int y1);

// The current clip as rectangles of the target's pixels (device coordinates plus the offset); false,
// leaving rects empty, where it is not made of whole pixels.
bool clipPixelRects(cairo_t* cr, double offsetX, double offsetY, std::vector<PixelRect>& rects);
// The same, asked of cairo when first wanted and kept: for drawings between which the clip stays as it
// is (kept pictures shown one after another, the pieces of one stretched image), each of which would
// have cairo list it afresh.
class KeptClipRects {
public:
    // The rectangles, or null where the clip is not made of whole pixels.
    const std::vector<PixelRect>* of(cairo_t* cr, double offsetX = 0, double offsetY = 0);
    // The box around them (device coordinates), or null as above.
    const PixelRect* box(cairo_t* cr);
    // Takes the rectangles (device coordinates, whole pixels, none overlapping another) that the clip
    // was just made of, with no offset: cairo is not asked to list them again.
    void assume(const PixelRect* rects, std::size_t count);
    // The same for rectangles that may overlap, the clip made of all the pixels they hold: kept cut into
    // bands of rows, none overlapping another, as cairo lists them.
    void assumeUnion(const PixelRect* rects, std::size_t count);

private:
    std::vector<PixelRect> mRects;
    PixelRect mBox;
    double mOffsetX = 0, mOffsetY = 0;
    bool mFound = false, mWhole = false;
};

// Each source pixel over the target's, both premultiplied, as cairo blends them.
void compositeOver(const std::uint32_t* source, std::uint32_t* target, int count);

// The same with each source pixel seen at the alpha (0 to 255) first, as pixman blends a picture over
// through a solid mask of that alpha (cairo_paint_with_alpha).
void compositeOverAtAlpha(const std::uint32_t* source, std::uint32_t* target, int count, int alpha);

// compositeOver for a source of `count` pixels all alike.
void compositeSolidOver(std::uint32_t pixel, std::uint32_t* target, int count);

// compositeOver on each of `rows` rows of `count` pixels, each row `sourceStride` and `targetStride` bytes
// after the one before: a picture's box blended row by row with one dispatch for all of them.
void compositeOverRows(const unsigned char* source, std::ptrdiff_t sourceStride, unsigned char* target,
                       std::ptrdiff_t targetStride, int count, int rows);

// A new ARGB32 image of the part of one (flushed), its pixels copied as they are; its memory is not
// cleared first, as all of it is written.
cairo_surface_t* copyOfPixels(cairo_surface_t* image, const PixelRect& part);

// The rows of device pixels where two ARGB32 images (flushed), each with its pixel (0, 0) on the corner
// of its box, show anything different, a pixel outside an image's box being clear, across both boxes;
// empty (width 0) when they show the same: the pixels a read-out's new value changes over the one it
// shows.
PixelRect differingPixels(cairo_surface_t* a, const PixelRect& boxA, cairo_surface_t* b,
                          const PixelRect& boxB);

// Pixels of one row of a picture, from x0 to before x1. Within it, from solid0 to before solid1, a long
// run of one and the same pixel (none where `pixel` is 0): blended as that pixel over each,
// without reading the picture.
struct PixelSpan {
    int x0 = 0, x1 = 0;
    // (cairo's images are at most 32767 pixels wide: a span takes 16 bytes.)
    std::uint16_t solid0 = 0, solid1 = 0;
    std::uint32_t pixel = 0;
};
// The picture's row blended over the target's from column a to before b of the span (the picture's
// columns; the target's pixel for column c is to[c - shift]), its run of one pixel laid as that pixel
// where the run holds a whole eight of them.
void compositeSpanOver(const PixelSpan& span, int a, int b, const std::uint32_t* from, std::uint32_t* to,
                       int shift);
// Where a picture holds something, row by row: what blending it over something need visit. Each row's
// spans run left to right; transparent gaps shorter than a few dozen bytes stay inside a span, and a
// long one (the clear middle of a frame of glass) separates two.
struct PixelSpans {
    std::vector<PixelSpan> spans;
    // Row y's spans are spans[rowStart[y]] up to spans[rowStart[y + 1]].
    std::vector<std::uint32_t> rowStart;

    // The runs of rows that hold something, each the box of their spans (the picture's own pixels): a
    // picture of a few things far apart (buttons by the screen's edges) is visited where they are, not
    // row by row over all of its box. None where the spans were not found by `of`.
    std::vector<PixelRect> bands;

    int rows() const { return rowStart.empty() ? 0 : int(rowStart.size()) - 1; }
    const PixelSpan* begin(int row) const { return spans.data() + rowStart[std::size_t(row)]; }
    const PixelSpan* end(int row) const { return spans.data() + rowStart[std::size_t(row) + 1]; }
    // Those of the rows from y0 to before y1 of an ARGB32 image (flushed), from x0 to before x1, placed
    // (x0, y0) pixels to the left and up.
    static PixelSpans of(cairo_surface_t* image, int x0, int y0, int x1, int y1);
};
// The target's pixels in memory where an image placed at a pixel is painted through the clip.
struct PixelTarget {
    cairo_surface_t* surface = nullptr;
    unsigned char* data = nullptr;
    int stride = 0;
    // The target's pixel (0, 0) in device coordinates.
    int x0 = 0, y0 = 0;
    // The clip's rectangles within the image and the target (device coordinates).
    std::vector<PixelRect> parts;
};
// The target and the parts of the clip over an image of width x height pixels placed with its pixel
// (0, 0) on the device pixel (x, y); false where that cannot be painted pixel for pixel: a matrix other
// than the identity, a target that is not an ARGB32 image in memory, a clip that is not whole-pixel
// rectangles, or (`inside`) a clip that reaches outside the image. `clip`, when given, holds the clip's
// rectangles as clipPixelRects finds them; `anyMatrix` as for paintPixelsAt. The target is flushed
// where there are parts: a caller that writes its pixels marks it dirty.
bool pixelTarget(cairo_t* cr, int x, int y, int width, int height, bool inside, PixelTarget& out,
                 const std::vector<PixelRect>* clip = nullptr, bool anyMatrix = false);
// Paints the image (an ARGB32 or RGB24 image in memory) with its pixel (0, 0) on the target's pixel
// (x, y), one for one, through the current clip, as cairo_paint with the image placed there would (OVER,
// or SOURCE with `replace`), without the setting up of a composite: a kept picture shown on every frame.
// `spans`, when given, tells where in each row of the image it is not transparent. False,
// having painted nothing, where that cannot be done here: a matrix other than the identity, a target
// that is not an ARGB32 image in memory, a clip that is not whole-pixel rectangles, or a clip that
// reaches outside the image with `replace`.
// `opaque`, when given, is a rectangle of target pixels where the image is wholly opaque: there it is
// copied, which leaves what blending leaves.
// `clip`, when given, is what clipPixelRects(cr, 0, 0, ...) gives for the current clip (whole pixels):
// a caller that paints several pictures through one clip asks cairo for its rectangles once.
// `anyMatrix`: x and y are device pixels whatever the current matrix is (with `clip` given), so a
// caller need not save cairo's state to set the identity around the call.
bool paintPixelsAt(cairo_t* cr, cairo_surface_t* image, int x, int y, bool replace,
                   const PixelSpans* spans = nullptr, const PixelRect* opaque = nullptr,
                   const std::vector<PixelRect>* clip = nullptr, bool anyMatrix = false);
// Copies, as paintPixelsAt with `replace` does, a picture `height` rows tall whose row r is the image's
// row r % period: a drawing alike every `period` rows, kept as one period of its rows. False, having
// painted nothing, where paintPixelsAt would be, or where the image holds fewer rows than a period.
bool copyPixelsRepeated(cairo_t* cr, cairo_surface_t* image, int x, int y, int height, int period,
                        const std::vector<PixelRect>* clip = nullptr, bool anyMatrix = false);

// Fills rectangles of user space, each turned by the current matrix into a parallelogram, with one
// opaque premultiplied pixel, without smoothing, through the current clip, as cairo fills a path of
// their corners (moved to and lined to) with antialiasing off: their corners are rounded to cairo's
// fixed point, and a pixel is filled where the point a hair above its centre, as cairo samples a row,
// lies inside, to the same bits. For a thin turned line (a dashed guide) cairo's stroke and its
// polygon spans cost far more than the few pixels it fills. False, having drawn nothing, where that
// cannot be done here: a target that is not an ARGB32 image in memory with no device offset or scale,
// a clip that is not whole-pixel rectangles, a matrix that cannot be inverted.
// `clip`, when given, keeps the current clip's rectangles.
bool fillAliasedRects(cairo_t* cr, const Rect* rects, int count, std::uint32_t pixel,
                      KeptClipRects* clip = nullptr);
// An opaque colour's pixel (channels 0 to 1) as cairo hands it to pixman for a fill: sixteen bits, of
// which pixman takes eight.
inline std::uint32_t opaquePixel(double red, double green, double blue) {
    auto channel = [](double v) {
        return std::uint32_t(std::uint16_t((v < 0 ? 0 : v > 1 ? 1 : v) * 65535.0 + 0.5) >> 8);
    };
    return 0xff000000u | channel(red) << 16 | channel(green) << 8 | channel(blue);
}
// Rectangles' corners through a matrix (user space to device pixels) as fillAliasedRects places them,
// and the box of device pixels they may fill: worked out once, and filled part by part by
// fillAliasedQuads into pixels (rows `stride` bytes apart, the first the device pixel (originX, originY)),
// inside the parts. False where they cannot be filled so.
struct AliasedQuads {
    std::vector<std::array<std::int32_t, 8>> quads;
    PixelRect box;
};
bool aliasedQuads(const cairo_matrix_t& m, const Rect* rects, int count, AliasedQuads& out);
void fillAliasedQuads(const AliasedQuads& quads, std::uint32_t pixel, unsigned char* data, int stride,
                      int originX, int originY, const PixelRect* parts, int partCount);

// White light over premultiplied pixels: each target pixel takes white of the coverage (0 to 255) seen
// at the alpha (0 to 255) over it, as pixman blends a white picture through a solid mask of the alpha.
void compositeWhiteOver(const std::uint8_t* coverage, std::uint32_t* target, int count, int alpha);
// Paints white light of the coverage (one byte a pixel, rows `stride` bytes apart) with its pixel (0, 0)
// on the target's pixel (x, y), through the current clip, at the alpha, as cairo_paint_with_alpha
// leaves it for the same white picture (premultiplied: every channel its alpha) placed there: a glow
// over a whole screen read at a quarter of the bytes. False, having painted nothing, where
// paintPixelsAt would be.
bool paintWhiteAt(cairo_t* cr, const std::uint8_t* coverage, int stride, int width, int height, int x, int y,
                  double alpha);

// A solid colour (premultiplied, as pixman holds it) through a coverage (one byte a pixel) over
// premultiplied pixels, as pixman lays a solid colour over through an A8 mask.
void compositeColourThrough(const std::uint8_t* coverage, std::uint32_t* target, int count,
                            std::uint32_t colour);
// Lays the colour (premultiplied, as pixman holds it) through the coverage (one byte a pixel, rows
// `stride` bytes apart) with its pixel (0, 0) on the target's pixel (x, y), through the current clip,
// as cairo_mask_surface leaves it for the colour as source and the coverage as an A8 mask placed there:
// a glow's mask laid on at each new value of a read-out without the setting up of a composite. False,
// having painted nothing, where paintPixelsAt would be.
bool paintColourThroughAt(cairo_t* cr, std::uint32_t colour, const std::uint8_t* coverage, int stride,
                          int width, int height, int x, int y);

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
