#include "platform/graphics/PictureDecoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <png.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace graphics {

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kJpegSignature[] = {0xff, 0xd8, 0xff};
// libjpeg's own memory for a picture (a progressive file keeps all its coefficients, about three bytes a
// pixel): a larger need is refused rather than met.
constexpr long kJpegWorkingMemory = 128L * 1024 * 1024;
// A progressive JPEG may hold any number of scans, each a pass over the whole picture.
constexpr int kMaxJpegScans = 500;
// libpng's limit for the text and profile chunks it keeps while reading the header.
constexpr png_alloc_size_t kPngChunkMemory = 8 * 1024 * 1024;

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

std::string sizeText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// Cairo's rounding, so that a picture read here equals one Cairo wrote and read back.
std::uint32_t premultiplied(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    if (a == 0xff)
        return 0xff000000u | r << 16 | g << 8 | b;
    if (a == 0)
        return 0;
    auto times = [a](std::uint32_t c) {
        const std::uint32_t t = a * c + 0x80;
        return (t + (t >> 8)) >> 8;
    };
    return a << 24 | times(r) << 16 | times(g) << 8 | times(b);
}

// Sums blocks of factor x factor source pixels into one pixel of the picture given back, a source row at
// a time; the blocks at the right and bottom edges may be smaller and are averaged over what they hold.
class RowReducer {
public:
    RowReducer(int sourceWidth, int sourceHeight, int factor, DecodedPicture& out)
        : mSourceWidth(sourceWidth), mSourceHeight(sourceHeight), mFactor(factor), mOut(out) {
        out.width = int((std::int64_t(sourceWidth) + factor - 1) / factor);
        out.height = int((std::int64_t(sourceHeight) + factor - 1) / factor);
        out.pixels.assign(std::size_t(out.width) * std::size_t(out.height), 0);
        if (factor > 1)
            mSums.assign(std::size_t(out.width) * 4, 0);
    }

    void addRow(const std::uint32_t* row) {
        if (mRow >= mSourceHeight)
            return;
        if (mFactor == 1) {
            std::memcpy(mOut.pixels.data() + std::size_t(mRow) * std::size_t(mOut.width), row,
                        std::size_t(mSourceWidth) * 4);
            ++mRow;
            return;
        }
        std::uint64_t* sum = mSums.data();
        for (int x = 0; x < mSourceWidth; x += mFactor, sum += 4) {
            // One block's share of this row fits 32 bits (at most 65535 pixels of 255).
            std::uint32_t a = 0, r = 0, g = 0, b = 0;
            for (const std::uint32_t *p = row + x, *end = row + std::min(x + mFactor, mSourceWidth); p < end;
                 ++p) {
                a += *p >> 24;
                r += (*p >> 16) & 0xff;
                g += (*p >> 8) & 0xff;
                b += *p & 0xff;
            }
            sum[0] += a;
            sum[1] += r;
            sum[2] += g;
            sum[3] += b;
        }
        ++mRow;
        if (mRow % mFactor == 0 || mRow == mSourceHeight)
            flush();
    }

    bool complete() const { return mRow == mSourceHeight; }

private:
    void flush() {
        const int rows = (mRow - 1) % mFactor + 1;
        std::uint32_t* out = mOut.pixels.data() + std::size_t((mRow - 1) / mFactor) * std::size_t(mOut.width);
        for (int x = 0; x < mOut.width; ++x) {
            const int columns = std::min(mFactor, mSourceWidth - x * mFactor);
            const std::uint64_t n = std::uint64_t(rows) * std::uint64_t(columns);
            std::uint64_t* sum = &mSums[std::size_t(x) * 4];
            auto mean = [n](std::uint64_t s) { return std::uint32_t((s + n / 2) / n); };
            out[x] = mean(sum[0]) << 24 | mean(sum[1]) << 16 | mean(sum[2]) << 8 | mean(sum[3]);
            std::fill(sum, sum + 4, 0);
        }
    }

    int mSourceWidth, mSourceHeight, mFactor;
    DecodedPicture& mOut;
    std::vector<std::uint64_t> mSums;
    int mRow = 0;
};

// Checks the size a header claims before anything is allocated for it.
bool acceptableSource(std::int64_t width, std::int64_t height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the picture is damaged (it claims no pixels)";
        return false;
    }
    if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
        error = "the picture is too large (" + sizeText(width, height) + ")";
        return false;
    }
    return true;
}

// --- PNG ------------------------------------------------------------------------------------------------

