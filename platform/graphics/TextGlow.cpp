#include "platform/graphics/TextGlow.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/detail/FontBackend.h"
#include "platform/graphics/detail/TurnedImage.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace graphics {

namespace {

// The rounded mean of a window's sum, (sum + window / 2) / window, looked up instead of divided; the
// table for the window last asked for is kept, as every glow of one look blurs alike.
const unsigned char* meanTable(int window) {
    thread_local std::vector<unsigned char> mean;
    thread_local int tableWindow = 0;
    if (tableWindow != window) {
        mean.resize(std::size_t(255 * window + 1));
        int quotient = 0, rest = window / 2;
        for (unsigned char& value : mean) {
            value = static_cast<unsigned char>(quotient);
            if (++rest == window) {
                rest = 0;
                ++quotient;
            }
        }
        tableWindow = window;
    }
    return mean.data();
}

// One box pass along each row, with a window of 2r + 1; the values beyond the ends count as
// transparent, so the light fades out at the surface's edges.
void rowPass(unsigned char* pixels, int width, int height, int stride, int r,
             const unsigned char* __restrict mean, unsigned char* __restrict line) {
    for (int y = 0; y < height; ++y) {
        unsigned char* __restrict row = pixels + std::ptrdiff_t(y) * stride;
        std::copy_n(row, width, line);
        int sum = 0;
        for (int i = 0; i <= std::min(r, width - 1); ++i)
            sum += line[i];
        for (int i = 0; i < width; ++i) {
            row[i] = mean[sum];
            const int add = i + r + 1, drop = i - r;
            sum += (add < width ? line[add] : 0) - (drop >= 0 ? line[drop] : 0);
        }
    }
}

// The same down each column, all columns at once a row at a time: a row of window sums slides down,
// reading the rows in memory order.
void columnPass(unsigned char* pixels, int width, int height, int stride, int r,
                const unsigned char* __restrict mean, unsigned char* __restrict source, int* __restrict sum) {
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels + std::ptrdiff_t(y) * stride, width, source + std::ptrdiff_t(y) * width);
    std::fill_n(sum, width, 0);
    for (int y = 0; y <= std::min(r, height - 1); ++y) {
        const unsigned char* __restrict in = source + std::ptrdiff_t(y) * width;
        for (int x = 0; x < width; ++x)
            sum[x] += in[x];
    }
    for (int y = 0; y < height; ++y) {
        unsigned char* __restrict row = pixels + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < width; ++x)
            row[x] = mean[sum[x]];
        const int add = y + r + 1, drop = y - r;
        if (add < height) {
            const unsigned char* __restrict in = source + std::ptrdiff_t(add) * width;
            for (int x = 0; x < width; ++x)
                sum[x] += in[x];
        }
        if (drop >= 0) {
            const unsigned char* __restrict out = source + std::ptrdiff_t(drop) * width;
            for (int x = 0; x < width; ++x)
                sum[x] -= out[x];
        }
    }
}

#if defined(__SSE2__)
// Windows of up to this many pixels take the vector passes: the rounded mean of any of their sums is
// exactly (sum + window / 2) * (65536 / window + 1) >> 16, eight sums of 16 bits at a time.
constexpr int kWidestVectorWindow = 15;

// Eight rounded means of eight window sums.
__m128i means(__m128i sums, __m128i half, __m128i factor) {
    return _mm_mulhi_epu16(_mm_add_epi16(sums, half), factor);
}

// Box passes of a window of 2r + 1 (at most kWidestVectorWindow) along the rows, then down the columns,
// as rowPass and columnPass do. Sums are kept in 16 bits: a window's sum, and any difference of two
// running sums, fits.
class VectorBlur {
    // The rows and sums of one blur, kept for the next: each new value of a read-out blurs its glow,
    // and memory taken and given back each time costs more than the blur (the heap gives its top back
    // to the system, and takes fresh pages again).
    struct Buffers {
        std::vector<unsigned char> line, source, out;
        std::vector<std::uint16_t> running, sums;
    };
    static Buffers& buffers() {
        thread_local Buffers kept;
        return kept;
    }

public:
    VectorBlur(int width, int height, int r)
        : mWidth(width), mHeight(height), mR(r), mPadded((width + 2 * r + 1 + 15) / 16 * 16 + 16),
          mHalf(_mm_set1_epi16(short(r))), mFactor(_mm_set1_epi16(short(65536 / (2 * r + 1) + 1))),
          mLine(buffers().line), mRunning(buffers().running), mSource(buffers().source),
          mSums(buffers().sums), mOut(buffers().out) {
        // The zeros about each row stay as they are set here.
        mLine.assign(std::size_t(mPadded), 0);
        mRunning.assign(std::size_t(mPadded) + 1, 0);
        mSource.assign(std::size_t((width + 7) / 8 * 8) * std::size_t(height), 0);
        mSums.assign(std::size_t((width + 7) / 8 * 8), 0);
        mOut.assign(std::size_t(mPadded), 0);
    }

