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
constexpr int64_t kMaxPixels = 1 << 27;

bool acceptableSize(int w, int h) {
    return w > 0 && h > 0 && w <= kMaxDimension && h <= kMaxDimension && int64_t(w) * h <= kMaxPixels;
}

std::shared_ptr<cairo_surface_t> adopt(cairo_surface_t* surface) {
    if (!surface)
        return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return {surface, cairo_surface_destroy};
}

// TurboJPEG's byte order that matches Cairo's native-endian 0xAARRGGBB words.
constexpr int kNativePixelFormat = std::endian::native == std::endian::little ? TJPF_BGRA : TJPF_ARGB;
constexpr int kNativePixelFormatNoAlpha = std::endian::native == std::endian::little ? TJPF_BGRX : TJPF_XRGB;

struct ByteReader {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<ByteReader*>(closure);
    if (reader->bytes.size() - reader->offset < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::shared_ptr<cairo_surface_t> decodePNG(std::span<const uint8_t> bytes) {
    // Check the header's dimensions before libpng allocates anything.
    if (bytes.size() < 24)
        return nullptr;
    auto be32 = [&](size_t at) {
        return int64_t(bytes[at]) << 24 | int64_t(bytes[at + 1]) << 16 | int64_t(bytes[at + 2]) << 8 |
               bytes[at + 3];
    };
    const int64_t w = be32(16), h = be32(20);
    if (w > kMaxDimension || h > kMaxDimension || !acceptableSize(int(w), int(h)))
        return nullptr;
    ByteReader reader{bytes};
    auto surface = adopt(cairo_image_surface_create_from_png_stream(readBytes, &reader));
    if (!surface)
        return nullptr;
    // Opaque files come back as RGB24, whose unused byte is undefined; keep one format.
    if (cairo_image_surface_get_format(surface.get()) != CAIRO_FORMAT_ARGB32) {
        auto argb = adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h)));
        if (!argb)
            return nullptr;
        cairo_t* cr = cairo_create(argb.get());
        cairo_set_source_surface(cr, surface.get(), 0, 0);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(argb.get());
        return argb;
    }
    return surface;
}

std::shared_ptr<cairo_surface_t> decodeJPEG(std::span<const uint8_t> bytes) {
    tjhandle handle = tjInitDecompress();
    if (!handle)
        return nullptr;
    std::shared_ptr<cairo_surface_t> result;
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h,
                            &subsampling, &colorspace) == 0 &&
        acceptableSize(w, h)) {
        auto surface = adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
        if (surface) {
            cairo_surface_flush(surface.get());
            unsigned char* data = cairo_image_surface_get_data(surface.get());
            const int stride = cairo_image_surface_get_stride(surface.get());
            if (tjDecompress2(handle, bytes.data(), static_cast<unsigned long>(bytes.size()), data, w, stride,
                              h, kNativePixelFormat, TJFLAG_ACCURATEDCT) == 0) {
                cairo_surface_mark_dirty(surface.get());
                result = surface;
            }
        }
    }
    tjDestroy(handle);
    return result;
}

} // namespace

Image Image::create(int pixelWidth, int pixelHeight, double scale, PixelFormat format) {
    if (!acceptableSize(pixelWidth, pixelHeight) || !(scale > 0))
        return {};
    Image image;
    image.mSurface = adopt(cairo_image_surface_create(
        format == PixelFormat::A8 ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight));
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
    image.mSurface = adopt(cairo_surface_reference(surface));
    image.mScale = scale;
    image.mOrientation = orientation;
    return image;
}

Image Image::decode(std::span<const uint8_t> bytes, double scale) {
    static constexpr uint8_t kPNG[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    static constexpr uint8_t kJPEG[] = {0xff, 0xd8, 0xff};
    if (!(scale > 0))
        return {};
    Image image;
    if (bytes.size() >= sizeof kPNG && std::equal(std::begin(kPNG), std::end(kPNG), bytes.begin()))
        image.mSurface = decodePNG(bytes);
    else if (bytes.size() >= sizeof kJPEG && std::equal(std::begin(kJPEG), std::end(kJPEG), bytes.begin()))
        image.mSurface = decodeJPEG(bytes);
    if (image.mSurface)
        image.mScale = scale;
    return image;
}

Image Image::fromFile(const std::string& path, double scale) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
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
    const Image argb = toARGB();
    tjhandle handle = tjInitCompress();
    if (!handle)
        return {};
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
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
    const int x1 = int(std::min<int64_t>(int64_t(rect.x) + rect.width, pixelWidth()));
    const int y1 = int(std::min<int64_t>(int64_t(rect.y) + rect.height, pixelHeight()));
    if (!mSurface || x1 <= x0 || y1 <= y0)
        return {};
    Image result = create(x1 - x0, y1 - y0, mScale, format());
    if (!result)
        return {};
    result.mOrientation = mOrientation;
    const int bytesPerPixel = format() == PixelFormat::A8 ? 1 : 4;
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
    return {};
}

const uint8_t* Image::data() const {
    return mSurface ? cairo_image_surface_get_data(mSurface.get()) : nullptr;
}
int Image::stride() const {
    return mSurface ? cairo_image_surface_get_stride(mSurface.get()) : 0;
}

} // namespace graphics