// Everything a PNG read keeps lives here, on the heap, so that libpng's jump out of an error finds it
// as it was.
struct PngRead {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    std::string message;
    std::vector<std::uint8_t> rgba;
    std::vector<png_bytep> rows;
    std::vector<std::uint32_t> argb;
    std::unique_ptr<RowReducer> reducer;
    png_structp png = nullptr;
    png_infop info = nullptr;

    ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }

    static void onError(png_structp png, png_const_charp text) {
        auto* self = static_cast<PngRead*>(png_get_error_ptr(png));
        self->message = text ? text : "unknown error";
        png_longjmp(png, 1);
    }
    static void onWarning(png_structp, png_const_charp) {}
    static void onRead(png_structp png, png_bytep data, png_size_t length) {
        auto* self = static_cast<PngRead*>(png_get_io_ptr(png));
        if (self->bytes.size() - self->offset < length)
            png_error(png, "the file ends early");
        std::memcpy(data, self->bytes.data() + self->offset, length);
        self->offset += length;
    }

    void addRow(const std::uint8_t* row, int width) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + std::size_t(x) * 4;
            argb[std::size_t(x)] = premultiplied(p[0], p[1], p[2], p[3]);
        }
        reducer->addRow(argb.data());
    }
};

bool decodePng(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, DecodedPicture& out,
               std::string& error) {
    // The header comes first: a size too large is told as such, even in a file that is cut short.
    if (bytes.size() >= 24 && std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
        auto be32 = [&](std::size_t at) {
            return std::int64_t(bytes[at]) << 24 | std::int64_t(bytes[at + 1]) << 16 |
                   std::int64_t(bytes[at + 2]) << 8 | std::int64_t(bytes[at + 3]);
        };
        if (be32(16) > kMaxPictureSide || be32(20) > kMaxPictureSide ||
            be32(16) * be32(20) > kMaxPicturePixels)
            return acceptableSource(be32(16), be32(20), error);
    }
    auto read = std::make_unique<PngRead>();
    read->bytes = bytes;
    read->png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, read.get(), &PngRead::onError, &PngRead::onWarning);
    if (!read->png || !(read->info = png_create_info_struct(read->png))) {
        error = "there is not enough memory to read the picture";
        return false;
    }
    // Only the heap object is touched after a jump back here, and nothing that needs destroying is
    // made on the stack while libpng may jump.
    PngRead* const r = read.get();
    if (setjmp(png_jmpbuf(r->png))) {
        error = "the picture is damaged or cut short (" + r->message + ")";
        out = {};
        return false;
    }
    png_set_read_fn(r->png, r, &PngRead::onRead);
    // The size is judged below, where the reason can be told.
    png_set_user_limits(r->png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(r->png, kPngChunkMemory);
    png_read_info(r->png, r->info);

    const std::int64_t width = png_get_image_width(r->png, r->info);
    const std::int64_t height = png_get_image_height(r->png, r->info);
    if (!acceptableSource(width, height, error))
        return false;
    const int colourType = png_get_color_type(r->png, r->info);
    const int depth = png_get_bit_depth(r->png, r->info);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(r->png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(r->png);
    if (png_get_valid(r->png, r->info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(r->png);
    if (depth == 16)
        png_set_strip_16(r->png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(r->png);
    png_set_filler(r->png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(r->png);
    png_read_update_info(r->png, r->info);
    if (png_get_rowbytes(r->png, r->info) != std::size_t(width) * 4) {
        error = "the picture is damaged (its rows have an unexpected size)";
        return false;
    }

    out.sourceWidth = int(width);
    out.sourceHeight = int(height);
    const int factor = reductionFactor(width, height, limits);
    r->argb.resize(std::size_t(width));
    r->reducer = std::make_unique<RowReducer>(int(width), int(height), factor, out);
    if (passes == 1) {
        r->rgba.resize(std::size_t(width) * 4);
        for (std::int64_t y = 0; y < height; ++y) {
            png_read_row(r->png, r->rgba.data(), nullptr);
            r->addRow(r->rgba.data(), int(width));
        }
        return true;
    }
    // An interlaced picture comes in seven passes over the whole of it: it is read whole, so it must
    // fit the pixels a decoded picture may keep.
    if (width * height > limits.maxPixels) {
        error = "the picture is too large (" + sizeText(width, height) + ", interlaced)";
        out = {};
        return false;
    }
    r->rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    r->rows.resize(std::size_t(height));
    for (std::int64_t y = 0; y < height; ++y)
        r->rows[std::size_t(y)] = r->rgba.data() + std::size_t(y) * std::size_t(width) * 4;
    png_read_image(r->png, r->rows.data());
    for (std::int64_t y = 0; y < height; ++y)
        r->addRow(r->rows[std::size_t(y)], int(width));
    return true;
}

// --- JPEG -------------------------------------------------------------------------------------------

// Cairo's ARGB32 in memory, as libjpeg-turbo names it.
constexpr J_COLOR_SPACE kNativeColourSpace =
    std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;

struct JpegRead {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    std::string message;
    std::vector<std::uint32_t> row;
    std::unique_ptr<RowReducer> reducer;
    bool created = false;

    ~JpegRead() {
        if (created)
            jpeg_destroy_decompress(&info);
    }

    static JpegRead* of(j_common_ptr common) { return static_cast<JpegRead*>(common->client_data); }
    static void onError(j_common_ptr common) {
        char text[JMSG_LENGTH_MAX] = {};
        (*common->err->format_message)(common, text);
        JpegRead* self = of(common);
        self->message = text;
        std::longjmp(self->jump, 1);
    }
    // A file that ends early is filled with grey by libjpeg; here it is refused. Other warnings (a few
    // stray bytes between markers, common in files of cameras) leave the picture as it is.
    static void onMessage(j_common_ptr common, int level) {
        if (level < 0 && common->err->msg_code == JWRN_JPEG_EOF)
            onError(common);
    }
    static void onProgress(j_common_ptr common) {
        auto* info = reinterpret_cast<j_decompress_ptr>(common);
        if (info->progressive_mode && info->input_scan_number > kMaxJpegScans) {
            JpegRead* self = of(common);
            self->message = "more than " + std::to_string(kMaxJpegScans) + " scans";
            std::longjmp(self->jump, 1);
        }
    }
};

bool decodeJpeg(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, DecodedPicture& out,
                std::string& error) {
    auto read = std::make_unique<JpegRead>();
    JpegRead* const r = read.get();
    r->info.err = jpeg_std_error(&r->errors);
    r->errors.error_exit = &JpegRead::onError;
    r->errors.emit_message = &JpegRead::onMessage;
    if (setjmp(r->jump)) {
        error = "the picture is damaged or cut short (" + r->message + ")";
        out = {};
        return false;
    }
    r->info.client_data = r;
    jpeg_create_decompress(&r->info);
    r->created = true;
    r->info.mem->max_memory_to_use = kJpegWorkingMemory;
    r->progress.progress_monitor = &JpegRead::onProgress;
    r->info.progress = &r->progress;
    jpeg_mem_src(&r->info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&r->info, TRUE);

    const std::int64_t width = r->info.image_width, height = r->info.image_height;
    if (!acceptableSource(width, height, error))
        return false;
    out.sourceWidth = int(width);
    out.sourceHeight = int(height);
    r->info.out_color_space = kNativeColourSpace;
    // libjpeg scales down by up to 8 while it decodes, at little cost; the rest is done by averaging.
    const int factor = reductionFactor(width, height, limits);
    r->info.scale_num = 1;
    r->info.scale_denom = factor >= 8 ? 8 : factor >= 4 ? 4 : factor >= 2 ? 2 : 1;
    jpeg_calc_output_dimensions(&r->info);
    const int scaledWidth = int(r->info.output_width), scaledHeight = int(r->info.output_height);
    const int rest = reductionFactor(scaledWidth, scaledHeight, limits);
    jpeg_start_decompress(&r->info);
    r->row.resize(std::size_t(scaledWidth));
    r->reducer = std::make_unique<RowReducer>(scaledWidth, scaledHeight, rest, out);
    while (r->info.output_scanline < r->info.output_height) {
        JSAMPROW line = reinterpret_cast<JSAMPROW>(r->row.data());
        if (jpeg_read_scanlines(&r->info, &line, 1) != 1)
            break;
        r->reducer->addRow(r->row.data());
    }
    if (!r->reducer->complete()) {
        error = "the picture is damaged or cut short";
        out = {};
        return false;
    }
    jpeg_abort_decompress(&r->info);
    return true;
}

} // namespace

bool looksLikePicture(std::span<const std::uint8_t> bytes) {
    return startsWith(bytes, kPngSignature) || startsWith(bytes, kJpegSignature);
}

int reductionFactor(std::int64_t width, std::int64_t height, const DecodeLimits& limits) {
    if (width <= 0 || height <= 0)
        return 1;
    std::int64_t factor = 1;
    if (limits.coverWidth > 0 && limits.coverHeight > 0)
        factor = std::max<std::int64_t>(1, std::min(width / limits.coverWidth, height / limits.coverHeight));
    const std::int64_t most = std::max<std::int64_t>(1, limits.maxPixels);
    const std::int64_t side = std::max(1, limits.maxSide);
    auto over = [&](std::int64_t f) {
        const std::int64_t w = (width + f - 1) / f, h = (height + f - 1) / f;
        return w * h > most || w > side || h > side;
    };
    if (over(factor)) {
        // The square root and the side's share come close; the steps after them make up for rounding.
        factor = std::max({factor, std::int64_t(std::sqrt(double(width) * double(height) / double(most))),
                           std::max(width, height) / side});
        while (over(factor))
            ++factor;
    }
    return int(std::min<std::int64_t>(factor, std::max(width, height)));
}

bool decodePicture(std::span<const std::uint8_t> bytes, const DecodeLimits& limits, DecodedPicture& out,
                   std::string& error) {
    out = {};
    error.clear();
    if (startsWith(bytes, kPngSignature))
        return decodePng(bytes, limits, out, error);
    if (startsWith(bytes, kJpegSignature))
        return decodeJpeg(bytes, limits, out, error);
    error = "it is not a PNG or JPEG picture";
    return false;
}

} // namespace graphics