    // Each row's window sums are differences of its running sums, the row set between r zeros before
    // it and r + 1 after it.
    void rows(unsigned char* pixels, int stride) {
        const int window = 2 * mR + 1;
        for (int y = 0; y < mHeight; ++y) {
            unsigned char* row = pixels + std::ptrdiff_t(y) * stride;
            std::copy_n(row, mWidth, mLine.begin() + mR);
            // The running sums eight at a time (mRunning[0] stays 0): each lane adds those before it in
            // three shifted adds, and the total before the eight. Lanes past the row's end add its
            // zeros, and their means are not kept.
            __m128i before = _mm_setzero_si128();
            for (int i = 0; i < mWidth + window; i += 8) {
                __m128i sums = _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&mLine[std::size_t(i)])),
                    _mm_setzero_si128());
                sums = _mm_add_epi16(sums, _mm_slli_si128(sums, 2));
                sums = _mm_add_epi16(sums, _mm_slli_si128(sums, 4));
                sums = _mm_add_epi16(sums, _mm_slli_si128(sums, 8));
                sums = _mm_add_epi16(sums, before);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(&mRunning[std::size_t(i) + 1]), sums);
                const __m128i last = _mm_unpackhi_epi64(sums, sums);
                before = _mm_shufflehi_epi16(_mm_shufflelo_epi16(last, 0xff), 0xff);
            }
            for (int i = 0; i < mWidth; i += 8) {
                const __m128i from =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(&mRunning[std::size_t(i)]));
                const __m128i to =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(&mRunning[std::size_t(i + window)]));
                const __m128i mean = means(_mm_sub_epi16(to, from), mHalf, mFactor);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(&mOut[std::size_t(i)]),
                                 _mm_packus_epi16(mean, mean));
            }
            std::copy_n(mOut.begin(), mWidth, row);
        }
    }

    void columns(unsigned char* pixels, int stride) {
        const int width8 = (mWidth + 7) / 8 * 8;
        for (int y = 0; y < mHeight; ++y)
            std::copy_n(pixels + std::ptrdiff_t(y) * stride, mWidth,
                        mSource.begin() + std::ptrdiff_t(y) * width8);
        std::fill(mSums.begin(), mSums.end(), 0);
        const __m128i zero = _mm_setzero_si128();
        auto row8 = [&](int y, int x) {
            return _mm_unpacklo_epi8(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&mSource[std::size_t(y) * width8 + x])),
                zero);
        };
        auto sums8 = [&](int x) { return reinterpret_cast<__m128i*>(&mSums[std::size_t(x)]); };
        for (int y = 0; y <= std::min(mR, mHeight - 1); ++y)
            for (int x = 0; x < width8; x += 8)
                _mm_storeu_si128(sums8(x), _mm_add_epi16(_mm_loadu_si128(sums8(x)), row8(y, x)));
        for (int y = 0; y < mHeight; ++y) {
            const int add = y + mR + 1, drop = y - mR;
            for (int x = 0; x < width8; x += 8) {
                __m128i sum = _mm_loadu_si128(sums8(x));
                const __m128i mean = means(sum, mHalf, mFactor);
                _mm_storel_epi64(reinterpret_cast<__m128i*>(&mOut[std::size_t(x)]),
                                 _mm_packus_epi16(mean, mean));
                if (add < mHeight)
                    sum = _mm_add_epi16(sum, row8(add, x));
                if (drop >= 0)
                    sum = _mm_sub_epi16(sum, row8(drop, x));
                _mm_storeu_si128(sums8(x), sum);
            }
            std::copy_n(mOut.begin(), mWidth, pixels + std::ptrdiff_t(y) * stride);
        }
    }

private:
    int mWidth, mHeight, mR, mPadded;
    __m128i mHalf, mFactor;
    std::vector<unsigned char>& mLine;
    std::vector<std::uint16_t>& mRunning;
    std::vector<unsigned char>& mSource;
    std::vector<std::uint16_t>& mSums;
    std::vector<unsigned char>& mOut;
};
#endif

} // namespace

namespace {

// The half width r of the boxes (2r + 1 pixels wide) that blur with the deviation sigma: three boxes of
// width w give a deviation of sqrt(3 (w^2 - 1) / 12) = sigma.
int boxRadius(double sigma) {
    return std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
}

} // namespace

