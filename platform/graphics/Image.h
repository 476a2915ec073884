#pragma once
// Images: shared, immutable pixels (premultiplied ARGB, or alpha only) with a scale and an orientation.
// An image's size in points is its pixel size divided by its scale, with width and height exchanged
// when the orientation turns it a quarter.

#include "platform/graphics/Geometry.h"
#include "platform/graphics/PictureDecoder.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace graphics {

// How the stored pixels are turned for display: Left turns them a quarter counter-clockwise, Right a
// quarter clockwise; the mirrored forms mirror left to right after turning.
enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };

enum class PixelFormat { ARGB32, A8 };

// A rectangle on whole pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class Image {
public:
    Image() = default;

    // New transparent pixels; sizes that are not positive or too large give no image.
    static Image create(int pixelWidth, int pixelHeight, double scale = 1,
                        PixelFormat format = PixelFormat::ARGB32);
    // Takes its own reference to an ARGB32 or A8 Cairo image surface; the caller must not draw into it
    // afterwards, as images are shared.
    static Image fromSurface(cairo_surface_t* surface, double scale = 1,
                             ImageOrientation orientation = ImageOrientation::Up);
    // PNG or JPEG, told apart by their signatures; anything unreadable gives no image, with the reason
    // in error when one is asked for. A picture larger than the limits allow comes back scaled down
    // (see PictureDecoder.h), its scale unchanged.
    static Image decode(std::span<const uint8_t> bytes, double scale = 1, std::string* error = nullptr);
    static Image decode(std::span<const uint8_t> bytes, const DecodeLimits& limits, double scale = 1,
                        std::string* error = nullptr);
    static Image fromFile(const std::string& path, double scale = 1);

    // Encoded forms; empty when there is no image. Quality runs from 0 to 1.
    std::vector<uint8_t> pngData() const;
    std::vector<uint8_t> jpegData(double quality) const;
    bool writePNG(const std::string& path) const;

    bool isNull() const { return !mSurface; }
    explicit operator bool() const { return !isNull(); }

    int pixelWidth() const;
    int pixelHeight() const;
    double scale() const { return mScale; }
    ImageOrientation orientation() const { return mOrientation; }
    PixelFormat format() const;
    // The displayed size in points (zero for no image).
    Size size() const;

    // The same pixels under another scale or orientation.
    Image withScale(double scale) const;
    Image withOrientation(ImageOrientation orientation) const;

    // A copy of the stored pixels in the rectangle (clipped to the bitmap), with this scale and
    // orientation; an empty overlap gives no image.
    Image subImage(PixelRect rect) const;
    // The same pixels as ARGB32 (alpha-only pixels become black of that alpha).
    Image toARGB() const;

    // The stored pixel, premultiplied 0xAARRGGBB (alpha-only pixels give 0xAA000000); a pixel outside
    // the bitmap is transparent.
    uint32_t pixel(int x, int y) const;

    // Maps stored pixel coordinates to displayed pixel coordinates (divide by the scale for points).
    AffineTransform orientationTransform() const;

    cairo_surface_t* surface() const { return mSurface.get(); }
    const uint8_t* data() const;
    int stride() const;
    bool sameStorage(const Image& other) const { return mSurface == other.mSurface; }

private:
    std::shared_ptr<cairo_surface_t> mSurface;
    double mScale = 1;
    ImageOrientation mOrientation = ImageOrientation::Up;
};

} // namespace graphics
