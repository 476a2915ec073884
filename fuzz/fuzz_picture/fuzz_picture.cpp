// PNG and JPEG files from outside (--camera-file, photos the user picks, the album). Each input is read
// as it is and scaled down under tight limits; a picture read must be whole and premultiplied, and a
// refused one must say why and hold nothing.
#include <cstdlib>

#include "platform/graphics/PictureDecoder.h"

namespace {

void check(const std::uint8_t* data, std::size_t size, const graphics::DecodeLimits& limits) {
    graphics::DecodedPicture picture;
    std::string error;
    if (!graphics::decodePicture({data, size}, limits, picture, error)) {
        if (error.empty() || !picture.pixels.empty())
            std::abort();
        return;
    }
    if (picture.width < 1 || picture.height < 1 || picture.width > limits.maxSide ||
        picture.height > limits.maxSide || std::int64_t(picture.width) * picture.height > limits.maxPixels ||
        picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height))
        std::abort();
    for (std::uint32_t p : picture.pixels) {
        const std::uint32_t a = p >> 24;
        if (((p >> 16) & 0xff) > a || ((p >> 8) & 0xff) > a || (p & 0xff) > a)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check(data, size, {});
    check(data, size, {3, 2, 64, 16});
    return 0;
}