void blurAlphaPixels(unsigned char* pixels, int width, int height, int stride, double sigma) {
    if (!pixels || width <= 0 || height <= 0 || !(sigma > 0))
        return;
    const int r = boxRadius(sigma);
#if defined(__SSE2__)
    if (2 * r + 1 <= kWidestVectorWindow) {
        VectorBlur blur(width, height, r);
        for (int pass = 0; pass < 3; ++pass) {
            blur.rows(pixels, stride);
            blur.columns(pixels, stride);
        }
        return;
    }
#endif
    const unsigned char* mean = meanTable(2 * r + 1);
    std::vector<unsigned char> line(static_cast<std::size_t>(width)),
        source(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<int> sums(static_cast<std::size_t>(width));
    for (int pass = 0; pass < 3; ++pass) {
        rowPass(pixels, width, height, stride, r, mean, line.data());
        columnPass(pixels, width, height, stride, r, mean, source.data(), sums.data());
    }
}

namespace {

// What a glow's mask depends on: never where it is laid down, nor its colour or strength.
struct GlowKey {
    std::string text;
    std::string font;
    double pointSize = 0;
    double width = 0, height = 0;
    LineBreakMode mode = LineBreakMode::Clip;
    TextAlignment alignment = TextAlignment::Left;
    double radius = 0, scale = 1;
    bool operator==(const GlowKey&) const = default;
};

struct GlowKeyHash {
    std::size_t operator()(const GlowKey& k) const {
        std::size_t h = std::hash<std::string>()(k.text);
        for (std::size_t part :
             {std::hash<std::string>()(k.font), std::hash<double>()(k.pointSize),
              std::hash<double>()(k.width), std::hash<double>()(k.height), std::hash<double>()(k.radius),
              std::hash<double>()(k.scale), std::size_t(k.mode) << 4 | std::size_t(k.alignment)})
            h = h * 1000003 ^ part;
        return h;
    }
};

// A glow's blurred glyphs as kept: of the whole mask (`fullWidth` x `fullHeight` pixels at the drawing's
// scale, the text at (margin, margin)), only the part that holds anything, its pixel (0, 0) at the
// mask's (x, y), one byte a pixel, rows `stride` bytes apart. No pixels: the glow shows nothing.
struct KeptMask {
    std::shared_ptr<unsigned char[]> pixels;
    int x = 0, y = 0, width = 0, height = 0, stride = 0;
    int fullWidth = 0, fullHeight = 0;
    double scale = 1;
    // The mask as a screen held sideways (a level's read-out) lays it on, sampled once into device
    // pixels: for the matrix's turn (its steps, the translation left out) and the fraction of a device
    // pixel that the kept part's corner falls on, the value that compositing through the matrix samples
    // at each device pixel, over the pixels it reaches (`x`, `y` from the device pixel that holds the
    // corner). Laid on upright at a whole pixel, the same values blend by compositing's plain path
    // instead of being sampled again for each drawing. One at a time, none until wanted; about the size
    // of the kept part, it goes with it.
    struct Sampled {
        double xx = 0, yx = 0, xy = 0, yy = 0, fx = -1, fy = -1;
        int x = 0, y = 0, width = 0, height = 0;
        cairo_surface_t* surface = nullptr;
    };
    mutable std::shared_ptr<Sampled> sampled;
    // The fraction of a device pixel the kept part's corner last fell on where it was laid upright from
    // samples weighed afresh; none yet.
    mutable double weighedFx = -1, weighedFy = -1;
    // The surface showing the kept pixels (keptMaskSurface), made once, for every drawing of the mask.
    mutable std::shared_ptr<cairo_surface_t> shown;
};

// Where masks are drawn, one after another: a colour surface kept from one to the next, so that a new
// value's mask takes no fresh memory of its own but the part it keeps (the whole mask is mostly clear
// margin around the glyphs, and memory touched for the first time costs far more than the drawing).
// Glyphs are laid on a colour surface by compositing's own path for them; on an alpha-only one each
// glyph goes through its general path, which first clears a buffer of tens of kilobytes. Larger masks
// than this are drawn on a surface of their own.
constexpr std::int64_t kMostScratchPixels = std::int64_t(1) << 18;
// `kept` tells whether it is the kept surface.
Image scratchSurface(int width, int height, bool& kept) {
    thread_local Image scratch;
    const int keptWidth = scratch ? scratch.pixelWidth() : 0,
              keptHeight = scratch ? scratch.pixelHeight() : 0;
    kept = true;
    if (keptWidth >= width && keptHeight >= height)
        return scratch;
    const int w = std::max(keptWidth, width), h = std::max(keptHeight, height);
    if (std::int64_t(w) * h > kMostScratchPixels) {
        kept = false;
        return Image::create(width, height, 1, PixelFormat::ARGB32);
    }
    scratch = Image::create(w, h, 1, PixelFormat::ARGB32);
    return scratch;
}

// The alpha of the mask's pixels, one byte a pixel, where it is blurred: kept from one mask to the
// next, as the colour surface is.
unsigned char* alphaScratch(std::size_t bytes, std::vector<unsigned char>& own) {
    thread_local std::vector<unsigned char> kept;
    std::vector<unsigned char>& alpha = std::int64_t(bytes) <= kMostScratchPixels ? kept : own;
    if (alpha.size() < bytes)
        alpha.resize(bytes);
    return alpha.data();
}

// A drawing context on the scratch surface at a scale, kept for the masks that follow while both stay
// the same: a mask drawn for each new value of a read-out then sets up nothing of its own.
Context& scratchContext(cairo_surface_t* surface, double scale) {
    struct Kept {
        cairo_surface_t* surface = nullptr;
        double scale = 0;
        Context context{nullptr};
    };
    thread_local Kept kept;
    if (kept.surface != surface || kept.scale != scale || !kept.context.isValid()) {
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, scale, scale);
        kept.context = Context(cr, scale);
        // The context holds its own reference to the cairo context, and that one to the surface.
        cairo_destroy(cr);
        kept.surface = surface;
        kept.scale = scale;
    }
    return kept.context;
}

// The blurred glyphs of a glow, at the drawing's scale, for the text at (margin, margin): what a mask
// of the whole size, drawn and blurred, holds.
std::optional<KeptMask> blurredMask(std::string_view text, const Font& font, const Rect& rect,
                                    LineBreakMode mode, TextAlignment alignment, double radius,
                                    double scale) {
    const double margin = 2 * radius;
    const Size size{rect.width() + 2 * margin, rect.height() + 2 * margin};
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0))
        return std::nullopt;
    // As a bitmap context of that size rounds it: whole numbers of pixels up to rounding error stay.
    const int w = int(std::ceil(size.width * scale - 1e-6)), h = int(std::ceil(size.height * scale - 1e-6));
    bool keptScratch = false;
    const Image scratch = w > 0 && h > 0 ? scratchSurface(w, h, keptScratch) : Image();
    if (!scratch)
        return std::nullopt;
    cairo_surface_t* surface = scratch.surface();
    unsigned char* colour = cairo_image_surface_get_data(surface);
    const int colourStride = cairo_image_surface_get_stride(surface);
    // Only the mask's own pixels are cleared and drawn into: glyphs reaching past them land outside,
    // where the blur does not look, as a surface of the mask's size would have cut them off.
    cairo_surface_flush(surface);
    for (int y = 0; y < h; ++y)
        std::memset(colour + std::ptrdiff_t(y) * colourStride, 0, std::size_t(w) * 4);
    cairo_surface_mark_dirty(surface);
    {
        // A surface of its own, for a mask larger than the scratch, draws through a context of its own.
        std::optional<Context> own;
        if (!keptScratch) {
            cairo_t* cr = cairo_create(surface);
            cairo_scale(cr, scale, scale);
            own.emplace(cr, scale);
            cairo_destroy(cr);
        }
        Context& drawing = keptScratch ? scratchContext(surface, scale) : *own;
        drawing.saveState();
        drawing.setFillColor(Color::white());
        drawText(drawing, text, font, {margin, margin, rect.width(), rect.height()}, mode, alignment);
        drawing.restoreState();
    }
    cairo_surface_flush(surface);
    // White over clear leaves each pixel's coverage in its alpha, as the same glyphs laid on an alpha
    // surface leave it there.
    std::vector<unsigned char> ownAlpha;
    const int stride = w;
    unsigned char* data = alphaScratch(std::size_t(w) * std::size_t(h), ownAlpha);
    for (int y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const std::uint32_t*>(colour + std::ptrdiff_t(y) * colourStride);
        unsigned char* to = data + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < w; ++x)
            to[x] = static_cast<unsigned char>(from[x] >> 24);
    }
    KeptMask kept;
    kept.fullWidth = w;
    kept.fullHeight = h;
    kept.scale = scale;
    // The blur's three passes each way spread the glyphs by three box radii at most: only that box about
    // them is blurred, the clear pixels beyond it staying clear as a blur of the whole mask leaves them.
    const PixelRect ink = detail::heldAlphaPixels(data, stride, 0, 0, w, h);
    if (ink.width <= 0)
        return kept;
    const double sigma = radius / 2 * scale;
    const int reach = sigma > 0 ? 3 * boxRadius(sigma) : 0;
    const int x0 = std::max(0, ink.x - reach), y0 = std::max(0, ink.y - reach),
              x1 = std::min(w, ink.x + ink.width + reach), y1 = std::min(h, ink.y + ink.height + reach);
    blurAlphaPixels(data + std::ptrdiff_t(y0) * stride + x0, x1 - x0, y1 - y0, stride, sigma);
    const PixelRect held = detail::heldAlphaPixels(data, stride, x0, y0, x1, y1);
    if (held.width <= 0)
        return kept;
    kept.x = held.x;
    kept.y = held.y;
    kept.width = held.width;
    kept.height = held.height;
    kept.stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, held.width);
    kept.pixels.reset(new unsigned char[std::size_t(kept.stride) * std::size_t(held.height)]);
    for (int y = 0; y < held.height; ++y)
        std::memcpy(kept.pixels.get() + std::ptrdiff_t(y) * kept.stride,
                    data + std::ptrdiff_t(held.y + y) * stride + held.x, std::size_t(held.width));
    return kept;
}

