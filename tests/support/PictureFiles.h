#pragma once
// Small PNG and JPEG files made in the test: PNG files of every colour type through libpng (plain
// or interlaced), and a PNG of any size whose rows are all alike, written a row at a time so that a
// 20000 x 20000 picture takes a megabyte and no more memory than one row.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

namespace testsupport {

// The colour of pixel (x, y) as the file stores it: up to four samples (grey, grey + alpha, RGB, RGBA
// or a palette index) of the file's bit depth.
using PngSamples = std::function<std::vector<unsigned>(int x, int y)>;

inline std::vector<std::uint8_t> pngFile(int width, int height, int colourType, int depth, bool interlaced,
                                         const PngSamples& samples,
                                         const std::vector<png_color>& palette = {},
                                         const std::vector<std::uint8_t>& paletteAlpha = {}) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot write the PNG fixture");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!paletteAlpha.empty())
        png_set_tRNS(png, info, paletteAlpha.data(), int(paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    std::vector<std::vector<std::uint8_t>> rows(std::size_t(height),
                                                std::vector<std::uint8_t>(png_get_rowbytes(png, info), 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto values = samples(x, y);
            for (int c = 0; c < channels; ++c) {
                const unsigned v = values[std::size_t(c)];
                const long bit = long(x * channels + c) * depth;
                auto& row = rows[std::size_t(y)];
                if (depth == 16) {
                    row[std::size_t(bit / 8)] = std::uint8_t(v >> 8);
                    row[std::size_t(bit / 8) + 1] = std::uint8_t(v);
                } else {
                    row[std::size_t(bit / 8)] |= std::uint8_t(v << (8 - depth - bit % 8));
                }
            }
        }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An RGB picture of one colour and any size, compressed as it is written; with rows false, a file
// that ends after its header.
inline std::vector<std::uint8_t> flatPng(std::uint32_t width, std::uint32_t height, std::uint8_t r,
                                         std::uint8_t g, std::uint8_t b, bool rows = true) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto be32 = [](std::vector<std::uint8_t>& to, std::uint32_t v) {
        for (int shift : {24, 16, 8, 0})
            to.push_back(std::uint8_t(v >> shift));
    };
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        be32(out, std::uint32_t(data.size()));
        std::vector<std::uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        out.insert(out.end(), typed.begin(), typed.end());
        be32(out, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
    };
    std::vector<std::uint8_t> header;
    be32(header, width);
    be32(header, height);
    header.insert(header.end(), {8, 2, 0, 0, 0});
    chunk("IHDR", header);
    if (!rows)
        return out;
    std::vector<std::uint8_t> row(1 + std::size_t(width) * 3);
    for (std::size_t x = 0; x < width; ++x) {
        row[1 + x * 3] = r;
        row[2 + x * 3] = g;
        row[3 + x * 3] = b;
    }
    // A band of rows is compressed once, ending in a full flush so that it refers to nothing before
    // it; the picture's data is that band again and again, then an empty last block and the checksum.
    std::uint32_t band = std::min<std::uint32_t>(height, 64);
    while (height % band != 0)
        --band;
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<std::uint8_t> compressed;
    std::vector<std::uint8_t> buffer(1 << 16);
    for (std::uint32_t y = 0; y < band; ++y) {
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            deflate(&z, y + 1 == band ? Z_FULL_FLUSH : Z_NO_FLUSH);
            compressed.insert(compressed.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    uLong rowSum = adler32(adler32(0, nullptr, 0), row.data(), uInt(row.size()));
    uLong sum = adler32(0, nullptr, 0);
    std::vector<std::uint8_t> packed = {0x78, 0xda};
    for (std::uint32_t y = 0; y < height; y += band)
        packed.insert(packed.end(), compressed.begin(), compressed.end());
    for (std::uint32_t y = 0; y < height; ++y)
        sum = adler32_combine(sum, rowSum, z_off_t(row.size()));
    packed.insert(packed.end(), {0x03, 0x00});
    be32(packed, std::uint32_t(sum));
    chunk("IDAT", packed);
    chunk("IEND", {});
    return out;
}

} // namespace testsupport
