/*
 * Implements Image over reference-counted Cairo image surfaces held by a shared_ptr whose deleter
 * destroys the surface. Copies share pixels while each copy carries its own scale and orientation.
 * Surfaces enter through create, fromSurface and decode, which all pass them through adopt, so an
 * error-state surface never reaches an Image. Encoding goes through Cairo's PNG stream writer or
 * TurboJPEG. Code that reads raw bytes flushes the surface first, and code that writes them marks
 * it dirty afterwards.
 */
#include "platform/graphics/Image.h"

#include <algorithm>
#include <bit>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <turbojpeg.h>

namespace graphics {

namespace {

// Cairo refuses larger surfaces; a hostile file must not make us try.
constexpr int kMaxDimension = 32767;
// 1 << 27 is 134,217,728 pixels. This area cap is tighter than the per-side cap, since 32767 ×
// 32767 exceeds it.
constexpr int64_t kMaxPixels = 1 << 27;

bool acceptableSize(int w, int h) {
    // The area is computed in 64 bits, so 32767 × 32767 does not overflow int.
    return w > 0 && h > 0 && w <= kMaxDimension && h <= kMaxDimension && int64_t(w) * h <= kMaxPixels;
}

// Takes over one surface reference. Cairo reports failure through an error-state surface object
// rather than null, so such a surface is destroyed and no image results.
std::shared_ptr<cairo_surface_t> adopt(cairo_surface_t* surface) {
    if (!surface)
        return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return {surface, cairo_surface_destroy};
}

// TurboJPEG's byte order that matches Cairo's native-endian 0xAARRGGBB words, alpha left out.
constexpr int kNativePixelFormatNoAlpha = std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    // The closure is the caller's output vector; appending never reports failure to Cairo.
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// The decoded pixels become the surface's own memory, released with it.
std::shared_ptr<cairo_surface_t> surfaceOf(DecodedPicture&& picture) {
    // The vector lives on the heap so its buffer outlives this function; the user-data destroy
    // callback frees it together with the surface.
    auto* pixels = new std::vector<uint32_t>(std::move(picture.pixels));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels->data()), CAIRO_FORMAT_ARGB32, picture.width, picture.height,
        picture.width * 4);
    // Only the key's address matters to Cairo, and a static gives one stable address.
    static const cairo_user_data_key_t key{};
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_set_user_data(surface, &key, pixels, [](void* p) {
            delete static_cast<std::vector<uint32_t>*>(p);
        }) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        // Either the surface failed or the user data was never attached, so the vector has no
        // owner and is freed here.
        delete pixels;
        return nullptr;
    }
    return adopt(surface);
}

} // namespace

Image Image::create(int pixelWidth, int pixelHeight, double scale, PixelFormat format) {
    // Writing !(scale > 0) also rejects NaN.
    if (!acceptableSize(pixelWidth, pixelHeight) || !(scale > 0))
        return {};
    Image image;
    image.mSurface = adopt(cairo_image_surface_create(
        format == PixelFormat::A8 ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight));
    // If Cairo fails, the null image keeps the default scale of 1.
    image.mScale = image.mSurface ? scale : 1;
    return image;
}

Image Image::fromSurface(cairo_surface_t* surface, double scale, ImageOrientation orientation) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE || !(scale > 0))
        return {};
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_A8)
        return {};
    Image image;
    // An extra reference is taken, so the caller still owns and releases its own.
    image.mSurface = adopt(cairo_surface_reference(surface));
    image.mScale = scale;
    image.mOrientation = orientation;
    return image;
}

Image Image::decode(std::span<const uint8_t> bytes, double scale, std::string* error) {
    return decode(bytes, DecodeLimits{}, scale, error);
}

Image Image::decode(std::span<const uint8_t> bytes, const DecodeLimits& limits, double scale,
                    std::string* error) {
    std::string why;
    DecodedPicture picture;
    Image image;
    // Scale is checked first, so bytes are never decoded for an image that would be refused.
    if (!(scale > 0))
        why = "the scale is not positive";
    else if (decodePicture(bytes, limits, picture, why) && !(image.mSurface = surfaceOf(std::move(picture))))
        why = "there is not enough memory for the picture";
    // The error string is written only when no image results.
    if (image.mSurface)
        image.mScale = scale;
    else if (error)
        *error = why;
    return image;
}

Image Image::fromFile(const std::string& path, double scale) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    // The whole file is read into memory before decoding. An unopenable file gives no image, with
    // no reason reported.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes, scale);
}

std::vector<uint8_t> Image::pngData() const {
    std::vector<uint8_t> out;
    if (mSurface &&
        cairo_surface_write_to_png_stream(mSurface.get(), appendBytes, &out) != CAIRO_STATUS_SUCCESS)
        out.clear();
    return out;
}

std::vector<uint8_t> Image::jpegData(double quality) const {
    if (!mSurface)
        return {};
    // JPEG input must be four-byte pixels, so alpha-only images are converted first.
    const Image argb = toARGB();
    tjhandle handle = tjInitCompress();
    if (!handle)
        return {};
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    // For example, 0.85 gives 85, 0 is raised to 1 and 1.5 is lowered to 100.
    const int q = std::clamp(int(std::lround(quality * 100)), 1, 100);
    std::vector<uint8_t> out;
    // JPEG has no alpha: the premultiplied colours are what a transparent pixel shows over black.
    if (tjCompress2(handle, argb.data(), argb.pixelWidth(), argb.stride(), argb.pixelHeight(),
                    kNativePixelFormatNoAlpha, &jpeg, &jpegSize, TJSAMP_420, q, TJFLAG_ACCURATEDCT) == 0)
        out.assign(jpeg, jpeg + jpegSize);
    tjFree(jpeg);
    tjDestroy(handle);
    return out;
}