// Whether a mask drawn afresh is kept (GlowMasksUnkept).
bool gKeepsMasks = true;

// A read-out's labels glow frame after frame with the same few texts, and each new value comes back
// as the reading wavers: the blurred masks are kept, the way shaped layouts are.
const KeptMask* glowMask(std::string_view text, const Font& font, const Rect& rect, LineBreakMode mode,
                         TextAlignment alignment, double radius, double scale) {
    static auto* cache = new std::unordered_map<GlowKey, KeptMask, GlowKeyHash>;
    static unsigned generation = 0;
    static std::size_t bytes = 0;
    // Bounded by their bytes, a few megabytes at most: a read-out following a device that rocks to and
    // fro shows a few hundred values over and over (a mask of a few kilobytes each), and a cache
    // smaller than that would lose every one of them before it came back.
    constexpr std::size_t kMostBytes = std::size_t(5) << 20;
    constexpr std::size_t kMostMasks = 4096;
    detail::dropWhenStale(*cache, generation, kMostMasks);
    if (cache->empty() || bytes >= kMostBytes) {
        cache->clear();
        bytes = 0;
    }
    GlowKey key{std::string(text), font.name(),   font.pointSize(),
                rect.width(),      rect.height(), mode,
                alignment,         radius,        scale};
    if (auto found = cache->find(key); found != cache->end())
        return &found->second;
    std::optional<KeptMask> mask = blurredMask(text, font, rect, mode, alignment, radius, scale);
    if (!mask)
        return nullptr;
    // Unkept, it stays until the next one drawn so: its memory serves that one.
    if (!gKeepsMasks) {
        static auto* unkept = new std::optional<KeptMask>;
        *unkept = std::move(*mask);
        return &**unkept;
    }
    bytes += std::size_t(mask->stride) * std::size_t(mask->height);
    return &cache->emplace(std::move(key), std::move(*mask)).first->second;
}

cairo_surface_t* newKeptMaskSurface(const KeptMask& mask) {
    cairo_surface_t* surface = cairo_image_surface_create_for_data(mask.pixels.get(), CAIRO_FORMAT_A8,
                                                                   mask.width, mask.height, mask.stride);
    static const cairo_user_data_key_t kPixelsKey{};
    if (cairo_surface_set_user_data(surface, &kPixelsKey, new std::shared_ptr<unsigned char[]>(mask.pixels),
                                    [](void* pixels) {
                                        delete static_cast<std::shared_ptr<unsigned char[]>*>(pixels);
                                    }) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_set_device_scale(surface, mask.scale, mask.scale);
    // The kept part's pixel (0, 0) is the whole mask's (x, y): whole pixels of the device, exactly.
    cairo_surface_set_device_offset(surface, -mask.x, -mask.y);
    return surface;
}

// A surface showing the kept pixels, in points at the mask's scale: placed where the whole mask would
// be, it lays down what the whole mask lays down. The pixels live as long as the surface. Made once and
// kept with the mask; the caller gets a reference of its own.
cairo_surface_t* keptMaskSurface(const KeptMask& mask) {
    if (!mask.shown) {
        cairo_surface_t* made = newKeptMaskSurface(mask);
        if (!made)
            return nullptr;
        mask.shown.reset(made, cairo_surface_destroy);
    }
    return cairo_surface_reference(mask.shown.get());
}

// The whole mask, for operators that change the target outside a mask's extent too.
cairo_surface_t* wholeMaskSurface(const KeptMask& mask) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.fullWidth, mask.fullHeight);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < mask.height; ++y)
        std::memcpy(data + std::ptrdiff_t(mask.y + y) * stride + mask.x,
                    mask.pixels.get() + std::ptrdiff_t(y) * mask.stride, std::size_t(mask.width));
    cairo_surface_mark_dirty(surface);
    cairo_surface_set_device_scale(surface, mask.scale, mask.scale);
    return surface;
}

