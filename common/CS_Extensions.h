#pragma once
// The image kit: loading bundle images in the variant of the device class, nine-patch images, and the
// operations that derive new images from existing ones. Every operation returns a new image and
// leaves its argument unchanged; "no image" (a null Image) stands for a missing one throughout.
// Drawing operations draw into the context they are given. New images are made at the screen's scale
// unless said otherwise.

#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <array>
#include <string>

namespace CS_Extensions {

// Cap sizes or content insets: left, top, right, bottom, in points.
using SizeList = std::array<float, 4>;

// Loading (pass names as string literals, so the bundle audit finds them; names made at run time are
// listed beside the call in a comment that begins "bundle-images:").
graphics::Image imageWithName(const std::string& name);
graphics::Image loadImageWithName(const std::string& name);
// The bundle file name that imageWithName reads for a name on this device, and the scale it gives.
std::string bundleFileNameForImage(const std::string& name, double* scale = nullptr);

// Nine-patch images.
SizeList getNinePatchCapSizes(const graphics::Image& image);
SizeList getNinePatchContentSizes(const graphics::Image& image);
graphics::Image imageByTrim1PixelBorder(const graphics::Image& image);
graphics::Image imageInRect(const graphics::Image& image, const graphics::Rect& rect);
void drawWithPatternBitmap(graphics::Context& context, const graphics::Image& image,
                           const graphics::Rect& rect);
void drawWith9PatchBitmapCapSizesInRect(graphics::Context& context, const graphics::Image& image,
                                        const SizeList& caps, const graphics::Rect& rect);
// The nine pieces of a stretchable image, cut once for views that draw it again and again.
struct NinePatchPieces {
    // Whole points: left, top, right and bottom caps.
    double left = 0, top = 0, right = 0, bottom = 0;
    // Corners top-left, top-right, bottom-left, bottom-right, then the edges top, bottom, left,
    // right, then the middle.
    std::array<graphics::Image, 9> images;
};
NinePatchPieces cutNinePatchPieces(const graphics::Image& image, const SizeList& caps);
// The pieces of an image with its one-pixel marker border.
NinePatchPieces cutNinePatchPieces(const graphics::Image& markedImage);
void drawNinePatchPieces(graphics::Context& context, const NinePatchPieces& pieces,
                         const graphics::Rect& rect);
void drawWith9PatchBitmapInRect(graphics::Context& context, const graphics::Image& image,
                                const graphics::Rect& rect);
graphics::Image createBitmapFrom9PatchBitmap(const graphics::Image& image, graphics::Size size);
graphics::Image createBitmapFromBitmap(const graphics::Image& image, const SizeList& caps,
                                       graphics::Size size);

// Transforms.
graphics::Image imageInRect2(const graphics::Image& image, const graphics::Rect& rect);
graphics::Image imageByScalingToSize(const graphics::Image& image, graphics::Size size);
graphics::Image imageByScalingProportionallyToSize(const graphics::Image& image, graphics::Size size);
graphics::Image imageByScalingProportionallyToMinimumSize(const graphics::Image& image, graphics::Size size);
graphics::Image imageRotatedByDegrees(const graphics::Image& image, double degrees);
graphics::Image imageRotatedByRadians(const graphics::Image& image, double radians);
graphics::Image imageByVFlipping(const graphics::Image& image);
graphics::Image imageByHFlipping(const graphics::Image& image);
graphics::Image imageByApplyingAlpha(const graphics::Image& image, double alpha);
graphics::Image imageByLosslessStretchH(const graphics::Image& image, int newWidth);
graphics::Image imageByTileStretchVFromYTileHeight(const graphics::Image& image, int newHeight, int y,
                                                   int tileHeight);
graphics::Image imageByTileStretchVFromYPatternFromPatternHeight(const graphics::Image& image, int newHeight,
                                                                 int y, int patternTop, int patternHeight);
// The colour of the pixel under the point; clear outside the image.
graphics::Color pixelColorAtPoint(const graphics::Image& image, graphics::Point point);

graphics::Image createImage(graphics::Size size, const graphics::Color& color);
graphics::Image createSeparatorWithSize(graphics::Size size, const graphics::Color& color1,
                                        const graphics::Color& color2);
graphics::Image convertImageToGrayScale(const graphics::Image& image);
graphics::Image createMaskFromImage(const graphics::Image& image);

} // namespace CS_Extensions

// Fills the rectangle with a gradient from the first colour to the second, left to right when
// horizontal, else top to bottom, without spilling beyond the rectangle.
void fillLinearGradient(graphics::Context& context, const graphics::Rect& rect, const graphics::Color& color1,
                        const graphics::Color& color2, bool horizontal);
