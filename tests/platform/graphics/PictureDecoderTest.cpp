// Reading PNG and JPEG files from outside: every colour type, scaling down while reading, the reason a
// damaged or oversized file is refused, and the memory a huge picture takes.
#include "platform/graphics/PictureDecoder.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "tests/support/PictureFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <turbojpeg.h>

using namespace graphics;
using testsupport::flatPng;
using testsupport::pngFile;

namespace {

// Pixels are stored row after row, so the index is y times the width plus x; it is computed in
// size_t rather than int.
std::uint32_t at(const DecodedPicture& p, int x, int y) {
    return p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)];
}

// Fills a bitmap of the given size with the RGB part of argb (the top byte is ignored) and
// compresses it with TurboJPEG at quality 90 with 4:2:0 chroma subsampling; flags such as
// TJFLAG_PROGRESSIVE are passed through.
std::vector<std::uint8_t> jpegOf(int width, int height, std::uint32_t argb, int flags = 0) {
    auto context = Context::bitmap({double(width), double(height)}, 1);
    context.setFillColor(Color::rgb255(int(argb >> 16 & 0xff), int(argb >> 8 & 0xff), int(argb & 0xff)));
    context.fillRect({0, 0, double(width), double(height)});
    const Image image = context.makeImage();
    tjhandle handle = tjInitCompress();
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // The image's memory is handed over as BGRX rows with the image's own stride, so any row
    // padding is skipped.
    tjCompress2(handle, image.data(), width, image.stride(), height, TJPF_BGRX, &bytes, &size, TJSAMP_420, 90,
                flags);
    // TurboJPEG allocates the output buffer, so it is copied into the vector before tjFree
    // releases it.
    std::vector<std::uint8_t> out(bytes, bytes + size);
    tjFree(bytes);
    tjDestroy(handle);
    return out;
}

// The most memory the process has held, in KB.
long peakKilobytes() {
    // VmHWM in /proc/self/status is the process's peak resident size, given in kB.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    // Returns -1 when no VmHWM line is found, for example where /proc is absent.
    return -1;
}

} // namespace

TEST(PictureDecoder, ReadsEveryColourTypeOfPngWithItsTransparency) {
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 0, 255}};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::uint32_t left, right; // pixels (0, 0) and (1, 0), premultiplied ARGB
    };
    // Builds a pixel function whose samples are a in column 0 and b in every other column, the
    // same on every row.
    auto halves = [](unsigned a, unsigned b) {
        return [a, b](int x, int) { return std::vector<unsigned>(4, x == 0 ? a : b); };
    };
    const Case cases[] = {
        {"grey, 1 bit", pngFile(2, 2, PNG_COLOR_TYPE_GRAY, 1, false, halves(0, 1)), 0xff000000, 0xffffffff},
        {"grey, 16 bits", pngFile(2, 2, PNG_COLOR_TYPE_GRAY, 16, false, halves(0, 65535)), 0xff000000,
         0xffffffff},
        {"grey and alpha",
         pngFile(2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false,
                 [](int x, int) {
                     // Grey 255: fully opaque in column 0, fully transparent elsewhere, which
                     // premultiplies to 0.
                     return std::vector<unsigned>{255, x == 0 ? 255u : 0u};
                 }),
         0xffffffff, 0},
        {"RGB",
         pngFile(2, 2, PNG_COLOR_TYPE_RGB, 8, false,
                 [](int x, int) {
                     return x == 0 ? std::vector<unsigned>{255, 0, 0} : std::vector<unsigned>{0, 0, 255};
                 }),
         0xffff0000, 0xff0000ff},
        {"RGBA, half transparent",
         pngFile(2, 2, PNG_COLOR_TYPE_RGBA, 8, false,
                 [](int, int) {
                     // Premultiplying white at alpha 128 gives 255 * 128 / 255 = 128, so every
                     // channel reads 0x80.
                     return std::vector<unsigned>{255, 255, 255, 128};
                 }),
         0x80808080, 0x80808080},
        {"palette with a transparent entry",
         pngFile(2, 2, PNG_COLOR_TYPE_PALETTE, 8, false, halves(0, 1), palette, {255, 0}), 0xffff0000, 0},
        {"interlaced",
         pngFile(9, 9, PNG_COLOR_TYPE_RGB, 8, true,
                 [](int x, int) {
                     return x == 0 ? std::vector<unsigned>{255, 0, 0} : std::vector<unsigned>{0, 0, 255};
                 }),
         0xffff0000, 0xff0000ff},
    };
    // The palette case maps index 0 to opaque red and index 1 to blue whose transparency entry is
    // 0, so its right pixel is 0.
    for (const auto& c : cases) {
        DecodedPicture picture;
        std::string error;
        ASSERT_TRUE(decodePicture(c.file, {}, picture, error)) << c.name << ": " << error;
        EXPECT_EQ(at(picture, 0, 0), c.left) << c.name;
        EXPECT_EQ(at(picture, 1, 0), c.right) << c.name;
        // Comparing the last row with the first shows that every row was read, including those an
        // interlaced file fills in later passes.
        EXPECT_EQ(at(picture, 0, picture.height - 1), c.left) << c.name;
    }
}