// Whether the matrix turns by a quarter, a half or three quarters, or flips, at an even stretch (to the
// rounding of a sine or a cosine): the turns for which cairo samples a glow's mask pixel by pixel at
// every drawing. Upright ones it lays on by its plain path already, at whole pixels.
bool turnsByQuarters(const cairo_matrix_t& m) {
    const double s = std::max(std::abs(m.xx) + std::abs(m.yx), std::abs(m.xy) + std::abs(m.yy));
    auto none = [s](double v) { return std::abs(v) <= 1e-9 * s; };
    auto even = [s](double a, double b) { return std::abs(std::abs(a) - std::abs(b)) <= 1e-9 * s; };
    if (!(s > 0))
        return false;
    if (none(m.xy) && none(m.yx))
        return even(m.xx, m.yy) && !(m.xx > 0 && m.yy > 0);
    return none(m.xx) && none(m.yy) && even(m.xy, m.yx);
}

// Whether a fraction of a pixel (0 to 1) is none, or may be, in cairo's 24.8 fixed point: a pattern
// moved by whole pixels of it alone is copied, not filtered. Taken a little wide of the rounding.
bool wholeInFixed(double fraction) {
    return fraction * 256 < 0.75 || fraction * 256 > 255.25;
}

// One byte a pixel, `width` x `height`, rows `stride` bytes apart: a kept part, or one turned to the
// device's axes.
struct AlphaPixels {
    const unsigned char* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
};

// The pixels sampled into `to` (w x h) as pixman's bilinear filter with 7-bit weights samples them, one
// pixel a device pixel, truncated, clear beyond them: device pixel (i, j) weighs pixels (offX + i,
// offY + j) to (offX + i + 1, offY + j + 1), the right ones by `right` and the left by 256 - `right` (of
// 256), the lower ones by `down` and the upper by 256 - `down`.
void sampleShifted(const AlphaPixels& from, unsigned char* to, int toStride, int w, int h, int offX, int offY,
                   std::uint32_t right, std::uint32_t down) {
    const std::uint32_t dx = right, dy = down;
    const std::uint32_t w00 = (256 - dx) * (256 - dy), w01 = dx * (256 - dy), w10 = (256 - dx) * dy,
                        w11 = dx * dy;
    // A row of the pixels with a clear pixel either side, so that the samples at its ends need no look
    // at its bounds; rows beyond them are all clear.
    const int padded = from.width + 2;
    thread_local std::vector<unsigned char> rows;
    // Room past the second row for the last eight samples' reach.
    rows.assign(std::size_t(padded) * 2 + 16, 0);
    const auto fill = [&](unsigned char* row, int y) {
        if (y >= 0 && y < from.height)
            std::memcpy(row + 1, from.pixels + std::ptrdiff_t(y) * from.stride, std::size_t(from.width));
        else
            std::memset(row + 1, 0, std::size_t(from.width));
    };
    for (int j = 0; j < h; ++j) {
        unsigned char* out = to + std::ptrdiff_t(j) * toStride;
        const int y1 = j + offY;
        if (y1 + 1 < 0 || y1 >= from.height) {
            std::memset(out, 0, std::size_t(w));
            continue;
        }
        unsigned char* top = rows.data();
        unsigned char* bottom = top + padded;
        fill(top, y1);
        fill(bottom, y1 + 1);
        int i = 0;
#if defined(__SSE2__)
        // Eight at a time where every sample reaches the pixels: those above and below weighed first (in
        // 16 bits), then those left and right (in 32), the same products summed.
        const int start = std::max(0, -1 - offX), end = std::min(w, from.width - offX);
        for (; i < start; ++i)
            out[i] = 0;
        const __m128i zero = _mm_setzero_si128(), up = _mm_set1_epi16(short(256 - dy)),
                      below = _mm_set1_epi16(short(dy)), left = _mm_set1_epi16(short(256 - dx)),
                      rightward = _mm_set1_epi16(short(dx));
        const auto column = [&](int q) {
            const __m128i t =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + q)), zero);
            const __m128i b =
                _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + q)), zero);
            return _mm_add_epi16(_mm_mullo_epi16(t, up), _mm_mullo_epi16(b, below));
        };
        for (; i + 8 <= end; i += 8) {
            const int p = i + offX + 1;
            const __m128i a = column(p), c = column(p + 1);
            const __m128i aLo = _mm_mullo_epi16(a, left), aHi = _mm_mulhi_epu16(a, left);
            const __m128i cLo = _mm_mullo_epi16(c, rightward), cHi = _mm_mulhi_epu16(c, rightward);
            const __m128i first =
                _mm_srli_epi32(_mm_add_epi32(_mm_unpacklo_epi16(aLo, aHi), _mm_unpacklo_epi16(cLo, cHi)), 16);
            const __m128i second =
                _mm_srli_epi32(_mm_add_epi32(_mm_unpackhi_epi16(aLo, aHi), _mm_unpackhi_epi16(cLo, cHi)), 16);
            const __m128i words = _mm_packs_epi32(first, second);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
        }
#endif
        for (; i < w; ++i) {
            // Pixel x1 is padded pixel x1 + 1; beyond the padding, clear.
            const int x1 = i + offX;
            if (x1 + 1 < 0 || x1 >= from.width) {
                out[i] = 0;
                continue;
            }
            const int p = x1 + 1;
            out[i] = static_cast<unsigned char>(
                (top[p] * w00 + top[p + 1] * w01 + bottom[p] * w10 + bottom[p + 1] * w11) >> 16);
        }
    }
}

// A fraction of a pixel in 16.16 fixed point, rounded as cairo hands a translation on to compositing.
std::int64_t fixed16(double v) {
    return std::int64_t(std::nearbyint(v * 65536));
}

