#pragma once
// Reading PNG and JPEG pictures that come from outside (a camera file, a photo the user picks, the
// album) within a memory bound. The size a header claims is checked before anything is allocated;
// a large picture is scaled down while it is read, a few rows at a time, so that a small file that
// unpacks into a huge picture never needs the huge picture's memory; a damaged, cut-short or
// oversized file is refused with a reason that can be shown to the user.
//
// This reader knows nothing of Cairo: it hands back plain pixels, which Image wraps.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace graphics {

// The largest picture a header may claim: each side, and all its pixels (about 23000 x 23000). Even
// scaled down, every pixel of the file is read once, so this bounds the work too.
inline constexpr int kMaxPictureSide = 65535;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t(1) << 29;
// The most pixels a decoded picture keeps by default (128 MB), and its longest side (Cairo's limit): a
// larger one is scaled down.
inline constexpr std::int64_t kMaxDecodedPixels = std::int64_t(1) << 25;
inline constexpr int kMaxDecodedSide = 32767;

struct DecodeLimits {
    // When both are set, a larger picture is scaled down, keeping its shape, as far as it still
    // covers this many pixels each way (a picture that fills a view of that size loses nothing).
    int coverWidth = 0;
    int coverHeight = 0;
    // The most pixels given back, and the longest side: a picture larger than that after covering is
    // scaled down further.
    std::int64_t maxPixels = kMaxDecodedPixels;
    int maxSide = kMaxDecodedSide;
};

struct DecodedPicture {
    int width = 0;
    int height = 0;
    // The size the file's header gives, before any scaling.
    int sourceWidth = 0;
    int sourceHeight = 0;
    // Premultiplied 0xAARRGGBB words in native byte order, row after row without padding (Cairo's
    // ARGB32 layout).
    std::vector<std::uint32_t> pixels;
};

// Decodes a PNG or a JPEG file, told apart by its signature. False with the reason in error ("not a
// PNG or JPEG picture", "the picture is damaged or cut short (...)", "the picture is too large
// (40000 x 40000 pixels)") when it cannot be read; out is then empty.
bool decodePicture(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, DecodedPicture& out,
                   std::string& error);

// Whether the bytes begin as a PNG or a JPEG file does (nothing more is checked).
bool looksLikePicture(std::span<const std::uint8_t> bytes);

// The whole factor by which a picture of this size is scaled down under the limits (1: kept as it is).
int reductionFactor(std::int64_t width, std::int64_t height, const DecodeLimits& limits);

} // namespace graphics