TEST(PictureDecoder, ScalesALargePictureDownWhileItStillCoversTheSizeAskedFor) {
    // Black and white columns: averaged, they come out grey.
    const auto stripes = pngFile(1000, 600, PNG_COLOR_TYPE_GRAY, 8, false,
                                 [](int x, int) { return std::vector<unsigned>{x % 2 ? 255u : 0u}; });
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        DecodeLimits limits;
        int width, height;
    };
    // The cap of 10000 pixels on 1000 x 600 needs factor 8: factor 7 gives ceil(1000 / 7) x
    // ceil(600 / 7) = 143 x 86 = 12298 pixels, too many, while factor 8 gives 125 x 75 = 9375. The
    // progressive case covers 300 x 300 with min(1600 / 300, 1200 / 300) = 4, giving 400 x 300.
    const Case cases[] = {
        // min(1000 / 100, 600 / 100) = 6: 167 x 100, the last column of blocks narrower.
        {"PNG, covering", stripes, {100, 100}, 167, 100},
        {"PNG, small enough already", stripes, {2000, 2000}, 1000, 600},
        {"PNG, capped", stripes, {0, 0, 10000}, 125, 75},
        {"PNG, capped side", stripes, {0, 0, kMaxDecodedPixels, 100}, 100, 60},
        // 1600 / 100 = 16: libjpeg's eighth, then halved.
        {"JPEG, covering", jpegOf(1600, 1200, 0x336699), {100, 100}, 200, 150},
        {"progressive JPEG, covering",
         jpegOf(1600, 1200, 0x336699, TJFLAG_PROGRESSIVE),
         {300, 300},
         400,
         300},
    };
    for (const auto& c : cases) {
        DecodedPicture picture;
        std::string error;
        ASSERT_TRUE(decodePicture(c.file, c.limits, picture, error)) << c.name << ": " << error;
        EXPECT_EQ(picture.width, c.width) << c.name;
        EXPECT_EQ(picture.height, c.height) << c.name;
        EXPECT_EQ(picture.pixels.size(), std::size_t(c.width) * std::size_t(c.height)) << c.name;
    }
    DecodedPicture grey;
    std::string error;
    ASSERT_TRUE(decodePicture(stripes, {100, 100}, grey, error)) << error;
    // Alternating 0 and 255 average to 127.5, which rounds to 128 (0x80), opaque.
    EXPECT_EQ(at(grey, 10, 10), 0xff808080u);
    // sourceWidth keeps the file's width even though the decoded picture is narrower.
    EXPECT_EQ(grey.sourceWidth, 1000);
    DecodedPicture blue;
    ASSERT_TRUE(decodePicture(jpegOf(1600, 1200, 0x336699), {100, 100}, blue, error)) << error;
    // JPEG is lossy, so the blue channel of 0x336699 only has to come within 4 of 0x99.
    EXPECT_NEAR(int(at(blue, 50, 40) & 0xff), 0x99, 4);
}