// The kept mask moved by a fraction of a pixel at its own density, one mask pixel a device pixel, as
// compositing samples it into `to` (w x h, its pixel (0, 0) at (bx, by) from the device pixel that
// holds the kept part's corner, which falls at (fx, fy) in it): each device pixel's sample point is
// the kept part's pixel it covers less the fraction, in 16.16 fixed point rounded as cairo hands the
// translation on, and its value pixman's bilinear filter with 7-bit weights, truncated, clear beyond
// the kept part. The weights are the same at every pixel, so no sample needs a look at the matrix.
void sampleMovedMask(const KeptMask& mask, unsigned char* to, int toStride, int w, int h, int bx, int by,
                     double fx, double fy) {
    const std::int64_t tx = fixed16(bx - fx), ty = fixed16(by - fy);
    sampleShifted({mask.pixels.get(), mask.width, mask.height, mask.stride}, to, toStride, w, h,
                  int(tx >> 16), int(ty >> 16), std::uint32_t((tx >> 9) & 0x7f) << 1,
                  std::uint32_t((ty >> 9) & 0x7f) << 1);
}

// Whether a fraction of a pixel (0 to 1) is whole in cairo's 24.8 fixed point past doubt: well inside
// the rounding, where wholeInFixed takes it a little wide.
bool surelyWholeInFixed(double fraction) {
    return fraction * 256 < 0.25 || fraction * 256 > 255.75;
}

// The kept mask turned by quarters (or flipped) at one mask pixel a device pixel, as compositing samples
// it through the matrix `m` (its steps alone looked at) into `to`, as sampleMovedMask does upright: each
// device axis walks one of the mask's, forwards or back, so every sample weighs the same fractions of
// its pixels, and the mask turned to the device's axes (a copy) is sampled upright. Where the
// translation is whole in cairo's fixed point on both axes compositing copies the nearest pixel
// instead. False, having written nothing, where it cannot be told which.
bool sampleTurnedMask(const KeptMask& mask, const cairo_matrix_t& m, unsigned char* to, int toStride, int w,
                      int h, int bx, int by, double fx, double fy) {
    const auto unit = [](double v) { return std::abs(std::abs(v) - 1) <= 1e-9; };
    const auto none = [](double v) { return std::abs(v) <= 1e-9; };
    // Which of the mask's axes (0 across, 1 down) each device axis walks, and which way.
    const bool upright = unit(m.xx) && unit(m.yy) && none(m.xy) && none(m.yx);
    if (!upright && !(unit(m.xy) && unit(m.yx) && none(m.xx) && none(m.yy)))
        return false;
    const int axisX = upright ? 0 : 1, axisY = upright ? 1 : 0;
    const int signX = (axisX == 0 ? m.xx : m.xy) > 0 ? 1 : -1,
              signY = (axisY == 0 ? m.yx : m.yy) > 0 ? 1 : -1;
    const bool nearest = wholeInFixed(fx) && wholeInFixed(fy);
    if (nearest && !(surelyWholeInFixed(fx) && surelyWholeInFixed(fy)))
        return false;
    const int size[2] = {mask.width, mask.height};
    // Along a device axis from its box's first pixel (b from the corner's pixel, the corner at f in it),
    // forwards or back: the first sample's pixel in the turned copy, and the weight of the one after it.
    const auto along = [nearest](int b, double f, int sign, int extent, int& offset, std::uint32_t& weight) {
        // The sample point of the box's first pixel less half a pixel, on the mask's axis, in 16.16.
        const std::int64_t p =
            sign > 0 ? std::int64_t(b) * 65536 + fixed16(-f) : -std::int64_t(b) * 65536 - 65536 + fixed16(f);
        if (nearest) {
            // The pixel that holds the sample point, a hair back.
            const int at = int((p + 32768 - 1) >> 16);
            offset = sign > 0 ? at : extent - 1 - at;
            weight = 0;
            return;
        }
        const int first = int(p >> 16);
        const std::uint32_t next = std::uint32_t((p >> 9) & 0x7f) << 1;
        offset = sign > 0 ? first : extent - 2 - first;
        weight = sign > 0 ? next : 256 - next;
    };
    int offX = 0, offY = 0;
    std::uint32_t right = 0, down = 0;
    along(bx, fx, signX, size[axisX], offX, right);
    along(by, fy, signY, size[axisY], offY, down);
    // The mask turned to the device's axes: pixel (r, t) of the copy is the mask's pixel that device
    // pixel steps r across and t down reach from the corner (counted back from the far end where the
    // axis runs back).
    const int tw = size[axisX], th = size[axisY];
    thread_local std::vector<unsigned char> turned;
    turned.resize(std::size_t(tw) * std::size_t(th));
    const unsigned char* pixels = mask.pixels.get();
    const std::ptrdiff_t stepAcross = axisX == 0 ? 1 : mask.stride, stepDown = axisY == 0 ? 1 : mask.stride;
    for (int t = 0; t < th; ++t) {
        const int line = signY > 0 ? t : th - 1 - t;
        const unsigned char* from = pixels + line * stepDown + (signX > 0 ? 0 : (tw - 1) * stepAcross);
        const std::ptrdiff_t step = signX > 0 ? stepAcross : -stepAcross;
        unsigned char* row = turned.data() + std::ptrdiff_t(t) * tw;
        for (int r = 0; r < tw; ++r, from += step)
            row[r] = *from;
    }
    sampleShifted({turned.data(), tw, th, tw}, to, toStride, w, h, offX, offY, right, down);
    return true;
}

