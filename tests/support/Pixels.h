#pragma once
// Small helpers for pixel tests: build tiny images from colour codes and read pixels back as colours.

#include "platform/graphics/Color.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <cairo.h>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport {

constexpr uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kWhite = 0xffffffff,
                   kBlack = 0xff000000, kClear = 0;

// An image from rows of premultiplied ARGB values.
inline graphics::Image imageFromPixels(const std::vector<std::vector<uint32_t>>& rows, double scale = 1) {
    const int h = int(rows.size()), w = h ? int(rows[0].size()) : 0;
    graphics::Image image = graphics::Image::create(w, h, scale);
    cairo_surface_t* s = image.surface();
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y)
        std::memcpy(data + size_t(y) * image.stride(), rows[size_t(y)].data(), size_t(w) * 4);
    cairo_surface_mark_dirty(s);
    return image;
}

// A w x h image of one colour.
inline graphics::Image solidImage(int w, int h, uint32_t argb, double scale = 1) {
    return imageFromPixels(
        std::vector<std::vector<uint32_t>>(size_t(h), std::vector<uint32_t>(size_t(w), argb)), scale);
}

// Reads an image's pixels as Image::pixel does (0 outside the image), straight from its rows: a
// comparison that visits every pixel of a window, some of them many times, would otherwise ask the
// image for each. The image must outlive the reader and stay unchanged while it is read.
class PixelReader {
public:
    explicit PixelReader(const graphics::Image& image)
        : width(image.pixelWidth()), height(image.pixelHeight()), mData(image.data()),
          mStride(image.stride()), mAlphaOnly(image.format() == graphics::PixelFormat::A8) {
        if (image.surface())
            cairo_surface_flush(image.surface());
    }
    uint32_t at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        const uint8_t* row = mData + std::size_t(y) * std::size_t(mStride);
        if (mAlphaOnly)
            return uint32_t(row[x]) << 24;
        uint32_t value;
        std::memcpy(&value, row + std::size_t(x) * 4, 4);
        return value;
    }
    // Whether this image's pixels x0 to before x1 of row y (all inside both images) are byte for byte
    // those of the other's: a comparison skips such runs, most of a window that two drawings agree on.
    bool sameRun(const PixelReader& other, int y, int x0, int x1) const {
        if (x1 <= x0)
            return true;
        if (mAlphaOnly != other.mAlphaOnly)
            return false;
        const std::size_t size = mAlphaOnly ? 1 : 4;
        return std::memcmp(mData + std::size_t(y) * std::size_t(mStride) + std::size_t(x0) * size,
                           other.mData + std::size_t(y) * std::size_t(other.mStride) + std::size_t(x0) * size,
                           std::size_t(x1 - x0) * size) == 0;
    }

    const int width, height;

private:
    const uint8_t* mData;
    int mStride;
    bool mAlphaOnly;
};

inline std::vector<std::vector<uint32_t>> pixelsOf(const graphics::Image& image) {
    const PixelReader pixels(image);
    std::vector<std::vector<uint32_t>> rows(size_t(pixels.height),
                                            std::vector<uint32_t>(size_t(pixels.width)));
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            rows[size_t(y)][size_t(x)] = pixels.at(x, y);
    return rows;
}

// Whether two premultiplied pixels agree within a tolerance per channel.
inline bool near(uint32_t a, uint32_t b, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = int((a >> shift) & 0xff) - int((b >> shift) & 0xff);
        if (d > tolerance || d < -tolerance)
            return false;
    }
    return true;
}

// The largest channel difference between two images of one size, where each pixel may be matched by
// any pixel of the other image within `radius` pixels (both ways): drawings that agree up to a shift
// of a pixel compare as equal, a missing or extra stroke does not. -1 when the sizes differ.
inline int neighbourhoodDifference(const graphics::Image& a, const graphics::Image& b, int radius = 0) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return -1;
    auto channelDifference = [](uint32_t p, uint32_t q) {
        int worst = 0;
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
        return worst;
    };
    const PixelReader first(a), second(b);
    const int w = first.width, h = first.height;
    int worst = 0;
    for (const auto& [from, to] : {std::pair{&first, &second}, std::pair{&second, &first}})
        for (int y = 0; y < h; ++y) {
            if (from->sameRun(*to, y, 0, w))
                continue;
            for (int x = 0; x < w; ++x) {
                const uint32_t p = from->at(x, y);
                // Most pixels agree with the one in their own place.
                if (p == to->at(x, y))
                    continue;
                int best = 255;
                for (int dy = -radius; dy <= radius && best > 0; ++dy)
                    for (int dx = -radius; dx <= radius && best > 0; ++dx)
                        if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                            best = std::min(best, channelDifference(p, to->at(x + dx, y + dy)));
                worst = std::max(worst, best);
            }
        }
    return worst;
}

// The largest channel difference between the averages of two images over blocks of block x block
// pixels: a line drawn half a pixel aside changes a block little, a missing or extra one a lot.
// -1 when the sizes differ.
inline int blockDifference(const graphics::Image& a, const graphics::Image& b, int block) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight())
        return -1;
    const PixelReader first(a), second(b);
    int worst = 0;
    for (int by = 0; by + block <= first.height; by += block)
        for (int bx = 0; bx + block <= first.width; bx += block)
            for (int shift = 0; shift < 32; shift += 8) {
                int sa = 0, sb = 0;
                for (int y = by; y < by + block; ++y)
                    for (int x = bx; x < bx + block; ++x) {
                        sa += int((first.at(x, y) >> shift) & 0xff);
                        sb += int((second.at(x, y) >> shift) & 0xff);
                    }
                worst = std::max(worst, std::abs(sa - sb) / (block * block));
            }
    return worst;
}

inline std::string hex(uint32_t v) {
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, "%08x", v);
    return buffer;
}

} // namespace testsupport