TEST(PictureDecoder, RefusesDamagedAndOversizedFilesAndSaysWhy) {
    const auto png = pngFile(40, 40, PNG_COLOR_TYPE_RGB, 8, false, [](int x, int y) {
        return std::vector<unsigned>{unsigned(x * 6), unsigned(y * 6), 7};
    });
    const auto jpeg = jpegOf(64, 64, 0x808080);
    auto cut = [](std::vector<std::uint8_t> bytes, std::size_t keep) {
        bytes.resize(keep);
        return bytes;
    };
    // Starts with the bytes FF D8 FF, as a JPEG does, followed by 2000 bytes of i * 37 mod 256.
    std::vector<std::uint8_t> garbageJpeg = {0xff, 0xd8, 0xff};
    for (int i = 0; i < 2000; ++i)
        garbageJpeg.push_back(std::uint8_t(i * 37));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        const char* reason;
    };
    // With default limits, 30000 x 30000 is refused for its size before any pixel data is read,
    // while 20000 x 20000 passes that check and then fails because the file ends.
    const Case cases[] = {
        {"empty", {}, "not a PNG or JPEG"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "not a PNG or JPEG"},
        {"PNG cut in the middle", cut(png, png.size() / 2), "damaged or cut short"},
        {"PNG cut after its header", cut(png, 33), "damaged or cut short"},
        {"JPEG cut in the middle", cut(jpeg, jpeg.size() / 2), "damaged or cut short"},
        {"JPEG signature then noise", garbageJpeg, "damaged or cut short"},
        {"PNG claiming 1000000 x 1000000", flatPng(1000000, 1000000, 1, 2, 3, false),
         "too large (1000000 x 1000000 pixels)"},
        {"PNG claiming 30000 x 30000", flatPng(30000, 30000, 1, 2, 3, false),
         "too large (30000 x 30000 pixels)"},
        {"PNG claiming 20000 x 20000 and ending", flatPng(20000, 20000, 1, 2, 3, false),
         "damaged or cut short"},
    };
    for (const auto& c : cases) {
        DecodedPicture picture;
        std::string error;
        EXPECT_FALSE(decodePicture(c.file, {}, picture, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        // A failed decode leaves no pixels behind.
        EXPECT_TRUE(picture.pixels.empty()) << c.name;
        // The image says the same.
        std::string imageError;
        // Image::decode must report the same reason word for word and return a null image.
        EXPECT_TRUE(Image::decode(c.file, 1, &imageError).isNull()) << c.name;
        EXPECT_EQ(imageError, error) << c.name;
    }
}

// A 20000 x 20000 PNG is a megabyte on disk and 1.6 GB as pixels: read for a phone's screen it
// takes a few megabytes. Measured in a child process, whose peak is its own.
TEST(PictureDecoderDeathTest, AHugePictureIsReadWithinAFewMegabytes) {
    const auto huge = flatPng(20000, 20000, 200, 170, 60);
    // The compressed file must stay under 2 MiB (2 << 20 bytes).
    ASSERT_LT(huge.size(), 2u << 20);
    // The child process exits with 0 only if every check passes; the fprintf line shows the
    // measured values when it fails.
    EXPECT_EXIT(
        {
            const long before = peakKilobytes();
            DecodedPicture picture;
            std::string error;
            const bool read = decodePicture(huge, {750, 1334}, picture, error);
            const long grown = peakKilobytes() - before;
            std::fprintf(stderr, "read %d, %d x %d, grown %ld KB %s\n", read, picture.width, picture.height,
                         grown, error.c_str());
            std::exit(read && picture.width == 1429 && picture.height == 1429 &&
                              at(picture, 600, 600) == 0xffc8aa3c && grown < 64 * 1024
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PictureDecoder, ReductionFactorCoversAndCaps) {
    // Empty limits never reduce.
    EXPECT_EQ(reductionFactor(100, 100, {}), 1);
    // min(20000 / 750, 20000 / 1334) = min(26.7, 14.99), which rounds down to 14, so the result
    // still covers 750 x 1334.
    EXPECT_EQ(reductionFactor(20000, 20000, {750, 1334}), 14);
    EXPECT_EQ(reductionFactor(700, 500, {750, 1334}), 1);
    // A strip far wider than tall keeps within the longest side allowed.
    EXPECT_EQ(reductionFactor(65535, 1, {750, 1334}), 3);
    // A cap of pixels alone.
    EXPECT_EQ(reductionFactor(10000, 10000, {0, 0, 1000000}), 10);
}