bool Image::writePNG(const std::string& path) const {
    const std::vector<uint8_t> bytes = pngData();
    if (bytes.empty())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // True only when encoding produced bytes and the stream survived writing and flushing.
    return bool(out.flush());
}

int Image::pixelWidth() const {
    return mSurface ? cairo_image_surface_get_width(mSurface.get()) : 0;
}
int Image::pixelHeight() const {
    return mSurface ? cairo_image_surface_get_height(mSurface.get()) : 0;
}

PixelFormat Image::format() const {
    return mSurface && cairo_image_surface_get_format(mSurface.get()) == CAIRO_FORMAT_A8
               ? PixelFormat::A8
               : PixelFormat::ARGB32;
}

Size Image::size() const {
    // For example, 200×100 pixels at scale 2 with orientation Left gives 50×100 points. A null
    // image gives 0×0.
    const double w = pixelWidth() / mScale, h = pixelHeight() / mScale;
    switch (mOrientation) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored:
        return {h, w};
    default:
        return {w, h};
    }
}

Image Image::withScale(double scale) const {
    Image copy = *this;
    // A non-positive scale is ignored; the copy shares the surface either way.
    if (scale > 0)
        copy.mScale = scale;
    return copy;
}

Image Image::withOrientation(ImageOrientation orientation) const {
    Image copy = *this;
    copy.mOrientation = orientation;
    return copy;
}

Image Image::subImage(PixelRect rect) const {
    const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    // The sum is taken in 64 bits so that a rect near INT_MAX cannot overflow. For example, (-5,
    // -5, 20, 20) on a 10×10 image copies the whole 10×10.
    const int x1 = int(std::min<int64_t>(int64_t(rect.x) + rect.width, pixelWidth()));
    const int y1 = int(std::min<int64_t>(int64_t(rect.y) + rect.height, pixelHeight()));
    // A null image has width 0, so x1 <= x0 and this returns before touching memory.
    if (!mSurface || x1 <= x0 || y1 <= y0)
        return {};
    Image result = create(x1 - x0, y1 - y0, mScale, format());
    if (!result)
        return {};
    result.mOrientation = mOrientation;
    const int bytesPerPixel = format() == PixelFormat::A8 ? 1 : 4;
    // Flushing the source makes pending Cairo drawing visible in its bytes. Marking the result
    // dirty afterwards tells Cairo its bytes were changed directly.
    cairo_surface_flush(mSurface.get());
    cairo_surface_flush(result.mSurface.get());
    unsigned char* dst = cairo_image_surface_get_data(result.mSurface.get());
    for (int y = y0; y < y1; ++y)
        std::memcpy(dst + size_t(y - y0) * result.stride(),
                    data() + size_t(y) * stride() + size_t(x0) * bytesPerPixel,
                    size_t(x1 - x0) * bytesPerPixel);
    cairo_surface_mark_dirty(result.mSurface.get());
    return result;
}

Image Image::toARGB() const {
    if (!mSurface || format() == PixelFormat::ARGB32)
        return *this;
    Image result = create(pixelWidth(), pixelHeight(), mScale);
    if (!result)
        return {};
    result.mOrientation = mOrientation;
    cairo_t* cr = cairo_create(result.mSurface.get());
    cairo_set_source_rgb(cr, 0, 0, 0);
    // A black source masked by the A8 alpha gives premultiplied black of that alpha, as the header
    // promises.
    cairo_mask_surface(cr, mSurface.get(), 0, 0);
    cairo_destroy(cr);
    cairo_surface_flush(result.mSurface.get());
    return result;
}

uint32_t Image::pixel(int x, int y) const {
    if (!mSurface || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return 0;
    cairo_surface_flush(mSurface.get());
    const uint8_t* row = data() + size_t(y) * stride();
    if (format() == PixelFormat::A8)
        return uint32_t(row[x]) << 24;
    uint32_t value;
    std::memcpy(&value, row + size_t(x) * 4, 4);
    return value;
}

AffineTransform Image::orientationTransform() const {
    // Works in stored pixels. For example, Left on a 4×3 bitmap sends the stored corner (4, 0) to
    // (0, 0), per (x, y) -> (y, w - x).
    const double w = pixelWidth(), h = pixelHeight();
    switch (mOrientation) {
    case ImageOrientation::Up:
        return {};
    case ImageOrientation::UpMirrored:
        return {-1, 0, 0, 1, w, 0};
    case ImageOrientation::Down:
        return {-1, 0, 0, -1, w, h};
    case ImageOrientation::DownMirrored:
        return {1, 0, 0, -1, 0, h};
    case ImageOrientation::Left: // (x, y) -> (y, w - x)
        return {0, -1, 1, 0, 0, w};
    case ImageOrientation::LeftMirrored: // (x, y) -> (h - y, w - x)
        return {0, -1, -1, 0, h, w};
    case ImageOrientation::Right: // (x, y) -> (h - y, x)
        return {0, 1, -1, 0, h, 0};
    case ImageOrientation::RightMirrored: // (x, y) -> (y, x)
        return {0, 1, 1, 0, 0, 0};
    }
    // Reached only by a value outside the enumerators, which is treated as Up.
    return {};
}

const uint8_t* Image::data() const {
    return mSurface ? cairo_image_surface_get_data(mSurface.get()) : nullptr;
}
int Image::stride() const {
    return mSurface ? cairo_image_surface_get_stride(mSurface.get()) : 0;
}

} // namespace graphics
