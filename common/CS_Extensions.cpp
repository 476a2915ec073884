/*
 * Implements the image kit on the platform's bitmap contexts. Most operations make a new
 * transparent bitmap at the screen's scale, draw the source into it through a transform, blend or
 * clip, and return the snapshot. Bundle loading maps a name to a device-specific file name with a
 * scale suffix. Nine-patch support reads cap and content sizes from the one-pixel marker border,
 * trims that border, and cuts the nine pieces. It then draws them with fixed corners and tiled
 * edges and middle; the cut can be done once and the pieces drawn many times.
 */
#include "common/CS_Extensions.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Files.h"
#include "common/Dimens.h"
#include "common/UIDeviceHardware.h"

#include <cmath>
#include <numbers>

using graphics::Color;
using graphics::Context;
using graphics::Image;
using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace CS_Extensions {

namespace {

// The points-to-pixels factor of the current device, used for every new bitmap and for choosing
// bundle file suffixes.
double screenScale() {
    return device::DeviceProfile::current().scale;
}

// A transparent bitmap of the size at the screen's scale.
Context newContext(Size size) {
    return Context::bitmap(size, screenScale());
}

Rect bounds(Size size) {
    return {0, 0, size.width, size.height};
}

// Draws the image into a new context of its own size through the given set-up.
template <typename Setup> Image redraw(const Image& image, Setup setup) {
    if (!image)
        return {};
    const Size size = image.size();
    Context context = newContext(size);
    // The set-up runs before the draw, so its transform or blend mode applies to the image.
    setup(context, size);
    context.drawImage(image, bounds(size));
    return context.makeImage();
}

bool marked(const Image& image, int x, int y) {
    // A pixel counts as a marker when the top byte of its 32-bit value is non-zero.
    return (image.pixel(x, y) >> 24) != 0;
}

// The marked run along one border line: the pixels before its first mark and after its last, less the
// corner, in points. A line without marks gives zeros.
std::pair<float, float> markedRun(const Image& image, bool horizontal, int line) {
    const int length = horizontal ? image.pixelWidth() : image.pixelHeight();
    const float s = float(image.scale());
    auto at = [&](int i) { return horizontal ? marked(image, i, line) : marked(image, line, i); };
    std::pair<float, float> run{0, 0};
    for (int i = 0; i < length; ++i)
        if (at(i)) {
            // One is taken off for the corner pixel: on a 10-pixel line at scale 1 marked from 3
            // to 6, first is 2 and second is 10 − 2 − 6 = 2, which are the caps of the 8-pixel
            // trimmed image.
            run.first = float(i - 1) / s;
            break;
        }
    for (int i = length - 1; i >= 0; --i)
        if (at(i)) {
            run.second = float(length - 2 - i) / s;
            break;
        }
    return run;
}

// An extension counts only after the last slash: "dir.v/file" has none, and "a/b.png" has "png".
std::string pathExtension(const std::string& name) {
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return name.substr(dot + 1);
}

std::string deletingPathExtension(const std::string& name) {
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name;
    return name.substr(0, dot);
}

Image scaledProportionally(const Image& image, Size target, bool fill) {
    if (!image)
        return {};
    const Size size = image.size();
    Rect drawn = bounds(target);
    if (size != target) {
        const double fw = target.width / size.width, fh = target.height / size.height;
        // A 100×50 image into a 50×50 target: fit takes f = 0.5, draws 50×25 and centres it at y =
        // 12.5; fill takes f = 1, draws 100×50 at x = −25 and cuts 25 points from each side.
        const double f = fill ? std::max(fw, fh) : std::min(fw, fh);
        drawn.size = {size.width * f, size.height * f};
        // Fit centres along the axis with room to spare; fill centres the overflow it cuts off.
        if ((fw < fh) != fill)
            drawn.origin.y = (target.height - drawn.height()) / 2;
        else if (fw != fh)
            drawn.origin.x = (target.width - drawn.width()) / 2;
    }
    Context context = newContext(target);
    context.drawImage(image, drawn);
    return context.makeImage();
}

Image tileStretchV(const Image& image, int newHeight, int y, int tileTop, int tileHeight) {
    if (!image)
        return {};
    const int w = int(image.size().width), h = int(image.size().height);
    // Growth is rounded down to whole tiles: growing from 100 points tall to 135 with 10-point
    // tiles adds 30.
    const int growth = newHeight - h;
    // A tile of no height cannot repeat; the image keeps its height.
    const int extra = tileHeight > 0 ? growth - growth % tileHeight : 0;
    Context context = newContext({double(w), double(h + extra)});
    if (!context.isValid())
        return {};
    // Rows above y stay at the top and the tile repeats below them. The rows from y down are
    // shifted by the added height.
    context.drawImage(imageInRect(image, {0, 0, double(w), double(y)}), Point{0, 0});
    if (extra > 0) {
        const Image tile = imageInRect(image, {0, double(tileTop), double(w), double(tileHeight)});
        context.drawTiledImage(tile, {0, double(y), tile.size().width, double(extra)});
    }
    context.drawImage(imageInRect(image, {0, double(y), double(w), double(h - y)}),
                      Point{0, double(y + extra)});
    return context.makeImage();
}

} // namespace

// Loading ------------------------------------------------------------------------------------------

std::string bundleFileNameForImage(const std::string& name, double* scale) {
    // The suffix is the device class's asset variant, not always the screen scale: an iPad at
    // scale 2 reads "name_4x.png", an isIphone6xPlus device reads 4x, and an isIphone3GS device
    // reads 2x with the image scale forced to 2.
    const double s = screenScale();
    const int n = int(std::lround(s));
    int suffix = n;
    double imageScale = s;
    if (gIsIpad) {
        suffix = 2 * n;
    } else if (UIDeviceHardware::isIphone6xPlus()) {
        suffix = 4;
    } else if (UIDeviceHardware::isIphone6x()) {
        suffix = n;
    } else if (UIDeviceHardware::isIphone3GS()) {
        suffix = 2;
        imageScale = 2.0;
    }
    if (scale)
        *scale = imageScale;
    std::string extension = pathExtension(name);
    // A name without an extension defaults to PNG: "button" on a scale-2 phone that matches no
    // listed model becomes "button_2x.png".
    if (extension.empty())
        extension = "png";
    return deletingPathExtension(name) + "_" + std::to_string(suffix) + "x." + extension;
}

Image imageWithName(const std::string& name) {
    double scale = 1;
    const std::string file = bundleFileNameForImage(name, &scale);
    // A missing or unreadable bundle file gives no image instead of failing.
    const auto data = foundation::readFile(foundation::Paths::bundleResource(file));
    if (!data)
        return {};
    return Image::decode(*data, scale);
}

Image loadImageWithName(const std::string& name) {
    return imageWithName(name);
}

// Nine-patch images -----------------------------------------------------------------------------

SizeList getNinePatchCapSizes(const Image& image) {
    // Caps come from the top row and left column of the marked image; content insets come from the
    // bottom row and right column.
    const auto [left, right] = markedRun(image, true, 0);
    const auto [top, bottom] = markedRun(image, false, 0);
    return {left, top, right, bottom};
}

SizeList getNinePatchContentSizes(const Image& image) {
    const auto [left, right] = markedRun(image, true, image.pixelHeight() - 1);
    const auto [top, bottom] = markedRun(image, false, image.pixelWidth() - 1);
    return {left, top, right, bottom};
}

Image imageByTrim1PixelBorder(const Image& image) {
    // Drops the outer pixel on every side; the rectangle is in pixels.
    return image.subImage({1, 1, image.pixelWidth() - 2, image.pixelHeight() - 2});
}

Image imageInRect(const Image& image, const Rect& rect) {
    if (!image)
        return {};
    Context context = newContext(rect.size);
    // Drawing at the negated origin into a context of the rectangle's size keeps only the part
    // inside the rectangle; areas past the image's edges stay transparent.
    context.drawImage(image, Point{-rect.x(), -rect.y()});
    return context.makeImage();
}

void drawWithPatternBitmap(Context& context, const Image& image, const Rect& rect) {
    const Size size = image.size();
    // An image of no size would never cover anything and divide by zero on the way; a rectangle of no
    // size (a frame smaller than its caps) has nothing to fill.
    if (!image || size.width <= 0 || size.height <= 0 || rect.width() <= 0 || rect.height() <= 0)
        return;
    // Whole copies from the rectangle's origin, the last row and column cut off at its edges: one
    // repeating pattern clipped to the rectangle, rather than one drawing per copy (a one-point middle
    // piece of a large frame would otherwise be drawn tens of thousands of times).
    context.drawTiledImage(image, rect);
}

NinePatchPieces cutNinePatchPieces(const Image& image, const SizeList& caps) {
    NinePatchPieces p;
    if (!image)
        return p;
    // Whole points only; a negative cap (a marked corner) counts as none.
    const double L = std::max(0, int(caps[0])), T = std::max(0, int(caps[1]));
    const double R = std::max(0, int(caps[2])), B = std::max(0, int(caps[3]));
    const Size size = image.size();
    const double W = size.width, H = size.height;
    p.left = L, p.top = T, p.right = R, p.bottom = B;
    p.images = {imageInRect(image, {0, 0, L, T}),
                imageInRect(image, {W - R, 0, R, T}),
                imageInRect(image, {0, H - B, L, B}),
                imageInRect(image, {W - R, H - B, R, B}),
                imageInRect(image, {L, 0, W - L - R, T}),
                imageInRect(image, {L, H - B, W - L - R, B}),
                imageInRect(image, {0, T, L, H - T - B}),
                imageInRect(image, {W - R, T, R, H - T - B}),
                imageInRect(image, {L, T, W - L - R, H - T - B})};
    return p;
}

NinePatchPieces cutNinePatchPieces(const Image& markedImage) {
    if (!markedImage)
        return {};
    // The caps are measured on the marked image but already exclude its border, so they apply to
    // the trimmed image directly.
    return cutNinePatchPieces(imageByTrim1PixelBorder(markedImage), getNinePatchCapSizes(markedImage));
}

void drawNinePatchPieces(Context& context, const NinePatchPieces& p, const Rect& rect) {
    const double L = p.left, T = p.top, R = p.right, B = p.bottom;
    // The target size is truncated to whole points, so the right and bottom corners land on
    // whole-point positions.
    const double rw = int(rect.width()), rh = int(rect.height());
    // The translation is undone at the end, leaving the caller's context as it was.
    context.saveState();
    context.translate(rect.x(), rect.y());
    context.drawImage(p.images[0], Point{0, 0});
    context.drawImage(p.images[1], Point{rw - R, 0});
    context.drawImage(p.images[2], Point{0, rh - B});
    context.drawImage(p.images[3], Point{rw - R, rh - B});
    // Edges and middle are tiled at their own size, not stretched. A target smaller than its caps
    // gives empty or negative areas, and drawWithPatternBitmap skips those.
    drawWithPatternBitmap(context, p.images[4], {L, 0, rw - L - R, T});
    drawWithPatternBitmap(context, p.images[5], {L, rh - B, rw - L - R, B});
    drawWithPatternBitmap(context, p.images[6], {0, T, L, rh - T - B});
    drawWithPatternBitmap(context, p.images[7], {rw - R, T, R, rh - T - B});
    drawWithPatternBitmap(context, p.images[8], {L, T, rw - L - R, rh - T - B});
    context.restoreState();
}

void drawWith9PatchBitmapCapSizesInRect(Context& context, const Image& image, const SizeList& caps,
                                        const Rect& rect) {
    if (!image)
        return;
    drawNinePatchPieces(context, cutNinePatchPieces(image, caps), rect);
}

void drawWith9PatchBitmapInRect(Context& context, const Image& image, const Rect& rect) {
    if (!image)
        return;
    drawWith9PatchBitmapCapSizesInRect(context, imageByTrim1PixelBorder(image), getNinePatchCapSizes(image),
                                       rect);
}

// The marked image is stretched to fill the whole new bitmap, which has no marker border.
Image createBitmapFrom9PatchBitmap(const Image& image, Size size) {
    Context context = newContext(size);
    drawWith9PatchBitmapInRect(context, image, bounds(size));
    return context.makeImage();
}

Image createBitmapFromBitmap(const Image& image, const SizeList& caps, Size size) {
    Context context = newContext(size);
    drawWith9PatchBitmapCapSizesInRect(context, image, caps, bounds(size));
    return context.makeImage();
}

// Transforms -------------------------------------------------------------------------------------

Image imageInRect2(const Image& image, const Rect& rect) {
    if (!image)
        return {};
    const double s = image.scale();
    const Rect displayed{rect.x() * s, rect.y() * s, rect.width() * s, rect.height() * s};
    // The rectangle is in displayed points. Multiplying by the scale and undoing the orientation
    // transform gives it in stored pixels, which subImage cuts without redrawing: at scale 2 with
    // no orientation, {0.5, 0, 1, 1} becomes pixels {1, 0, 2, 2}.
    const Rect stored = image.orientationTransform().inverted().applyToRect(displayed);
    // Whole pixels, without letting the float error of the turn add a pixel.
    auto snap = [](double v, bool up) {
        const double r = std::round(v);
        // Values within 1e-6 of an integer snap to it; otherwise the start rounds down and the end
        // rounds up, so a partial pixel is kept: 1.3 to 2.3 becomes 1 to 3.
        return std::abs(v - r) < 1e-6 ? r : (up ? std::ceil(v) : std::floor(v));
    };
    const double x0 = snap(stored.minX(), false), y0 = snap(stored.minY(), false);
    const double x1 = snap(stored.maxX(), true), y1 = snap(stored.maxY(), true);
    return image.subImage({int(x0), int(y0), int(x1 - x0), int(y1 - y0)});
}

Image imageByScalingToSize(const Image& image, Size size) {
    if (!image)
        return {};
    Context context = newContext(size);
    context.drawImage(image, bounds(size));
    return context.makeImage();
}

Image imageByScalingProportionallyToSize(const Image& image, Size size) {
    return scaledProportionally(image, size, false);
}

Image imageByScalingProportionallyToMinimumSize(const Image& image, Size size) {
    return scaledProportionally(image, size, true);
}

Image imageRotatedByDegrees(const Image& image, double degrees) {
    if (!image)
        return {};
    const double a = degrees * std::numbers::pi / 180;
    const Size size = image.size();
    // The canvas is the bounding box of the turned image: a 40×20 image turned 90° gives about
    // 20×40, so no corner is cut off.
    const Size box = graphics::AffineTransform::rotation(a).applyToRect(bounds(size)).size;
    Context context = newContext(box);
    // Drawing around a rounded centre keeps the image on whole points.
    context.translate(std::round(box.width / 2), std::round(box.height / 2));
    context.rotate(a);
    context.drawImage(
        image, Rect{-std::round(size.width / 2), -std::round(size.height / 2), size.width, size.height});
    return context.makeImage();
}

Image imageRotatedByRadians(const Image& image, double radians) {
    return imageRotatedByDegrees(image, radians * 180 / std::numbers::pi);
}

Image imageByVFlipping(const Image& image) {
    return redraw(image, [](Context& c, Size s) {
        // Scaling by −1 mirrors across the top edge, and the translation moves the result back
        // into view.
        c.translate(0, s.height);
        c.scaleBy(1, -1);
    });
}

Image imageByHFlipping(const Image& image) {
    return redraw(image, [](Context& c, Size s) {
        c.translate(s.width, 0);
        c.scaleBy(-1, 1);
    });
}

Image imageByApplyingAlpha(const Image& image, double alpha) {
    return redraw(image, [alpha](Context& c, Size) {
        // The global alpha scales the opacity of what is drawn; 0.5 halves it.
        c.setBlendMode(graphics::BlendMode::Multiply);
        c.setAlpha(alpha);
    });
}

Image imageByLosslessStretchH(const Image& image, int newWidth) {
    if (!image)
        return {};
    const Size size = image.size();
    const double w = size.width, h = int(size.height);
    Context context = newContext({double(newWidth), h});
    if (!context.isValid())
        return {};
    // The image is cut into equal thirds. The outer thirds keep their width and the middle is
    // stretched to fill the rest: 30 points wide to 100 keeps 10 at each end and stretches the
    // middle 10 to 80.
    const Image left = imageInRect(image, {0, 0, w / 3, size.height});
    const Image middle = imageInRect(image, {w / 3, 0, w / 3, size.height});
    const Image right = imageInRect(image, {2 * w / 3, 0, w / 3, size.height});
    const double lw = left.size().width;
    context.drawImage(left, Point{0, 0});
    context.drawImage(middle, Rect{lw, 0, newWidth - 2 * lw, size.height});
    context.drawImage(right, Point{newWidth - right.size().width, 0});
    return context.makeImage();
}

Image imageByTileStretchVFromYTileHeight(const Image& image, int newHeight, int y, int tileHeight) {
    // The tile is the tileHeight rows starting one point below y, and the rows from y down are
    // moved below the repeats.
    return tileStretchV(image, newHeight, y, y + 1, tileHeight);
}

Image imageByTileStretchVFromYPatternFromPatternHeight(const Image& image, int newHeight, int y,
                                                       int patternTop, int patternHeight) {
    return tileStretchV(image, newHeight, y, patternTop, patternHeight);
}

Color pixelColorAtPoint(const Image& image, Point point) {
    const double s = image.scale();
    // Points are converted to pixels with floor, so at scale 2 the point (1.6, 0.2) reads pixel
    // (3, 0).
    const double x = std::floor(point.x * s), y = std::floor(point.y * s);
    // Outside the pixels there is nothing to read: the colour there is clear.
    if (!image || !(x >= 0 && y >= 0 && x < image.pixelWidth() && y < image.pixelHeight()))
        return Color::clear();
    // The image is converted to ARGB first, so the pixel layout is known whatever the source
    // format.
    return Color::fromPremultipliedARGB(image.toARGB().pixel(int(x), int(y)));
}

Image createImage(Size size, const Color& color) {
    Context context = newContext(size);
    // The bitmap is cleared first so a translucent colour blends over nothing, and the result
    // keeps the colour's own alpha.
    context.clearRect(bounds(size));
    context.setFillColor(color);
    context.fillRect(bounds(size));
    return context.makeImage();
}

Image createSeparatorWithSize(Size size, const Color& color1, const Color& color2) {
    Context context = newContext(size);
    context.setFillColor(color1);
    // The top half gets the first colour and the bottom half the second.
    context.fillRect({0, 0, size.width, size.height / 2});
    context.setFillColor(color2);
    context.fillRect({0, size.height / 2, size.width, size.height / 2});
    return context.makeImage();
}

Image convertImageToGrayScale(const Image& image) {
    if (!image)
        return {};
    const Size size = image.size();
    // Made at the image's own scale, not the screen's, so the result has the same pixel size as
    // the source.
    Context context = Context::bitmap(size, image.scale());
    context.setFillColor(Color::white());
    context.fillRect(bounds(size));
    // White under Luminosity keeps only the image's brightness. DestinationIn then keeps that only
    // where the image is opaque, so transparent parts stay transparent.
    context.setBlendMode(graphics::BlendMode::Luminosity);
    context.drawImage(image, bounds(size));
    context.setBlendMode(graphics::BlendMode::DestinationIn);
    context.drawImage(image, bounds(size));
    return context.makeImage();
}

Image createMaskFromImage(const Image& image) {
    if (!image)
        return {};
    const double w = image.pixelWidth(), h = image.pixelHeight();
    // A one-channel alpha bitmap sized in pixels at scale 1.
    Context context = Context::bitmap({w, h}, 1, graphics::PixelFormat::A8);
    // Scale 1 and upright orientation map stored pixels one to one into the mask; the original
    // scale and orientation are put back on the result.
    const Image stored = image.withScale(1).withOrientation(graphics::ImageOrientation::Up);
    context.drawImage(stored, Rect{0, 0, w, h});
    return context.makeImage().withScale(image.scale()).withOrientation(image.orientation());
}

} // namespace CS_Extensions

void fillLinearGradient(Context& context, const Rect& rect, const Color& color1, const Color& color2,
                        bool horizontal) {
    context.saveState();
    // The clip keeps the gradient, which would otherwise extend past its end points, inside the
    // rectangle; restoreState removes the clip again.
    context.clipToRect(rect);
    const Point start = horizontal ? Point{rect.minX(), rect.midY()} : Point{rect.midX(), rect.minY()};
    const Point end = horizontal ? Point{rect.maxX(), rect.midY()} : Point{rect.midX(), rect.maxY()};
    context.drawLinearGradient({{0, color1}, {1, color2}}, start, end);
    context.restoreState();
}