// The device pixels that sampling the kept part through `moved` (the matrix moved to the device pixel
// of the kept part's corner) reaches: its box, and a pixel or two more each way for the filter. No
// width when too large or empty.
struct SampledBox {
    int x = 0, y = 0, w = 0, h = 0;
};
SampledBox sampledBox(const KeptMask& mask, const cairo_matrix_t& moved, double x, double y) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (auto [u, v] : {std::pair{0, 0}, std::pair{mask.width, 0}, std::pair{0, mask.height},
                        std::pair{mask.width, mask.height}}) {
        double px = x + (mask.x + u) / mask.scale, py = y + (mask.y + v) / mask.scale;
        cairo_matrix_transform_point(&moved, &px, &py);
        x0 = std::min(x0, px);
        y0 = std::min(y0, py);
        x1 = std::max(x1, px);
        y1 = std::max(y1, py);
    }
    SampledBox box;
    box.x = int(std::floor(x0)) - 2;
    box.y = int(std::floor(y0)) - 2;
    const int w = int(std::ceil(x1)) + 2 - box.x, h = int(std::ceil(y1)) + 2 - box.y;
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
        return box;
    box.w = w;
    box.h = h;
    return box;
}

// The solid source as pixman holds it, premultiplied in eight bits a channel: what painting it leaves on
// a clear pixel. Kept for the last colour asked for: a read-out's glows are of one colour.
bool solidPixel(cairo_t* cr, std::uint32_t& pixel) {
    double rgba[4];
    if (cairo_pattern_get_rgba(cairo_get_source(cr), &rgba[0], &rgba[1], &rgba[2], &rgba[3]) !=
        CAIRO_STATUS_SUCCESS)
        return false;
    thread_local double kept[4] = {-1, -1, -1, -1};
    thread_local std::uint32_t keptPixel = 0;
    if (std::memcmp(kept, rgba, sizeof rgba) != 0) {
        cairo_surface_t* one = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* painting = cairo_create(one);
        cairo_set_source_rgba(painting, rgba[0], rgba[1], rgba[2], rgba[3]);
        cairo_paint(painting);
        cairo_destroy(painting);
        cairo_surface_flush(one);
        const bool painted = cairo_surface_status(one) == CAIRO_STATUS_SUCCESS;
        if (painted)
            std::memcpy(&keptPixel, cairo_image_surface_get_data(one), sizeof keptPixel);
        cairo_surface_destroy(one);
        if (!painted)
            return false;
        std::memcpy(kept, rgba, sizeof rgba);
    }
    pixel = keptPixel;
    return true;
}

// Lays the solid source through the A8 samples with their pixel (0, 0) on the device pixel (x, y), the
// current matrix the identity, as cairo_mask_surface does, without the setting up of a composite;
// false, having drawn nothing, where it leaves that to cairo.
bool layColourThrough(cairo_t* cr, cairo_surface_t* samples, int x, int y) {
    std::uint32_t colour = 0;
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER ||
        cairo_image_surface_get_format(samples) != CAIRO_FORMAT_A8 || !solidPixel(cr, colour))
        return false;
    cairo_surface_flush(samples);
    return detail::paintColourThroughAt(
        cr, colour, cairo_image_surface_get_data(samples), cairo_image_surface_get_stride(samples),
        cairo_image_surface_get_width(samples), cairo_image_surface_get_height(samples), x, y);
}

// Lays the kept mask (placed with the whole mask's corner at (x, y) in user space) on the target from a
// sampled copy with the device's own matrix, where the current matrix turns it by
// quarters, or holds it upright with its corner between pixels (a read-out's rows a third of a pixel
// down); false, having drawn nothing, elsewhere. The copy is what cairo's own sampling through the
// matrix writes into a clear mask of device pixels, the matrix moved by the whole pixels alone: each
// sample lands at the same fraction of a mask pixel, so holds the same value, and blending a value
// through an upright mask at whole pixels is the blend of the same value sampled.
bool maskSampled(cairo_t* cr, const KeptMask& mask, double x, double y) {
    if (cairo_pattern_get_type(cairo_get_source(cr)) != CAIRO_PATTERN_TYPE_SOLID)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const bool quarters = turnsByQuarters(m);
    if (!quarters && !(m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0))
        return false;
    // The kept part's corner on the device: its whole pixels and their fraction.
    double cx = x + mask.x / mask.scale, cy = y + mask.y / mask.scale;
    cairo_matrix_transform_point(&m, &cx, &cy);
    if (!std::isfinite(cx) || !std::isfinite(cy) || std::abs(cx) > 1e6 || std::abs(cy) > 1e6)
        return false;
    const double wholeX = std::floor(cx), wholeY = std::floor(cy);
    const double fx = cx - wholeX, fy = cy - wholeY;
    // Upright on whole pixels, compositing lays the mask on by its plain path.
    if (!quarters && fx == 0 && fy == 0)
        return false;
    // The matrix moved by the corner's whole pixels: the corner falls on (fx, fy).
    cairo_matrix_t moved = m;
    moved.x0 -= wholeX;
    moved.y0 -= wholeY;
    // Where the mask is laid: from a sampled copy of device pixels (bx, by) (w x h) from the device pixel
    // of the corner.
    const auto lay = [cr, wholeX, wholeY](cairo_surface_t* samples, int bx, int by) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        if (!layColourThrough(cr, samples, int(wholeX) + bx, int(wholeY) + by))
            cairo_mask_surface(cr, samples, wholeX + bx, wholeY + by);
        cairo_restore(cr);
    };
    // Upright at the mask's own density and moved by a fraction of a pixel (cairo copies a move by whole
    // pixels of its fixed point unfiltered): weighed here, with no pass through cairo's general sampling
    // of a mask, into memory kept for all masks. A copy kept with each mask would take fresh memory for
    // each new value of a read-out, and a page touched for the first time costs more than weighing the
    // few thousand pixels again: one is kept only for a mask laid at the same fraction a second time
    // running (a read-out's caption and unit, drawn again with each new value beside them).
    std::shared_ptr<KeptMask::Sampled> sampled = mask.sampled;
    const bool keptHolds = sampled && sampled->xx == m.xx && sampled->yx == m.yx && sampled->xy == m.xy &&
                           sampled->yy == m.yy && sampled->fx == fx && sampled->fy == fy;
    const bool upright =
        !quarters && m.xx == mask.scale && m.yy == mask.scale && !(wholeInFixed(fx) && wholeInFixed(fy));
    const bool again = mask.weighedFx == fx && mask.weighedFy == fy;
    if (upright && !keptHolds && !again) {
        mask.weighedFx = fx;
        mask.weighedFy = fy;
        const SampledBox box = sampledBox(mask, moved, x, y);
        if (box.w <= 0)
            return false;
        const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, box.w);
        thread_local std::vector<unsigned char> kept;
        std::vector<unsigned char> own;
        const std::size_t bytes = std::size_t(stride) * std::size_t(box.h);
        std::vector<unsigned char>& samples = std::int64_t(bytes) <= kMostScratchPixels ? kept : own;
        if (samples.size() < bytes)
            samples.resize(bytes);
        sampleMovedMask(mask, samples.data(), stride, box.w, box.h, box.x, box.y, fx, fy);
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(samples.data(), CAIRO_FORMAT_A8, box.w, box.h, stride);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return false;
        }
        lay(surface, box.x, box.y);
        cairo_surface_destroy(surface);
        return true;
    }
    if (!keptHolds) {
        const SampledBox box = sampledBox(mask, moved, x, y);
        if (box.w <= 0)
            return false;
        auto fresh = std::shared_ptr<KeptMask::Sampled>(new KeptMask::Sampled, [](KeptMask::Sampled* s) {
            cairo_surface_destroy(s->surface);
            delete s;
        });
        fresh->surface = cairo_image_surface_create(CAIRO_FORMAT_A8, box.w, box.h);
        if (cairo_surface_status(fresh->surface) != CAIRO_STATUS_SUCCESS)
            return false;
        // At one mask pixel a device pixel (a screen held sideways) weighed here: each new value's mask
        // would otherwise go once through cairo's general sampling.
        cairo_surface_flush(fresh->surface);
        if (upright) {
            sampleMovedMask(mask, cairo_image_surface_get_data(fresh->surface),
                            cairo_image_surface_get_stride(fresh->surface), box.w, box.h, box.x, box.y, fx,
                            fy);
            cairo_surface_mark_dirty(fresh->surface);
        } else if (mask.scale == 1 && sampleTurnedMask(mask, m, cairo_image_surface_get_data(fresh->surface),
                                                       cairo_image_surface_get_stride(fresh->surface), box.w,
                                                       box.h, box.x, box.y, fx, fy)) {
            cairo_surface_mark_dirty(fresh->surface);
        } else {
            cairo_t* sampling = cairo_create(fresh->surface);
            moved.x0 -= box.x;
            moved.y0 -= box.y;
            cairo_set_matrix(sampling, &moved);
            // The mask's own values copied as sampled: what white through them leaves on clear pixels,
            // without the blending of one through the other.
            cairo_set_operator(sampling, CAIRO_OPERATOR_SOURCE);
            cairo_surface_t* surface = keptMaskSurface(mask);
            if (!surface) {
                cairo_destroy(sampling);
                return false;
            }
            cairo_set_source_surface(sampling, surface, x, y);
            cairo_surface_destroy(surface);
            cairo_paint(sampling);
            cairo_destroy(sampling);
            cairo_surface_flush(fresh->surface);
        }
        fresh->xx = m.xx;
        fresh->yx = m.yx;
        fresh->xy = m.xy;
        fresh->yy = m.yy;
        fresh->fx = fx;
        fresh->fy = fy;
        fresh->x = box.x;
        fresh->y = box.y;
        fresh->width = box.w;
        fresh->height = box.h;
        mask.sampled = fresh;
        sampled = std::move(fresh);
    }
    lay(sampled->surface, sampled->x, sampled->y);
    return true;
}

} // namespace

GlowMasksUnkept::GlowMasksUnkept() : mKeptBefore(gKeepsMasks) {
    gKeepsMasks = false;
}

GlowMasksUnkept::~GlowMasksUnkept() {
    gKeepsMasks = mKeptBefore;
}

void drawTextGlow(Context& context, std::string_view text, const Font& font, const Rect& rect,
                  LineBreakMode mode, TextAlignment alignment, const TextGlow& glow) {
    if (text.empty() || !context.isValid() || !(glow.radius > 0) || !(glow.opacity > 0) ||
        rect.width() <= 0 || rect.height() <= 0)
        return;
    // The mask follows the drawing's own scale, so the blur is as fine as the text.
    const AffineTransform t = context.transform();
    const double scale = context.scale() * std::max(1e-3, std::hypot(t.a, t.b));
    const KeptMask* mask = glowMask(text, font, rect, mode, alignment, glow.radius, scale);
    // Where nothing glows, OVER and the other operators bounded by their mask leave every pixel as it is.
    const bool bounded = context.blendMode() == BlendMode::Normal;
    if (!mask || (bounded && !mask->pixels))
        return;
    context.saveState();
    context.setFillColor(glow.color.withAlpha(glow.color.alpha * std::clamp(glow.opacity, 0.0, 1.0)));
    const double margin = 2 * glow.radius;
    // Taken by reference, the drawing's few values take no memory of their own for the painting.
    const struct {
        const KeptMask& mask;
        double x, y;
        bool bounded, turnable;
    } laid{*mask, rect.x() - margin, rect.y() - margin, bounded, bounded && context.alpha() >= 1};
    context.fillUsing([&laid](cairo_t* cr) {
        if (laid.turnable && maskSampled(cr, laid.mask, laid.x, laid.y))
            return;
        cairo_surface_t* surface = laid.bounded ? keptMaskSurface(laid.mask) : wholeMaskSurface(laid.mask);
        if (!surface)
            return;
        cairo_mask_surface(cr, surface, laid.x, laid.y);
        cairo_surface_destroy(surface);
    });
    context.restoreState();
}

} // namespace graphics
