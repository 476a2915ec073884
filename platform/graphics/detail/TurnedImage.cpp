#include "platform/graphics/detail/TurnedImage.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace graphics::detail {

namespace {

#if defined(__SSE2__)
// Eight 16-bit channels times eight factors / 255, each rounded as pixman rounds it.
inline __m128i scaled(__m128i channels, __m128i factor) {
    return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(channels, factor), _mm_set1_epi16(0x80)),
                           _mm_set1_epi16(0x101));
}
// Four premultiplied pixels over four others, as compositeOver blends them (clear ones not left out).
inline __m128i overFour(__m128i s, __m128i beneath) {
    const __m128i zero = _mm_setzero_si128();
    // Each pixel's inverse alpha in the four 16-bit lanes of its channels.
    const __m128i alpha = _mm_srli_epi32(s, 24);
    const __m128i inverse =
        _mm_sub_epi16(_mm_set1_epi16(0xff), _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16)));
    const __m128i lo = scaled(_mm_unpacklo_epi8(beneath, zero), _mm_unpacklo_epi32(inverse, inverse));
    const __m128i hi = scaled(_mm_unpackhi_epi8(beneath, zero), _mm_unpackhi_epi32(inverse, inverse));
    return _mm_adds_epu8(_mm_packus_epi16(lo, hi), s);
}
#endif

// The floor of a / b for b != 0.
inline std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// The steps n at which value + n * step lies within [0, limit): from `from` to before `to`, narrowed
// to them (to <= from when there are none).
[[gnu::always_inline]] inline void narrowToStepsWithin(std::int64_t value, std::int64_t step,
                                                       std::int64_t limit, std::int64_t& from,
                                                       std::int64_t& to) {
    if (step > 0) {
        from = std::max(from, -floorDivide(value, step));
        to = std::min(to, -floorDivide(value - limit, step));
    } else if (step < 0) {
        from = std::max(from, floorDivide(value - limit, -step) + 1);
        to = std::min(to, floorDivide(value, -step) + 1);
    } else if (value < 0 || value >= limit) {
        to = from;
    }
}

// Premultiplied 0xAARRGGBB of the source.
struct Source {
    const std::uint8_t* data;
    int width, height, stride;
    const std::uint32_t* row(int y) const {
        return reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    }
};

#if !defined(__SSE2__)
// Two 8-bit channels of a pixel (blue and red, or green and alpha) a lane of 32 bits apart, so that
// one multiplication weighs both.
std::uint64_t lanes(std::uint32_t pixel) {
    return (pixel & 0xffu) | (std::uint64_t(pixel & 0xff0000u) << 16);
}
#endif

// Bilinear interpolation with 7-bit weights, as pixman does it for a filtered pattern.
[[gnu::always_inline]] inline std::uint32_t bilinear(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl,
                                                     std::uint32_t br, int distx, int disty) {
#if defined(__SSE2__)
    // The four channels at once, in 16-bit lanes: down the two columns first, then across. The sums
    // are those of the weighing of each pixel by both weights, to the same bits.
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(tr), int(tl)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(br), int(bl)), zero);
    const __m128i columns = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(128 - disty))),
                                          _mm_mullo_epi16(bottom, _mm_set1_epi16(short(disty))));
    // Each channel's left and right column side by side, weighed and added in one step.
    const __m128i pairs = _mm_unpacklo_epi16(columns, _mm_srli_si128(columns, 8));
    __m128i sum = _mm_madd_epi16(pairs, _mm_set1_epi32((distx << 16) | (128 - distx)));
    sum = _mm_srli_epi32(sum, 14);
    sum = _mm_packs_epi32(sum, sum);
    return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
    distx <<= 1;
    disty <<= 1;
    const std::uint64_t distxy = std::uint64_t(distx) * disty;
    const std::uint64_t distxiy = std::uint64_t(distx) * (256 - disty);
    const std::uint64_t distixy = std::uint64_t(256 - distx) * disty;
    const std::uint64_t distixiy = std::uint64_t(256 - distx) * (256 - disty);
    const std::uint64_t rb =
        lanes(tl) * distixiy + lanes(tr) * distxiy + lanes(bl) * distixy + lanes(br) * distxy;
    const std::uint64_t ag = lanes(tl >> 8) * distixiy + lanes(tr >> 8) * distxiy + lanes(bl >> 8) * distixy +
                             lanes(br >> 8) * distxy;
    const auto pack = [](std::uint64_t v) {
        return std::uint32_t((v >> 16) & 0xff) | std::uint32_t((v >> 32) & 0xff0000);
    };
    return pack(rb) | (pack(ag) << 8);
#endif
}

// x * a / 255 for the two channels of each 0x00ff00ff half, rounded as pixman rounds.
[[gnu::always_inline]] inline std::uint32_t scaleHalves(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = x * a + 0x00800080u;
    return ((t + ((t >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// src OVER dst, both premultiplied.
[[gnu::always_inline]] inline std::uint32_t over(std::uint32_t src, std::uint32_t dst) {
    const std::uint32_t inverse = 255 - (src >> 24);
    std::uint32_t rb = scaleHalves(dst & 0x00ff00ffu, inverse) + (src & 0x00ff00ffu);
    std::uint32_t ag = scaleHalves((dst >> 8) & 0x00ff00ffu, inverse) + ((src >> 8) & 0x00ff00ffu);
    // Saturated, as rounding may carry a channel past 255.
    rb |= 0x01000100u - ((rb >> 8) & 0x00010001u);
    ag |= 0x01000100u - ((ag >> 8) & 0x00010001u);
    return (rb & 0x00ff00ffu) | ((ag & 0x00ff00ffu) << 8);
}

#if defined(__SSE2__)
// Bilinear samples whose four pixels all lie inside the image, four at a time, laid over the target's
// pixels to[0] onwards: sample k at (u + k * stepU, v + k * stepV), 16.16. The same bits as bilinear()
// and over() give one at a time. Returns how many it laid: `count` rounded down to a multiple of four.
int layInsideFours(std::uint32_t* to, const Source& source, std::int64_t u, std::int64_t v,
                   std::int64_t stepU, std::int64_t stepV, int count, std::uint32_t opaqueBits) {
    const __m128i zero = _mm_setzero_si128();
    // Positions inside the image fit 32 bits; the vector steps wrap where a step past the run would not.
    __m128i us = _mm_setr_epi32(int(u), int(u + stepU), int(u + 2 * stepU), int(u + 3 * stepU));
    __m128i vs = _mm_setr_epi32(int(v), int(v + stepV), int(v + 2 * stepV), int(v + 3 * stepV));
    const __m128i stepUs = _mm_set1_epi32(int(std::uint32_t(std::uint64_t(stepU) * 4)));
    const __m128i stepVs = _mm_set1_epi32(int(std::uint32_t(std::uint64_t(stepV) * 4)));
    const __m128i sevenBits = _mm_set1_epi32(0x7f), whole = _mm_set1_epi32(128);
    const __m128i opaque = _mm_set1_epi32(int(opaqueBits)), allAlpha = _mm_set1_epi32(int(0xff000000u));
    const std::uint8_t* data = source.data;
    const std::ptrdiff_t stride = source.stride;
    int done = 0;
    for (; done + 4 <= count; done += 4, u += 4 * stepU, v += 4 * stepV) {
        const __m128i dx = _mm_and_si128(_mm_srli_epi32(us, 9), sevenBits);
        const __m128i dy = _mm_and_si128(_mm_srli_epi32(vs, 9), sevenBits);
        us = _mm_add_epi32(us, stepUs);
        vs = _mm_add_epi32(vs, stepVs);
        // Each sample's top pair (top left, top right) and bottom pair, two samples to a register.
        const auto pairAt = [&](std::int64_t su, std::int64_t sv) {
            return data + std::ptrdiff_t(sv >> 16) * stride + std::ptrdiff_t(su >> 16) * 4;
        };
        const auto load = [](const std::uint8_t* p) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        };
        const std::uint8_t* p0 = pairAt(u, v);
        const std::uint8_t* p1 = pairAt(u + stepU, v + stepV);
        const std::uint8_t* p2 = pairAt(u + 2 * stepU, v + 2 * stepV);
        const std::uint8_t* p3 = pairAt(u + 3 * stepU, v + 3 * stepV);
        const __m128i tops[2] = {_mm_unpacklo_epi64(load(p0), load(p1)),
                                 _mm_unpacklo_epi64(load(p2), load(p3))};
        const __m128i bottoms[2] = {_mm_unpacklo_epi64(load(p0 + stride), load(p1 + stride)),
                                    _mm_unpacklo_epi64(load(p2 + stride), load(p3 + stride))};
        // All sixteen pixels clear (beside a needle's shaft): nothing to lay.
        const __m128i any =
            _mm_or_si128(_mm_or_si128(tops[0], tops[1]), _mm_or_si128(bottoms[0], bottoms[1]));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, zero)) == 0xffff)
            continue;
        // Each weight in both 16-bit halves of its sample's lane; the columns' weights side by side.
        const __m128i dyBoth = _mm_or_si128(dy, _mm_slli_epi32(dy, 16));
        const __m128i dxPairs = _mm_or_si128(_mm_sub_epi32(whole, dx), _mm_slli_epi32(dx, 16));
        // One sample: down the two columns, top * (128 - dy) + bottom * dy, which fits 16 bits, as
        // top * 128 + (bottom - top) * dy in arithmetic that wraps to the same bits; then each channel's
        // left and right column side by side, weighed and added in one step.
        const auto weigh = [](__m128i top, __m128i bottom, __m128i weightY, __m128i weightX) {
            const __m128i columns =
                _mm_add_epi16(_mm_slli_epi16(top, 7), _mm_mullo_epi16(_mm_sub_epi16(bottom, top), weightY));
            const __m128i pairs = _mm_unpacklo_epi16(columns, _mm_srli_si128(columns, 8));
            return _mm_srli_epi32(_mm_madd_epi16(pairs, weightX), 14);
        };
        const __m128i s = _mm_packus_epi16(
            _mm_packs_epi32(weigh(_mm_unpacklo_epi8(tops[0], zero), _mm_unpacklo_epi8(bottoms[0], zero),
                                  _mm_shuffle_epi32(dyBoth, 0x00), _mm_shuffle_epi32(dxPairs, 0x00)),
                            weigh(_mm_unpackhi_epi8(tops[0], zero), _mm_unpackhi_epi8(bottoms[0], zero),
                                  _mm_shuffle_epi32(dyBoth, 0x55), _mm_shuffle_epi32(dxPairs, 0x55))),
            _mm_packs_epi32(weigh(_mm_unpacklo_epi8(tops[1], zero), _mm_unpacklo_epi8(bottoms[1], zero),
                                  _mm_shuffle_epi32(dyBoth, 0xaa), _mm_shuffle_epi32(dxPairs, 0xaa)),
                            weigh(_mm_unpackhi_epi8(tops[1], zero), _mm_unpackhi_epi8(bottoms[1], zero),
                                  _mm_shuffle_epi32(dyBoth, 0xff), _mm_shuffle_epi32(dxPairs, 0xff))));
        const __m128i clear = _mm_cmpeq_epi32(s, zero);
        const int clearMask = _mm_movemask_epi8(clear);
        if (clearMask == 0xffff)
            continue;
        auto* target = reinterpret_cast<__m128i*>(to + done);
        // All four opaque: they replace what lies beneath.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, allAlpha), allAlpha)) == 0xffff) {
            _mm_storeu_si128(target, s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(target);
        __m128i out = overFour(s, _mm_or_si128(d, opaque));
        // Clear samples leave their pixels as they were.
        if (clearMask)
            out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
        _mm_storeu_si128(target, out);
    }
    return done;
}
#endif

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels of the source over eight of the target, as compositeOver blends four at a time: within
// each half of the register, each pixel's inverse alpha in the four 16-bit lanes of its channels.
__attribute__((target("avx2"))) inline __m256i overEight(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(0x80),
                  divide = _mm256_set1_epi16(0x101), full = _mm256_set1_epi16(0xff);
    const __m256i alpha = _mm256_srli_epi32(s, 24);
    const __m256i inverse = _mm256_sub_epi16(full, _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16)));
    const __m256i lo = _mm256_mulhi_epu16(
        _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), _mm256_unpacklo_epi32(inverse, inverse)), half),
        divide);
    const __m256i hi = _mm256_mulhi_epu16(
        _mm256_add_epi16(
            _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), _mm256_unpackhi_epi32(inverse, inverse)), half),
        divide);
    return _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), s);
}

// The pairs of pixels (top left and top right, or `plus` bytes on, bottom left and bottom right) of
// samples 0, 1, 4 and 5 of those starting at `at`: the halves of the register hold samples 0 to 3 and
// 4 to 7 of eight, two samples to each 128 bits, as layInsideFours holds four.
__attribute__((target("avx2"))) inline __m256i pairsOfEight(const std::uint8_t* data, const std::int32_t* at,
                                                            std::ptrdiff_t plus) {
    const auto two = [&](int i) {
        return _mm_castpd_si128(_mm_loadh_pd(
            _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(data + at[i] + plus))),
            reinterpret_cast<const double*>(data + at[i + 1] + plus)));
    };
    return _mm256_inserti128_si256(_mm256_castsi128_si256(two(0)), two(4), 1);
}
// A sample in each half of the registers weighed as layInsideFours weighs one.
__attribute__((target("avx2"))) inline __m256i weighEight(__m256i top, __m256i bottom, __m256i weightY,
                                                          __m256i weightX) {
    const __m256i columns = _mm256_add_epi16(_mm256_slli_epi16(top, 7),
                                             _mm256_mullo_epi16(_mm256_sub_epi16(bottom, top), weightY));
    const __m256i pairs = _mm256_unpacklo_epi16(columns, _mm256_srli_si256(columns, 8));
    return _mm256_srli_epi32(_mm256_madd_epi16(pairs, weightX), 14);
}
// Eight samples, at (us, vs) (16.16, wrapped to 32 bits), weighed as layInsideFours weighs four: each
// half of the registers holds four of them. False, having weighed nothing, where all their pixels are
// clear.
__attribute__((target("avx2"), always_inline)) inline bool weighedEight(const Source& source, __m256i us,
                                                                        __m256i vs, __m256i& s) {
    const __m256i zero = _mm256_setzero_si256(), sevenBits = _mm256_set1_epi32(0x7f),
                  whole = _mm256_set1_epi32(128);
    // Where each sample's top pair (top left, top right) starts in the image's bytes.
    alignas(32) std::int32_t at[8];
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(at),
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(vs, 16), _mm256_set1_epi32(source.stride)),
                         _mm256_slli_epi32(_mm256_srli_epi32(us, 16), 2)));
    const __m256i tops[2] = {pairsOfEight(source.data, at, 0), pairsOfEight(source.data, at + 2, 0)};
    const __m256i bottoms[2] = {pairsOfEight(source.data, at, source.stride),
                                pairsOfEight(source.data, at + 2, source.stride)};
    const __m256i any =
        _mm256_or_si256(_mm256_or_si256(tops[0], tops[1]), _mm256_or_si256(bottoms[0], bottoms[1]));
    if (_mm256_testz_si256(any, any))
        return false;
    const __m256i dx = _mm256_and_si256(_mm256_srli_epi32(us, 9), sevenBits);
    const __m256i dy = _mm256_and_si256(_mm256_srli_epi32(vs, 9), sevenBits);
    const __m256i dyBoth = _mm256_or_si256(dy, _mm256_slli_epi32(dy, 16));
    const __m256i dxPairs = _mm256_or_si256(_mm256_sub_epi32(whole, dx), _mm256_slli_epi32(dx, 16));
    s = _mm256_packus_epi16(
        _mm256_packs_epi32(
            weighEight(_mm256_unpacklo_epi8(tops[0], zero), _mm256_unpacklo_epi8(bottoms[0], zero),
                       _mm256_shuffle_epi32(dyBoth, 0x00), _mm256_shuffle_epi32(dxPairs, 0x00)),
            weighEight(_mm256_unpackhi_epi8(tops[0], zero), _mm256_unpackhi_epi8(bottoms[0], zero),
                       _mm256_shuffle_epi32(dyBoth, 0x55), _mm256_shuffle_epi32(dxPairs, 0x55))),
        _mm256_packs_epi32(
            weighEight(_mm256_unpacklo_epi8(tops[1], zero), _mm256_unpacklo_epi8(bottoms[1], zero),
                       _mm256_shuffle_epi32(dyBoth, 0xaa), _mm256_shuffle_epi32(dxPairs, 0xaa)),
            weighEight(_mm256_unpackhi_epi8(tops[1], zero), _mm256_unpackhi_epi8(bottoms[1], zero),
                       _mm256_shuffle_epi32(dyBoth, 0xff), _mm256_shuffle_epi32(dxPairs, 0xff))));
    return true;
}
// Eight positions (16.16) a step apart from p on. Positions inside the image fit 32 bits; the vector
// steps wrap where a step past the run would not.
__attribute__((target("avx2"), always_inline)) inline __m256i positions(std::int64_t p, std::int64_t step) {
    return _mm256_add_epi32(
        _mm256_set1_epi32(int(p)),
        _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(int(step))));
}
// Eight weighed samples over the target's pixels d (opaque bits added beneath), clear ones leaving d.
__attribute__((target("avx2"), always_inline)) inline __m256i laidEight(__m256i s, __m256i d, __m256i opaque,
                                                                        __m256i clear, int clearMask) {
    const __m256i out = overEight(s, _mm256_or_si256(d, opaque));
    return clearMask ? _mm256_blendv_epi8(out, d, clear) : out;
}

// The samples layInsideFours lays, eight at a time where the processor has AVX2: each half of the
// registers weighs four of them as layInsideFours does, to the same bits. The long runs across a wide
// hand's shaft gain from it; a needle's runs of a few samples would not. Returns how many it laid:
// `count` rounded down to a multiple of eight, or with `last` (and count at least 8) all of them, the
// last few with the run's last eight, weighed and laid over the target as it was before the run.
__attribute__((target("avx2"))) int layInsideEights(std::uint32_t* to, const Source& source, std::int64_t u,
                                                    std::int64_t v, std::int64_t stepU, std::int64_t stepV,
                                                    int count, std::uint32_t opaqueBits, bool last) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i us = positions(u, stepU), vs = positions(v, stepV);
    const __m256i stepUs = _mm256_set1_epi32(int(std::uint32_t(std::uint64_t(stepU) * 8)));
    const __m256i stepVs = _mm256_set1_epi32(int(std::uint32_t(std::uint64_t(stepV) * 8)));
    const __m256i opaque = _mm256_set1_epi32(int(opaqueBits)), allAlpha = _mm256_set1_epi32(int(0xff000000u));
    const int whole = count & ~7;
    last = last && whole < count && count >= 8;
    __m256i s, lastOut = zero;
    if (last) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + count - 8));
        lastOut = d;
        if (weighedEight(source, positions(u + (count - 8) * stepU, stepU),
                         positions(v + (count - 8) * stepV, stepV), s)) {
            const __m256i clear = _mm256_cmpeq_epi32(s, zero);
            lastOut = laidEight(s, d, opaque, clear, _mm256_movemask_epi8(clear));
        }
    }
    int done = 0;
    for (; done < whole; done += 8, us = _mm256_add_epi32(us, stepUs), vs = _mm256_add_epi32(vs, stepVs)) {
        if (!weighedEight(source, us, vs, s))
            continue;
        const __m256i clear = _mm256_cmpeq_epi32(s, zero);
        const int clearMask = _mm256_movemask_epi8(clear);
        if (clearMask == -1)
            continue;
        auto* target = reinterpret_cast<__m256i*>(to + done);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, allAlpha), allAlpha)) == -1) {
            _mm256_storeu_si256(target, s);
            continue;
        }
        _mm256_storeu_si256(target, laidEight(s, _mm256_loadu_si256(target), opaque, clear, clearMask));
    }
    if (last) {
        alignas(32) std::uint32_t laid[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(laid), lastOut);
        std::memcpy(to + whole, laid + (whole - (count - 8)), std::size_t(count - whole) * 4);
        return count;
    }
    return done;
}
#endif

} // namespace

void imageBox(const cairo_matrix_t& toTarget, double w, double h, double margin, double& x0, double& y0,
              double& x1, double& y1) {
    x0 = y0 = 1e300;
    x1 = y1 = -1e300;
    const double a = -margin, b = w + margin, c = h + margin;
    for (const auto& [u, v] : {std::pair{a, a}, std::pair{b, a}, std::pair{a, c}, std::pair{b, c}}) {
        double x = u, y = v;
        cairo_matrix_transform_point(&toTarget, &x, &y);
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
}

PixelBox targetBox(const cairo_matrix_t& toTarget, double w, double h, double margin, const TargetPixels& target) {
    double x0, y0, x1, y1;
    imageBox(toTarget, w, h, margin, x0, y0, x1, y1);
    return {int(std::floor(x0 + target.offsetX)) - 1, int(std::floor(y0 + target.offsetY)) - 1,
            int(std::ceil(x1 + target.offsetX)) + 1, int(std::ceil(y1 + target.offsetY)) + 1};
}

PixelBox clipped(const PixelRect& r, const PixelBox& box, const TargetPixels& target) {
    return {std::max({box.x0, r.x, 0}), std::max({box.y0, r.y, 0}), std::min({box.x1, r.x + r.width, target.width}),
            std::min({box.y1, r.y + r.height, target.height})};
}

void rowSample(const cairo_matrix_t& toImage, double x, int py, const TargetPixels& target, double& u, double& v) {
    const double y = py - target.offsetY + 0.5;
    u = toImage.xx * x + toImage.xy * y + toImage.x0 - 0.5;
    v = toImage.yx * x + toImage.yy * y + toImage.y0 - 0.5;
}

namespace {

// Cairo's good filter for an image drawn through a matrix: the image's own pixels taken with pixman's
// bilinear filter while neither axis of the image is drawn smaller than 3/4, and otherwise a separable
// convolution whose box kernels are as wide as a device pixel spans of the image. The axes' shrinks are
// the lengths of the rows of the matrix from device pixels to the image's, as cairo takes them.
struct Shrink {
    double x = 1, y = 1;
};
Shrink shrinkOf(const cairo_matrix_t& toImage) {
    return {std::hypot(toImage.xx, toImage.xy), std::hypot(toImage.yx, toImage.yy)};
}
bool drawnBilinear(int filter, const Shrink& shrink) {
    return filter != CAIRO_FILTER_GOOD || (shrink.x < 4.0 / 3 && shrink.y < 4.0 / 3);
}
// Beyond this the kernels grow to many pixels a sample, and cairo is left to draw the image.
constexpr double kMostShrink = 3;

// One axis of the convolution: for each of its phases (the fraction of an image pixel the sample point
// lies at, in 1 << phaseBits steps) the weights of `width` neighbouring pixels in 16.16 fixed point, as
// cairo computes them for its box kernel.
struct Taps {
    int width = 0, phaseBits = 0;
    std::vector<std::int32_t> weights;
    // Two weights at every phase, never negative, that add up to one exactly (an axis drawn larger).
    bool wholePairs = false;
};
Taps makeBoxTaps(double r) {
    Taps taps;
    taps.width = int(std::ceil(r + 1));
    while (r * double(1 << taps.phaseBits) <= 128.0)
        ++taps.phaseBits;
    const int phases = 1 << taps.phaseBits;
    taps.weights.resize(std::size_t(phases) * std::size_t(taps.width));
    const auto box = [r](double x) {
        return std::max(0.0, std::min(std::min(r, 1.0), std::min((r + 1) / 2 - x, (r + 1) / 2 + x)));
    };
    std::int32_t* p = taps.weights.data();
    for (int i = 0; i < phases; ++i, p += taps.width) {
        const double frac = (i + 0.5) / phases;
        // The centre of the leftmost pixel.
        const double x1 = std::ceil(frac - taps.width / 2.0 - 0.5) - frac + 0.5;
        double total = 0;
        for (int j = 0; j < taps.width; ++j) {
            const double v = box(x1 + j);
            total += v;
            p[j] = std::int32_t(v * 65536.0);
        }
        // Normalised, with what rounding leaves over on the middle pixel.
        total = 1 / total;
        std::int32_t sum = 0;
        for (int j = 0; j < taps.width; ++j)
            sum += (p[j] = std::int32_t(p[j] * total));
        p[taps.width / 2] += 65536 - sum;
    }
    taps.wholePairs = taps.width == 2;
    for (std::size_t i = 0; taps.wholePairs && i < taps.weights.size(); i += 2)
        taps.wholePairs = taps.weights[i] >= 0 && taps.weights[i + 1] >= 0 &&
                          taps.weights[i] + taps.weights[i + 1] == 65536;
    return taps;
}
// The taps for a shrink, kept for the few shrinks that frames in a row draw at (a bob swinging through
// its scales draws each of its images at one each frame).
std::shared_ptr<const Taps> boxTaps(double r) {
    // Below 3/4 the axis is taken as it is: a kernel a pixel wide, which is the bilinear filter's tent.
    if (r < 4.0 / 3)
        r = 1;
    struct Kept {
        double r;
        std::shared_ptr<const Taps> taps;
    };
    constexpr std::size_t kMostKept = 8;
    thread_local std::vector<Kept> kept;
    for (const Kept& k : kept)
        if (k.r == r)
            return k.taps;
    if (kept.size() >= kMostKept)
        kept.erase(kept.begin());
    kept.push_back({r, std::make_shared<const Taps>(makeBoxTaps(r))});
    return kept.back().taps;
}

const Taps kNoTaps;

// The box of an image's pixels that hold anything (x1 <= x0 when none does): a hand's shaft is a few
// of its columns, and the rest of each row need not be visited. Images do not change, so it is found
// once and kept with the image's surface, with a copy of those pixels framed by a clear pixel each way:
// every bilinear sample that reaches a held pixel then takes its four pixels from inside the copy, and
// none needs a look at the image's edges.
struct HeldBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<std::uint32_t> framed;
    // Every row of the box holds the same pixels (a string, the same all along its length).
    bool rowsAlike = false;
    // The framed copy: its pixel (1, 1) is the image's (x0, y0).
    Source framedSource() const {
        const int width = x1 - x0 + 2;
        return {reinterpret_cast<const std::uint8_t*>(framed.data()), width, y1 - y0 + 2, width * 4};
    }
};
const cairo_user_data_key_t kHeldBoxKey{};

const HeldBox& heldBoxOf(cairo_surface_t* image, const Source& source) {
    if (const auto* kept = static_cast<const HeldBox*>(cairo_surface_get_user_data(image, &kHeldBoxKey)))
        return *kept;
    const PixelRect held = heldPixels(source.data, source.stride, 0, 0, source.width, source.height);
    auto box = std::make_unique<HeldBox>();
    if (held.width > 0) {
        *box = {held.x, held.y, held.x + held.width, held.y + held.height, {}};
        const int width = held.width + 2;
        box->framed.assign(std::size_t(width) * std::size_t(held.height + 2), 0);
        for (int y = 0; y < held.height; ++y)
            std::memcpy(box->framed.data() + std::size_t(y + 1) * std::size_t(width) + 1,
                        source.row(held.y + y) + held.x, std::size_t(held.width) * 4);
        box->rowsAlike = held.height >= 2;
        for (int y = 1; box->rowsAlike && y < held.height; ++y)
            box->rowsAlike = std::memcmp(source.row(held.y + y) + held.x, source.row(held.y) + held.x,
                                         std::size_t(held.width) * 4) == 0;
    }
    if (cairo_surface_set_user_data(image, &kHeldBoxKey, box.get(), [](void* data) {
            delete static_cast<HeldBox*>(data);
        }) != CAIRO_STATUS_SUCCESS) {
        // Not kept: drawn from a box that lasts the drawing.
        thread_local HeldBox unkept;
        unkept = std::move(*box);
        return unkept;
    }
    return *box.release();
}

// The image's pixels around a sample point weighed by the two axes' taps, premultiplied, as pixman's
// separable convolution fetches them.
class Convolution {
public:
    Convolution(const Source& source, const Taps& x, const Taps& y)
        : mSource(source), mX(x), mY(y), mShiftX(16 - x.phaseBits), mShiftY(16 - y.phaseBits),
          mHalfX((std::int64_t(1) << mShiftX) >> 1), mHalfY((std::int64_t(1) << mShiftY) >> 1),
          mOffX((((std::int64_t(x.width) << 16) - 65536) >> 1) + 1),
          mOffY((((std::int64_t(y.width) << 16) - 65536) >> 1) + 1) {}

    // At (cu, cv): the centre of a device pixel in the image's pixels, 16.16. `vectors` weighs the four
    // channels of a pixel together where the processor can (the same sums, the same bits).
    std::uint32_t at(std::int64_t cu, std::int64_t cv, bool vectors = false) const {
        // The sample point goes to the middle of its phase, whose weights are the kernel's there.
        const std::int64_t x = ((cu >> mShiftX) << mShiftX) + mHalfX;
        const std::int64_t y = ((cv >> mShiftY) << mShiftY) + mHalfY;
        const int x1 = int((x - mOffX) >> 16), y1 = int((y - mOffY) >> 16);
        const int w = mX.width, h = mY.width;
        if (x1 >= mSource.width || y1 >= mSource.height || x1 + w <= 0 || y1 + h <= 0)
            return 0;
        Window k{mX.weights.data() + std::ptrdiff_t((x & 0xffff) >> mShiftX) * w,
                 mY.weights.data() + std::ptrdiff_t((y & 0xffff) >> mShiftY) * h,
                 x1,
                 y1,
                 0,
                 w,
                 0,
                 h};
        if (x1 < 0 || x1 + w > mSource.width) {
            k.j0 = std::max(0, -x1);
            k.j1 = std::min(w, mSource.width - x1);
        }
        if (y1 < 0 || y1 + h > mSource.height) {
            k.i0 = std::max(0, -y1);
            k.i1 = std::min(h, mSource.height - y1);
        }
        return weighed(k, vectors);
    }

    // Rows y0 to before y1 of the image hold the same pixels (a string, the same all along its length):
    // while a sample's kernel covers two of them, whose weights add up to one, it weighs each column's
    // pixel by the column's weight alone, and the sample depends on where it falls across the rows and
    // nowhere else. Those few hundred places are weighed here once, for atAcross to give to the
    // thousands of samples of a long string. False, where that cannot be done (other taps; so many
    // places that weighing them all would cost more than the samples).
    bool keepAcross(int y0, int y1) {
        constexpr int kMostPlaces = 1024;
        const int w = mX.width, phases = 1 << mX.phaseBits;
        const int places = (mSource.width + w - 1) * phases;
        if (!mY.wholePairs || y1 - y0 < 2 || places > kMostPlaces)
            return false;
        mAlikeY0 = y0;
        mAlikeY1 = y1;
        thread_local std::vector<std::uint64_t> kept;
        thread_local std::vector<std::uint16_t> halves;
        kept.resize(std::size_t(places));
        halves.assign(std::size_t(phases), 0);
        mKept = kept.data();
        // For each phase along the rows, the bit of a phase's halves across them that meets its lowest
        // bit at half a unit (none where its weights are whole).
        thread_local std::vector<std::uint16_t> halfAlong;
        const int phasesY = 1 << mY.phaseBits;
        halfAlong.resize(std::size_t(phasesY));
        for (int q = 0; q < phasesY; ++q) {
            const auto low = std::uint32_t(mY.weights[std::size_t(q) * 2]) & 0xffffu;
            halfAlong[std::size_t(q)] = low ? std::uint16_t(1u << (15 - __builtin_ctz(low))) : 0;
        }
        mHalfAlong = halfAlong.data();
        // The row, a clear pixel for each column of the kernel beyond its ends.
        thread_local std::vector<std::uint32_t> padded;
        padded.assign(std::size_t(mSource.width + 2 * (w - 1)), 0);
        std::memcpy(padded.data() + (w - 1), mSource.row(y0), std::size_t(mSource.width) * 4);
        mPadded = padded.data();
        for (int q = 0; q < phases; ++q) {
            const std::int32_t* wx = mX.weights.data() + std::ptrdiff_t(q) * w;
            for (int j = 0; j < w; ++j)
                if (const auto low = std::uint32_t(wx[j]) & 0xffffu)
                    halves[std::size_t(q)] |= std::uint16_t(1u << __builtin_ctz(low));
        }
        // Where every phase along the rows has the same bit (as a string's taps along it have), each
        // place keeps only the halves that meet it, and a sample needs no look at its phase along.
        mOneAlong = std::all_of(halfAlong.begin(), halfAlong.end(),
                                [&](std::uint16_t bit) { return bit == halfAlong[0]; });
        if (mOneAlong) {
            for (std::uint16_t& bits : halves)
                bits &= halfAlong[0];
            std::fill(halfAlong.begin(), halfAlong.end(), std::uint16_t(0xffff));
        }
        // The places are kept in the order of the sample point's steps across the rows (cu >> mShiftX),
        // which go through the phases of one column after another: a sample finds its place with a
        // subtraction. Step hi * phases + q is at phase q of column hi + (where phase q's kernel starts).
        // Place x (its kernel from column x - (w - 1)) at phase q goes to firstAt[q] + x * phases.
        thread_local std::vector<std::int32_t> firstAt;
        firstAt.resize(std::size_t(phases));
        for (int q = 0; q < phases; ++q) {
            const int start = int(((std::int64_t(q) << mShiftX) + mHalfX - mOffX) >> 16);
            firstAt[std::size_t(q)] = (-(w - 1) - start) * phases + q;
        }
        const std::int32_t firstStep = *std::min_element(firstAt.begin(), firstAt.end());
        for (std::int32_t& at : firstAt)
            at -= firstStep;
        mFirstStep = firstStep;
        mPlaces = places;
#if defined(__x86_64__) && defined(__GNUC__)
        if (kFourLanes) {
            weighPlacesInLanes(padded.data(), mSource.width + w - 1, firstAt.data(), halves.data(),
                               kept.data());
            return true;
        }
#endif
        for (int q = 0; q < phases; ++q) {
            const std::int32_t* wx = mX.weights.data() + std::ptrdiff_t(q) * w;
            // Place x1 (from -(w - 1)) at this phase: columns x1 onwards, padded[x1 + w - 1] onwards.
            for (int x = 0; x < mSource.width + w - 1; ++x)
                kept[std::size_t(firstAt[std::size_t(q)] + x * phases)] =
                    weighedRow(padded.data() + x, wx, w) | std::uint64_t(halves[std::size_t(q)]) << 32;
        }
        return true;
    }
    // What at() gives, to the same bits, taken from what keepAcross weighed where it can.
    std::uint32_t atAcross(std::int64_t cu, std::int64_t cv, bool vectors) const {
        // Where the kernel reaches no column of the image, nothing.
        const std::int64_t place = (cu >> mShiftX) - mFirstStep;
        if (std::uint64_t(place) >= std::uint64_t(mPlaces))
            return 0;
        const int y1 = rowOf(cv);
        const int phaseY = int((cv >> mShiftY) & ((std::int64_t(1) << mY.phaseBits) - 1));
        if (y1 >= mAlikeY0 && y1 + 2 <= mAlikeY1)
            return keptAt(place, phaseY, cu, cv, vectors);
        // At a string's end: one of the kernel's rows on its first or last row, the other on a clear
        // one (every row beyond the alike ones is clear), or both on clear rows.
        if (y1 + 1 < mAlikeY0 || y1 >= mAlikeY1)
            return 0;
        const int w = mX.width;
        const std::int64_t x = ((cu >> mShiftX) << mShiftX) + mHalfX;
        const int x1 = int((x - mOffX) >> 16);
        return weighedRow(mPadded + (x1 + w - 1),
                          mX.weights.data() + std::ptrdiff_t((x & 0xffff) >> mShiftX) * w, w,
                          mY.weights[std::size_t(phaseY) * 2 + (y1 < mAlikeY0 ? 1 : 0)]);
    }

    // The samples of a row, the first at (cu, cv) and each next one a step on, for n from `first` to
    // before `end`, narrowed to where the kernel reaches a column of the image (elsewhere a sample gives
    // nothing; none left where end <= first), into samples[n]: what atAcross gives each, with what it
    // asks of each sample found once for the run where every sample of it falls among the rows alike.
    void acrossRow(std::int64_t cu, std::int64_t cv, std::int64_t stepU, std::int64_t stepV, int& first,
                   int& end, bool vectors, std::uint32_t* samples) const {
        keepPlaced(cu, stepU, first, end);
        if (end <= first)
            return;
        cu += first * stepU;
        cv += first * stepV;
        const int rowA = rowOf(cv), rowB = rowOf(cv + (end - 1 - first) * stepV);
        const int top = std::min(rowA, rowB), bottom = std::max(rowA, rowB);
        // Beyond the string's ends, every sample's kernel lies on clear rows.
        if (bottom + 1 < mAlikeY0 || top >= mAlikeY1) {
            end = first;
            return;
        }
        if (top < mAlikeY0 || bottom + 2 > mAlikeY1) {
            for (int n = first; n < end; ++n, cu += stepU, cv += stepV)
                samples[n] = atAcross(cu, cv, vectors);
            return;
        }
        if (mOneAlong) {
            for (int n = first; n < end; ++n, cu += stepU, cv += stepV) {
                const std::uint64_t kept = mKept[(cu >> mShiftX) - mFirstStep];
                samples[n] = kept >> 32 ? at(cu, cv, vectors) : std::uint32_t(kept);
            }
            return;
        }
        const std::int64_t phaseMaskY = (std::int64_t(1) << mY.phaseBits) - 1;
        for (int n = first; n < end; ++n, cu += stepU, cv += stepV) {
            const std::int64_t place = (cu >> mShiftX) - mFirstStep;
            samples[n] = keptAt(place, int((cv >> mShiftY) & phaseMaskY), cu, cv, vectors);
        }
    }

private:
    // Narrows [first, end) to the samples n, at cu + n * step across, that fall on a kept place: the
    // steps of the sample point from mFirstStep to before mFirstStep + mPlaces.
    void keepPlaced(std::int64_t cu, std::int64_t step, int& first, int& end) const {
        const std::int64_t unit = std::int64_t(1) << mShiftX;
        std::int64_t low = mFirstStep * unit, high = (mFirstStep + mPlaces) * unit;
        if (step == 0) {
            if (cu < low || cu >= high)
                end = first;
            return;
        }
        // Stepping back, the samples from the last place's end (exclusive) to the first's start.
        if (step < 0) {
            step = -step;
            cu = -cu;
            std::swap(low, high);
            low = 1 - low;
            high = 1 - high;
        }
        // The first n whose sample lies at `limit` or beyond.
        const auto firstFrom = [&](std::int64_t limit) {
            const std::int64_t a = limit - cu;
            return a >= 0 ? (a + step - 1) / step : -(-a / step);
        };
        first = int(std::max<std::int64_t>(first, firstFrom(low)));
        end = int(std::min<std::int64_t>(end, firstFrom(high)));
    }
    // The image's row at the top of the kernel at cv.
    int rowOf(std::int64_t cv) const {
        return int(((((cv >> mShiftY) << mShiftY) + mHalfY) - mOffY) >> 16);
    }
    // What keepAcross weighed at a place, the sample at (cu, cv): a column's two products round to its
    // weight, unless both stand at exactly half a unit, where they round up to one more (the lowest bits
    // set in the two weights add up to 15 then), and the sample is weighed afresh.
    std::uint32_t keptAt(std::int64_t place, int phaseY, std::int64_t cu, std::int64_t cv,
                         bool vectors) const {
        const std::uint64_t kept = mKept[place];
        return (kept >> 32) & mHalfAlong[phaseY] ? at(cu, cv, vectors) : std::uint32_t(kept);
    }
    // The kernel's weights at a sample and the pixels it covers: rows i0 to before i1 and columns j0 to
    // before j1 of the kernel, whose (0, 0) is the image's pixel (x1, y1).
    struct Window {
        const std::int32_t *wx, *wy;
        int x1, y1, j0, j1, i0, i1;
    };
    std::uint32_t weighed(const Window& k, [[maybe_unused]] bool vectors) const {
#if defined(__x86_64__) && defined(__GNUC__)
        if (vectors && kFourLanes)
            return weighedInLanes(k);
#endif
        // Two channels a multiplication, 32 bits apart: the weights are never negative and add up to
        // about one, so no sum reaches into the next channel's bits.
        std::uint64_t rb = 0, ag = 0;
        for (int i = k.i0; i < k.i1; ++i) {
            const std::int64_t fy = k.wy[i];
            if (!fy)
                continue;
            const std::uint32_t* row = mSource.row(k.y1 + i) + k.x1;
            for (int j = k.j0; j < k.j1; ++j)
                if (const std::uint32_t pixel = row[j])
                    addWeighed(rb, ag, pixel, std::uint64_t((k.wx[j] * fy + 0x8000) >> 16));
        }
        return packed(rb, ag);
    }
    // The pixel's channels times the weight added to the sums of blue and red, and of green and alpha.
    static void addWeighed(std::uint64_t& rb, std::uint64_t& ag, std::uint32_t pixel, std::uint64_t f) {
        rb += (std::uint64_t(pixel & 0xffu) | (std::uint64_t(pixel & 0xff0000u) << 16)) * f;
        ag += (std::uint64_t((pixel >> 8) & 0xffu) | (std::uint64_t(pixel & 0xff000000u) << 8)) * f;
    }
    // The sums rounded to a pixel.
    static std::uint32_t packed(std::uint64_t rb, std::uint64_t ag) {
        const auto channel = [](std::uint64_t total) {
            return std::uint32_t(std::min<std::uint64_t>(((total & 0xffffffffu) + 0x8000) >> 16, 0xff));
        };
        return channel(ag >> 32) << 24 | channel(rb >> 32) << 16 | channel(ag) << 8 | channel(rb);
    }
    // The kernel's w columns over pixels[0] onwards of one row, as weighed() weighs them with the row's
    // weight fy (at one, a product rounds to the column's weight itself). A string's row is mostly clear
    // pixels (its own margin and the clear ones beyond its ends), which add nothing.
    static std::uint32_t weighedRow(const std::uint32_t* pixels, const std::int32_t* wx, int w,
                                    std::int64_t fy = 65536) {
        std::uint64_t rb = 0, ag = 0;
        for (int j = 0; j < w; ++j)
            if (const std::uint32_t pixel = pixels[j])
                addWeighed(rb, ag, pixel, std::uint64_t((wx[j] * fy + 0x8000) >> 16));
        return packed(rb, ag);
    }
#if defined(__x86_64__) && defined(__GNUC__)
    static inline const bool kFourLanes = __builtin_cpu_supports("sse4.1");
    // What weighedRow gives each of `places` places along the padded row at each phase q across, into
    // kept[firstAt[q] + place * phases] with the phase's halves above it, with each pixel's four channels
    // in lanes found once for all of them.
    __attribute__((target("sse4.1"))) void weighPlacesInLanes(const std::uint32_t* padded, int places,
                                                              const std::int32_t* firstAt,
                                                              const std::uint16_t* halves,
                                                              std::uint64_t* kept) const {
        const int w = mX.width;
        thread_local std::vector<std::int32_t> channels;
        channels.resize(std::size_t(places + w - 1) * 4);
        auto* lanes = reinterpret_cast<__m128i_u*>(channels.data());
        for (int i = 0; i < places + w - 1; ++i)
            _mm_storeu_si128(lanes + i, _mm_cvtepu8_epi32(_mm_cvtsi32_si128(std::int32_t(padded[i]))));
        // The kernel's width is known for the few widths a drawing smaller than its pixels has.
        switch (w) {
        case 2:
            return weighPlacesOfWidth<2>(lanes, places, firstAt, halves, kept);
        case 3:
            return weighPlacesOfWidth<3>(lanes, places, firstAt, halves, kept);
        case 4:
            return weighPlacesOfWidth<4>(lanes, places, firstAt, halves, kept);
        default:
            break;
        }
        const int phases = 1 << mX.phaseBits;
        for (int q = 0; q < phases; ++q) {
            const std::int32_t* wx = mX.weights.data() + std::ptrdiff_t(q) * w;
            for (int x = 0; x < places; ++x) {
                __m128i sum = _mm_setzero_si128();
                for (int j = 0; j < w; ++j)
                    sum = _mm_add_epi32(sum, _mm_mullo_epi32(_mm_loadu_si128(lanes + x + j), _mm_set1_epi32(wx[j])));
                kept[std::size_t(firstAt[q] + x * phases)] = packedLanes(sum) | std::uint64_t(halves[q])
                                                                                    << 32;
            }
        }
    }
    // The same for a kernel W pixels wide: each place's pixels taken once for all the phases.
    template <int W>
    __attribute__((target("sse4.1"))) void
    weighPlacesOfWidth(const __m128i_u* lanes, int places, const std::int32_t* firstAt,
                       const std::uint16_t* halves, std::uint64_t* kept) const {
        const int phases = 1 << mX.phaseBits;
        for (int x = 0; x < places; ++x) {
            __m128i pixels[W];
            for (int j = 0; j < W; ++j)
                pixels[j] = _mm_loadu_si128(lanes + x + j);
            std::uint64_t* out = kept + std::ptrdiff_t(x) * phases;
            const std::int32_t* wx = mX.weights.data();
            for (int q = 0; q < phases; ++q, wx += W) {
                __m128i sum = _mm_mullo_epi32(pixels[0], _mm_set1_epi32(wx[0]));
                for (int j = 1; j < W; ++j)
                    sum = _mm_add_epi32(sum, _mm_mullo_epi32(pixels[j], _mm_set1_epi32(wx[j])));
                out[firstAt[q]] = packedLanes(sum) | std::uint64_t(halves[q]) << 32;
            }
        }
    }
    // Each lane's sum rounded and limited as packed() does it, packed to a pixel.
    __attribute__((target("sse4.1"))) static std::uint32_t packedLanes(__m128i sum) {
        const __m128i rounded = _mm_min_epu32(_mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(0x8000)), 16),
                                              _mm_set1_epi32(0xff));
        const __m128i words = _mm_packus_epi32(rounded, rounded);
        return std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
    }
    // Each channel in a lane of 32 bits, all four weighed by one multiplication; each lane's sum is the
    // one the two-channel sums above hold, and is rounded and limited alike.
    __attribute__((target("sse4.1"))) std::uint32_t weighedInLanes(const Window& k) const {
        __m128i sum = _mm_setzero_si128();
        for (int i = k.i0; i < k.i1; ++i) {
            const std::int64_t fy = k.wy[i];
            if (!fy)
                continue;
            const std::uint32_t* row = mSource.row(k.y1 + i) + k.x1;
            for (int j = k.j0; j < k.j1; ++j) {
                const std::uint32_t pixel = row[j];
                if (!pixel)
                    continue;
                const auto f = std::int32_t((k.wx[j] * fy + 0x8000) >> 16);
                const __m128i channels = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(std::int32_t(pixel)));
                sum = _mm_add_epi32(sum, _mm_mullo_epi32(channels, _mm_set1_epi32(f)));
            }
        }
        return packedLanes(sum);
    }
#endif

    const Source& mSource;
    const Taps &mX, &mY;
    const int mShiftX, mShiftY;
    // Half a phase; the kernel's offset from the sample point, and the fixed-point unit pixman subtracts.
    const std::int64_t mHalfX, mHalfY, mOffX, mOffY;
    // What keepAcross keeps: the rows alike, the row padded, and each place's sample once weighed, from
    // the phase step mFirstStep on.
    int mAlikeY0 = 0, mAlikeY1 = 0;
    const std::uint32_t* mPadded = nullptr;
    std::int64_t mFirstStep = 0;
    int mPlaces = 0;
    // Above each, the lowest bits set in its phase's weights (only those that meet the one bit of
    // every phase along, where mOneAlong, and every bit of mHalfAlong is set then).
    std::uint64_t* mKept = nullptr;
    std::uint16_t* mHalfAlong = nullptr;
    bool mOneAlong = false;
};

// Lays `count` samples of a convolution over the target's pixels: nothing where a sample is clear, and
// an opaque target's unused byte set only where one is laid.
// `room`: how many of the samples and of the target's pixels there are from the first on, at least
// `count`; a few past `count` (clear samples, pixels left as they are) round it up to fours.
void laySamplesOver(const std::uint32_t* samples, std::uint32_t* row, int count, int room,
                    std::uint32_t opaqueBits) {
    int i = 0;
#if defined(__SSE2__)
    if (const int fours = (count + 3) & ~3; fours <= room)
        count = fours;
    // Four at a time, blended as compositeOver blends them.
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(std::int32_t(opaqueBits));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
        const __m128i clear = _mm_cmpeq_epi32(s, zero);
        if (_mm_movemask_epi8(clear) == 0xffff)
            continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        const __m128i laid = overFour(s, _mm_or_si128(d, opaque));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i),
                         _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, laid)));
    }
#endif
    for (; i < count; ++i)
        if (const std::uint32_t s = samples[i])
            row[i] = s >> 24 == 0xff ? s : over(s, row[i] | opaqueBits);
}

} // namespace

bool turnedImageFits(cairo_surface_t* image, int filter, const cairo_matrix_t& toImage) {
    if (cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32)
        return false;
    if (filter != CAIRO_FILTER_GOOD && filter != CAIRO_FILTER_BILINEAR)
        return false;
    // An image drawn smaller than 3/4 of its pixels is filtered by cairo over more than four pixels:
    // done here too while the kernels stay a few pixels wide.
    const Shrink shrink = shrinkOf(toImage);
    return drawnBilinear(filter, shrink) || (shrink.x < kMostShrink && shrink.y < kMostShrink);
}

void compositeTurnedImage(cairo_surface_t* image, int filter, const cairo_matrix_t& toImage,
                          const TargetPixels& target, const PixelRect* rects, int count,
                          [[maybe_unused]] bool vectors) {
    cairo_matrix_t toTarget = toImage;
    if (cairo_matrix_invert(&toTarget) != CAIRO_STATUS_SUCCESS)
        return;
    const Source source{cairo_image_surface_get_data(image), cairo_image_surface_get_width(image),
                        cairo_image_surface_get_height(image), cairo_image_surface_get_stride(image)};
    const Shrink shrink = shrinkOf(toImage);
    const bool bilinearFilter = drawnBilinear(filter, shrink);
    const std::shared_ptr<const Taps> keptX = bilinearFilter ? nullptr : boxTaps(shrink.x),
                                      keptY = bilinearFilter ? nullptr : boxTaps(shrink.y);
    const Taps& tapsX = keptX ? *keptX : kNoTaps;
    const Taps& tapsY = keptY ? *keptY : kNoTaps;
    // How far outside the image the filter reaches (image pixels): half a pixel for the bilinear
    // filter, half a kernel for the convolution, and a pixel to spare. Drawn much larger, that is many
    // device pixels.
    const double reach = bilinearFilter ? 1 : std::max(tapsX.width, tapsY.width) / 2.0;
    const double offsetX = target.offsetX;
    const PixelBox box = targetBox(toTarget, source.width, source.height, reach, target);
    const int boxX0 = box.x0;

    // Along a row the sample point moves by (du, dv) a pixel. Bilinear filtering reads the four image
    // pixels around (u - 1/2, v - 1/2); something shows while that point lies within (-1, w) x (-1, h),
    // and within a pixel of the pixels that hold something.
    const double du = toImage.xx, dv = toImage.yx;
    const std::int64_t stepU = std::llround(du * 65536), stepV = std::llround(dv * 65536);
    // Samples that reach only clear pixels leave the target as it is: runs are cut to those that reach
    // the pixels that hold something.
    const HeldBox& held = heldBoxOf(image, source);
    if (held.x1 <= held.x0)
        return;
    const Source framed = held.framedSource();
    // The rows the held pixels reach: the rest of the image's box has no samples to lay.
    cairo_matrix_t heldToTarget = toTarget;
    cairo_matrix_translate(&heldToTarget, held.x0, held.y0);
    const PixelBox heldBox = targetBox(heldToTarget, held.x1 - held.x0, held.y1 - held.y0, reach, target);
    const std::int64_t insideU = std::int64_t(framed.width - 1) << 16,
                       insideV = std::int64_t(framed.height - 1) << 16;
    // The bounds of a kernel's samples that read held pixels, and the steps' inverses: each row's run
    // is then found with products, not quotients (a long turned string is many rows of a few pixels
    // each). Rounding them differently moves a run's ends by far less than the pixel they are widened by.
    const double lowU = held.x0 - tapsX.width / 2.0, limitHeldU = held.x1 + tapsX.width / 2.0 - 1;
    const double lowV = held.y0 - tapsY.width / 2.0, limitHeldV = held.y1 + tapsY.width / 2.0 - 1;
    const bool flatU = std::abs(du) < 1e-12, flatV = std::abs(dv) < 1e-12;
    const double inverseU = flatU ? 0 : 1 / du, inverseV = flatV ? 0 : 1 / dv;
    const double rowX = boxX0 - offsetX + 0.5;
    // One for all the rows: a long turned string is many rows of a few samples each.
    Convolution convolution(source, tapsX, tapsY);
    // A string, all alike along its length: each place across it weighed once.
    const bool across =
        !bilinearFilter && vectors && held.rowsAlike && convolution.keepAcross(held.y0, held.y1);
    if (across) {
        // A row's samples of the string, from the left of the image's box.
        thread_local std::vector<std::uint32_t> keptSamples;
        keptSamples.resize(std::size_t(std::max(0, box.x1 - box.x0) + 3));
        std::uint32_t* const samples = keptSamples.data();
        for (int i = 0; i < count; ++i) {
            const PixelBox part = clipped(rects[i], box, target);
            for (int py = part.y0; py < part.y1; ++py) {
                // The sample at each pixel's centre, stepped from the row's first as below.
                double u, v;
                rowSample(toImage, rowX, py, target, u, v);
                int first = part.x0 - boxX0, end = part.x1 - boxX0;
                convolution.acrossRow(roundedHalfAway(u * 65536) + 0x8000,
                                      roundedHalfAway(v * 65536) + 0x8000, stepU, stepV, first, end, vectors,
                                      samples);
                if (end <= first)
                    continue;
                // Clear past the run, for the samples laid four at a time.
                std::fill_n(samples + end, 3, 0u);
                laySamplesOver(
                    samples + first,
                    reinterpret_cast<std::uint32_t*>(target.data + std::ptrdiff_t(py) * target.stride) +
                        boxX0 + first,
                    end - first, std::min(box.x1 - boxX0 + 3, target.width - boxX0) - first,
                    target.opaque ? 0xff000000u : 0u);
            }
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        const PixelRect& r = rects[i];
        const PixelBox part = clipped(r, box, target);
        // Rows and columns that the held pixels reach: a part beside them (a band of the clip across
        // the hand's other end) has no row to visit.
        const int cx0 = std::max(part.x0, heldBox.x0), cy0 = std::max(part.y0, heldBox.y0),
                  cx1 = std::min(part.x1, heldBox.x1), cy1 = std::min(part.y1, heldBox.y1);
        if (cx1 <= cx0)
            continue;
        for (int py = cy0; py < cy1; ++py) {
            // The sample point at the centre of the row's pixel at the left of the image's box, less half
            // an image pixel: every pixel's sample is stepped from there, so that it comes out the same
            // however the repainted part is cut into rectangles.
            double u, v;
            rowSample(toImage, rowX, py, target, u, v);
            auto* row =
                reinterpret_cast<std::uint32_t*>(target.data + std::ptrdiff_t(py) * target.stride) + boxX0;
            if (!bilinearFilter) {
                // The run of the row whose samples fall inside, each bound widened by a pixel: every
                // pixel in it is checked again below. A kernel's samples read pixels from `first` to
                // before `end` while they lie within (first - width / 2, end + width / 2 - 1).
                double from = cx0 - boxX0, to = cx1 - boxX0;
                auto keep = [&](double start, bool flat, double inverse, double low, double limit) {
                    if (flat) {
                        if (!(start > low && start < limit))
                            to = from - 1;
                        return;
                    }
                    double a = (low - start) * inverse, b = (limit - start) * inverse;
                    if (a > b)
                        std::swap(a, b);
                    from = std::max(from, std::floor(a) - 1);
                    to = std::min(to, std::ceil(b) + 1);
                };
                keep(u, flatU, inverseU, lowU, limitHeldU);
                keep(v, flatV, inverseV, lowV, limitHeldV);
                if (to <= from)
                    continue;
                // Sample points in 16.16 fixed point, stepped along the run; the convolution takes the
                // sample at the pixel's centre itself.
                const int first = int(from);
                const std::int64_t fu = roundedHalfAway(u * 65536) + first * stepU + 0x8000,
                                   fv = roundedHalfAway(v * 65536) + first * stepV + 0x8000;
                const auto laySample = [&](int n, std::uint32_t s) {
                    if (s == 0)
                        return;
                    std::uint32_t& d = row[n];
                    d = s >> 24 == 0xff ? s : over(s, target.opaque ? d | 0xff000000u : d);
                };
                for (int n = first; n < int(to); ++n)
                    laySample(n, convolution.at(fu + (n - first) * stepU, fv + (n - first) * stepV, vectors));
                continue;
            }
            // Bilinear samples (less half a pixel) read the four pixels around them from the framed copy
            // of the held pixels: those whose four pixels lie inside it, u from 0 to before insideU
            // (16.16), v likewise, are one run along the row, found exactly from the sample points in
            // fixed point; the samples either side of it reach only clear pixels.
            std::int64_t fu = roundedHalfAway(u * 65536) + (std::int64_t(1 - held.x0) << 16),
                         fv = roundedHalfAway(v * 65536) + (std::int64_t(1 - held.y0) << 16);
            std::int64_t from = cx0 - boxX0, to = cx1 - boxX0;
            narrowToStepsWithin(fu, stepU, insideU, from, to);
            narrowToStepsWithin(fv, stepV, insideV, from, to);
            if (to <= from)
                continue;
            int n = int(from);
            const int end = int(to);
            fu += n * stepU;
            fv += n * stepV;
            // Turned by a whole quarter at the image's own density and on whole pixels (a scale or a
            // dial held sideways): every sample falls on an image pixel, whose weight is all of it.
            // Copied as the filter would give it, without weighing four pixels for each.
            if ((stepU & 0xffff) == 0 && (stepV & 0xffff) == 0 && ((fu >> 9) & 0x7f) == 0 &&
                ((fv >> 9) & 0x7f) == 0) {
                for (; n < end; ++n, fu += stepU, fv += stepV) {
                    const std::uint32_t s = framed.row(int(fv >> 16))[fu >> 16];
                    if (s == 0)
                        continue;
                    std::uint32_t& d = row[n];
                    d = s >> 24 == 0xff ? s : over(s, target.opaque ? d | 0xff000000u : d);
                }
                continue;
            }
            const std::uint32_t opaqueBits = target.opaque ? 0xff000000u : 0;
            // The sample's four pixels (top left at ix, iy) weighed, laid over the target's pixel n.
            const auto lay = [&](int n, std::uint32_t tl, std::uint32_t tr, std::uint32_t bl,
                                 std::uint32_t br, std::int64_t su, std::int64_t sv) {
                if ((tl | tr | bl | br) == 0)
                    return;
                const std::uint32_t s =
                    bilinear(tl, tr, bl, br, int((su >> 9) & 0x7f), int((sv >> 9) & 0x7f));
                if (s == 0)
                    return;
                std::uint32_t& d = row[n];
                d = s >> 24 == 0xff ? s : over(s, d | opaqueBits);
            };
            int count = end - n;
#if defined(__SSE2__)
            if (vectors) {
                int laid = 0;
#if defined(__x86_64__) && defined(__GNUC__)
                static const bool eights = __builtin_cpu_supports("avx2");
                // The few samples past the last whole eight are laid with the run's last eight where
                // weighing them four and one at a time would cost more.
                if (eights && count >= 8)
                    laid = layInsideEights(row + n, framed, fu, fv, stepU, stepV, count, opaqueBits,
                                           (count & 7) == 3 || (count & 7) >= 5);
#endif
                // Most runs end with fewer than four samples left: no vectors are set up for them.
                if (count - laid >= 4)
                    laid += layInsideFours(row + n + laid, framed, fu + laid * stepU, fv + laid * stepV,
                                           stepU, stepV, count - laid, opaqueBits);
                count -= laid;
                n += laid;
                fu += laid * stepU;
                fv += laid * stepV;
            }
#endif
            for (; count > 0; --count, ++n, fu += stepU, fv += stepV) {
                const std::uint32_t* top = framed.row(int(fv >> 16)) + int(fu >> 16);
                const std::uint32_t* bottom = reinterpret_cast<const std::uint32_t*>(
                    reinterpret_cast<const std::uint8_t*>(top) + framed.stride);
                lay(n, top[0], top[1], bottom[0], bottom[1], fu, fv);
            }
        }
    }
}


#if defined(__x86_64__) && defined(__GNUC__)
namespace {
// Eight pixels at a time where the processor has AVX2 (count at least 8): what lies over a swinging
// needle (a dial's glass and cap) is laid over it on every frame. A run whose length is not a multiple
// of eight ends with the last eight of it, blended over the target as it was before the run: the pixels
// short of a whole eight cost as much as a whole eight, not a pixel at a time each.
__attribute__((target("avx2"))) int compositeOverWide(const std::uint32_t* source, std::uint32_t* target,
                                                      int count) {
    const __m256i allAlpha = _mm256_set1_epi32(int(0xff000000u));
    const int whole = count & ~7;
    bool tail = whole < count;
    __m256i last = _mm256_setzero_si256();
    if (tail) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + count - 8));
        tail = !_mm256_testz_si256(s, s);
        if (tail)
            last = overEight(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target + count - 8)));
    }
    for (int i = 0; i < whole; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        if (_mm256_testz_si256(s, s))
            continue;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, allAlpha), allAlpha)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i), overEight(s, d));
    }
    // The last eight whole: those of them that the loop blended it blended over the same target pixels
    // to the same values.
    if (tail)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + count - 8), last);
    return count;
}
} // namespace
#endif

void compositeOver(const std::uint32_t* source, std::uint32_t* target, int count) {
    int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && count >= 8)
        i = compositeOverWide(source, target, count);
#endif
#if defined(__SSE2__)
    // Four pixels at a time: target * (255 - alpha) / 255, rounded as above, plus the source, saturated.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        // All four transparent: nothing changes; all four opaque: the source replaces the target.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff)
            continue;
        const __m128i alpha = _mm_srli_epi32(s, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(0xff))) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), overFour(s, d));
    }
#endif
    for (; i < count; ++i) {
        const std::uint32_t s = source[i];
        if (s == 0)
            continue;
        target[i] = s >> 24 == 0xff ? s : over(s, target[i]);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {
// compositeOverWide for a source all of one pixel: the pixel's alpha taken apart once, and the pixels past
// the last whole eight laid through a mask of them (as few as one).
__attribute__((target("avx2"))) void compositeSolidOverWide(std::uint32_t pixel, std::uint32_t* target,
                                                            int count) {
    const __m256i s = _mm256_set1_epi32(int(pixel));
    const int whole = count & ~7;
    const __m256i rest =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(count - whole), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    int* past = reinterpret_cast<int*>(target + whole);
    if (pixel >> 24 == 0xff) {
        for (int i = 0; i < whole; i += 8)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i), s);
        _mm256_maskstore_epi32(past, rest, s);
        return;
    }
    for (int i = 0; i < whole; i += 8) {
        __m256i* eight = reinterpret_cast<__m256i*>(target + i);
        _mm256_storeu_si256(eight, overEight(s, _mm256_loadu_si256(eight)));
    }
    if (whole < count)
        _mm256_maskstore_epi32(past, rest, overEight(s, _mm256_maskload_epi32(past, rest)));
}
} // namespace
#endif

void compositeSolidOver(std::uint32_t pixel, std::uint32_t* target, int count) {
    if (!pixel || count <= 0)
        return;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        compositeSolidOverWide(pixel, target, count);
        return;
    }
#endif
    if (pixel >> 24 == 0xff) {
        std::fill_n(target, count, pixel);
        return;
    }
    for (int i = 0; i < count; ++i)
        target[i] = over(pixel, target[i]);
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {
// Rows of eight or more pixels each: the per-row blend taken in, with nothing set up again for each row.
__attribute__((target("avx2"))) void compositeOverRowsWide(const unsigned char* source,
                                                           std::ptrdiff_t sourceStride, unsigned char* target,
                                                           std::ptrdiff_t targetStride, int count, int rows) {
    for (int row = 0; row < rows; ++row)
        compositeOverWide(reinterpret_cast<const std::uint32_t*>(source + row * sourceStride),
                          reinterpret_cast<std::uint32_t*>(target + row * targetStride), count);
}
} // namespace
#endif

void compositeOverRows(const unsigned char* source, std::ptrdiff_t sourceStride, unsigned char* target,
                       std::ptrdiff_t targetStride, int count, int rows) {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && count >= 8) {
        compositeOverRowsWide(source, sourceStride, target, targetStride, count, rows);
        return;
    }
#endif
    for (int row = 0; row < rows; ++row)
        compositeOver(reinterpret_cast<const std::uint32_t*>(source + row * sourceStride),
                      reinterpret_cast<std::uint32_t*>(target + row * targetStride), count);
}

void compositeOverAtAlpha(const std::uint32_t* source, std::uint32_t* target, int count, int alpha) {
    if (alpha >= 255) {
        compositeOver(source, target, count);
        return;
    }
    if (alpha <= 0)
        return;
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time: the source times the alpha, then over the target as compositeOver blends.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(0xff),
                  seen = _mm_set1_epi16(std::int16_t(alpha));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff)
            continue;
        const __m128i sLo = scaled(_mm_unpacklo_epi8(s, zero), seen),
                      sHi = scaled(_mm_unpackhi_epi8(s, zero), seen);
        // Each pixel's inverse alpha in the four 16-bit lanes of its channels.
        const __m128i inverseLo =
            _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xff), 0xff));
        const __m128i inverseHi =
            _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xff), 0xff));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
        const __m128i lo = scaled(_mm_unpacklo_epi8(d, zero), inverseLo);
        const __m128i hi = scaled(_mm_unpackhi_epi8(d, zero), inverseHi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i),
                         _mm_adds_epu8(_mm_packus_epi16(lo, hi), _mm_packus_epi16(sLo, sHi)));
    }
#endif
    for (; i < count; ++i) {
        const std::uint32_t s = source[i];
        if (s == 0)
            continue;
        const std::uint32_t faded = scaleHalves(s & 0x00ff00ffu, std::uint32_t(alpha)) |
                                    scaleHalves((s >> 8) & 0x00ff00ffu, std::uint32_t(alpha)) << 8;
        target[i] = over(faded, target[i]);
    }
}

namespace {

// A times b / 255, rounded as pixman rounds it.
std::uint32_t times255(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 0x80;
    return (t + (t >> 8)) >> 8;
}

void compositeWhiteOverFrom(const std::uint8_t* coverage, std::uint32_t* target, int i, int count, int alpha) {
    for (; i < count; ++i) {
        if (!coverage[i])
            continue;
        const std::uint32_t white = times255(coverage[i], std::uint32_t(alpha));
        const std::uint32_t d = target[i];
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= std::min<std::uint32_t>(255, white + times255((d >> shift) & 0xff, 255 - white)) << shift;
        target[i] = out;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels at a time where the processor has AVX2: the glow over a whole screen on every frame of
// a flash.
__attribute__((target("avx2"))) __m256i scaledWide(__m256i channels, __m256i factor) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(channels, factor), _mm256_set1_epi16(0x80)),
                              _mm256_set1_epi16(0x101));
}

__attribute__((target("avx2"))) int compositeWhiteOverWide(const std::uint8_t* coverage, std::uint32_t* target,
                                                            int count, int alpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i seen = _mm_set1_epi16(std::int16_t(alpha)), half8 = _mm_set1_epi16(0x80),
                  divide8 = _mm_set1_epi16(0x101);
    const __m256i full = _mm256_set1_epi16(0xff), zero256 = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i g = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(coverage + i));
        // Each pixel's white: eight 16-bit lanes, then four lanes of each pixel's channels, in the order
        // the target's pixels unpack in (0 1 | 4 5 and 2 3 | 6 7).
        const __m128i white = _mm_mulhi_epu16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(g, zero), seen), half8), divide8);
        const __m256i pairs =
            _mm256_set_m128i(_mm_unpackhi_epi16(white, white), _mm_unpacklo_epi16(white, white));
        const __m256i whiteLo = _mm256_unpacklo_epi32(pairs, pairs), whiteHi = _mm256_unpackhi_epi32(pairs, pairs);
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target + i));
        const __m256i lo = scaledWide(_mm256_unpacklo_epi8(d, zero256), _mm256_sub_epi16(full, whiteLo));
        const __m256i hi = scaledWide(_mm256_unpackhi_epi8(d, zero256), _mm256_sub_epi16(full, whiteHi));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i),
                            _mm256_adds_epu8(_mm256_packus_epi16(lo, hi), _mm256_packus_epi16(whiteLo, whiteHi)));
    }
    return i;
}

// Sixteen pixels at a time where the processor has AVX-512: half the instructions of the eight-pixel
// blend for a flash's glow. Each 128-bit lane of the target (pixels 4j to 4j + 3) unpacks its low
// half to pixels 4j and 4j + 1 and its high half to 4j + 2 and 4j + 3, four 16-bit channels each; the
// whites are spread the same way from the sixteen computed together.
struct WhiteSpread {
    alignas(64) std::uint16_t lo[32];
    alignas(64) std::uint16_t hi[32];
    constexpr WhiteSpread() : lo(), hi() {
        for (int lane = 0; lane < 32; ++lane) {
            lo[lane] = std::uint16_t(lane / 8 * 4 + lane % 8 / 4);
            hi[lane] = std::uint16_t(lane / 8 * 4 + 2 + lane % 8 / 4);
        }
    }
};
constexpr WhiteSpread kWhiteSpread;

__attribute__((target("avx512f,avx512bw"))) __m512i scaledWider(__m512i channels, __m512i factor) {
    return _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(channels, factor), _mm512_set1_epi16(0x80)),
                              _mm512_set1_epi16(0x101));
}

__attribute__((target("avx512f,avx512bw"))) int
compositeWhiteOverWider(const std::uint8_t* coverage, std::uint32_t* target, int count, int alpha) {
    const __m256i seen = _mm256_set1_epi16(std::int16_t(alpha)), half = _mm256_set1_epi16(0x80),
                  divide = _mm256_set1_epi16(0x101);
    const __m512i full = _mm512_set1_epi16(0xff), zero = _mm512_setzero_si512();
    const __m512i spreadLo = _mm512_load_si512(kWhiteSpread.lo),
                  spreadHi = _mm512_load_si512(kWhiteSpread.hi);
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i));
        const __m256i white = _mm256_mulhi_epu16(
            _mm256_add_epi16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(g), seen), half), divide);
        const __m512i whites = _mm512_castsi256_si512(white);
        const __m512i whiteLo = _mm512_permutexvar_epi16(spreadLo, whites);
        const __m512i whiteHi = _mm512_permutexvar_epi16(spreadHi, whites);
        const __m512i d = _mm512_loadu_si512(target + i);
        const __m512i lo = scaledWider(_mm512_unpacklo_epi8(d, zero), _mm512_sub_epi16(full, whiteLo));
        const __m512i hi = scaledWider(_mm512_unpackhi_epi8(d, zero), _mm512_sub_epi16(full, whiteHi));
        _mm512_storeu_si512(
            target + i, _mm512_adds_epu8(_mm512_packus_epi16(lo, hi), _mm512_packus_epi16(whiteLo, whiteHi)));
    }
    return i;
}
#endif

} // namespace

void compositeWhiteOver(const std::uint8_t* coverage, std::uint32_t* target, int count, int alpha) {
    // The coverage seen at the alpha, and the target's channels times what that leaves: the products
    // pixman takes of a white picture's channels and of its alpha, rounded alike.
    int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wider = __builtin_cpu_supports("avx512bw");
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wider)
        i = compositeWhiteOverWider(coverage, target, count, alpha);
    if (wide)
        i += compositeWhiteOverWide(coverage + i, target + i, count - i, alpha);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(0xff),
                  seen = _mm_set1_epi16(std::int16_t(alpha));
    for (; i + 4 <= count; i += 4) {
        std::uint32_t four;
        std::memcpy(&four, coverage + i, 4);
        // Each pixel's white in the four 16-bit lanes of its channels.
        const __m128i white = scaled(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero), seen);
        const __m128i pairs = _mm_unpacklo_epi16(white, white);
        const __m128i whiteLo = _mm_unpacklo_epi32(pairs, pairs), whiteHi = _mm_unpackhi_epi32(pairs, pairs);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i));
        const __m128i lo = scaled(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, whiteLo));
        const __m128i hi = scaled(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, whiteHi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i),
                         _mm_adds_epu8(_mm_packus_epi16(lo, hi), _mm_packus_epi16(whiteLo, whiteHi)));
    }
#endif
    compositeWhiteOverFrom(coverage, target, i, count, alpha);
}

namespace {

// Pixels of a row compared a run at a time with clear ones: most of a picture's rows, and the ends of
// the others, are clear, and one comparison of a run costs far less than a look at each pixel.
constexpr int kClearRun = 256;
const std::uint32_t kClearPixels[kClearRun] = {};

// Where the first pixel of the row that holds something is; w where none does.
int firstHeld(const std::uint32_t* row, int w) {
    int x = 0;
    for (int n = std::min(kClearRun, w); n > 0 && !std::memcmp(row + x, kClearPixels, std::size_t(n) * 4);
         n = std::min(kClearRun, w - x))
        x += n;
    while (x < w && !row[x])
        ++x;
    return x;
}

// Just past the last pixel of the row that holds something, in a row where one does.
int lastHeld(const std::uint32_t* row, int w) {
    int end = w;
    for (int n = std::min(kClearRun, end);
         n > 0 && !std::memcmp(row + end - n, kClearPixels, std::size_t(n) * 4); n = std::min(kClearRun, end))
        end -= n;
    while (end > 0 && !row[end - 1])
        --end;
    return end;
}

} // namespace

PixelRect heldPixels(cairo_surface_t* image) {
    return heldPixels(cairo_image_surface_get_data(image), cairo_image_surface_get_stride(image), 0, 0,
                      cairo_image_surface_get_width(image), cairo_image_surface_get_height(image));
}

namespace {
// An image placed in device pixels, read row by row, clear outside its box.
struct PlacedImage {
    const std::uint8_t* data;
    int stride;
    PixelRect box;
    PlacedImage(cairo_surface_t* image, const PixelRect& placed)
        : data(cairo_image_surface_get_data(image)), stride(cairo_image_surface_get_stride(image)),
          box(placed) {}
    // Row y's pixels from the box's left edge; null outside the box.
    const std::uint32_t* row(int y) const {
        return y >= box.y && y < box.y + box.height
                   ? reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y - box.y) * stride)
                   : nullptr;
    }
};

bool allClear(const std::uint32_t* pixels, int count) {
    std::uint32_t held = 0;
    for (int i = 0; i < count; ++i)
        held |= pixels[i];
    return held == 0;
}

// Whether the two images' row y differs anywhere: where both boxes hold it compared at once, elsewhere
// each one's pixels clear.
bool rowDiffers(const PlacedImage& a, const PlacedImage& b, int y) {
    const std::uint32_t *ra = a.row(y), *rb = b.row(y);
    if (!ra || !rb)
        return ra ? !allClear(ra, a.box.width) : rb && !allClear(rb, b.box.width);
    const int ax1 = a.box.x + a.box.width, bx1 = b.box.x + b.box.width;
    const int lo = std::max(a.box.x, b.box.x), hi = std::min(ax1, bx1);
    if (lo >= hi)
        return !allClear(ra, a.box.width) || !allClear(rb, b.box.width);
    return std::memcmp(ra + (lo - a.box.x), rb + (lo - b.box.x), std::size_t(hi - lo) * 4) != 0 ||
           !allClear(ra, lo - a.box.x) || !allClear(rb, lo - b.box.x) ||
           !allClear(ra + (hi - a.box.x), ax1 - hi) || !allClear(rb + (hi - b.box.x), bx1 - hi);
}
} // namespace

PixelRect differingPixels(cairo_surface_t* a, const PixelRect& boxA, cairo_surface_t* b,
                          const PixelRect& boxB) {
    const PlacedImage first(a, boxA), second(b, boxB);
    const int x0 = std::min(boxA.x, boxB.x), x1 = std::max(boxA.x + boxA.width, boxB.x + boxB.width);
    int y0 = std::min(boxA.y, boxB.y), y1 = std::max(boxA.y + boxA.height, boxB.y + boxB.height);
    // The rows from each end that show the same: a value's last digits change, its first ones and their
    // glow stay as they were. (A read-out's text runs down the window's rows; across them nearly every
    // column of a changed digit's glow changes.) As a rule the two values' pictures take the same box:
    // then their rows are compared as they lie.
    const bool sameBox = boxA == boxB;
    const std::size_t bytes = std::size_t(boxA.width) * 4;
    const auto differs = [&](int y) {
        if (!sameBox)
            return rowDiffers(first, second, y);
        const std::ptrdiff_t row = y - boxA.y;
        return std::memcmp(first.data + row * first.stride, second.data + row * second.stride, bytes) != 0;
    };
    while (y0 < y1 && !differs(y0))
        ++y0;
    if (y0 == y1)
        return {};
    while (!differs(y1 - 1))
        --y1;
    return {x0, y0, x1 - x0, y1 - y0};
}

cairo_surface_t* copyOfPixels(cairo_surface_t* image, const PixelRect& part) {
    // Memory of its own, left as it comes: cairo's would be cleared first, only to be written over.
    static cairo_user_data_key_t owned;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, part.width);
    cairo_surface_t* copy = nullptr;
    if (void* pixels = std::malloc(std::size_t(stride) * std::size_t(std::max(1, part.height)))) {
        copy = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32,
                                                   part.width, part.height, stride);
        if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_set_user_data(copy, &owned, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(copy);
            std::free(pixels);
            copy = nullptr;
        }
    }
    if (!copy)
        copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, part.width, part.height);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS)
        return copy;
    const int from = cairo_image_surface_get_stride(image), to = cairo_image_surface_get_stride(copy);
    const unsigned char* source = cairo_image_surface_get_data(image);
    unsigned char* target = cairo_image_surface_get_data(copy);
    for (int y = 0; y < part.height; ++y)
        std::memcpy(target + std::ptrdiff_t(y) * to,
                    source + std::ptrdiff_t(part.y + y) * from + std::ptrdiff_t(part.x) * 4,
                    std::size_t(part.width) * 4);
    cairo_surface_mark_dirty(copy);
    return copy;
}

PixelSpans PixelSpans::of(cairo_surface_t* image, int x0, int y0, int x1, int y1) {
    // A gap as long as a line of the cache is worth skipping.
    constexpr int kGap = 16;
    // A run of one pixel this long is blended without reading the picture (a stretched middle, a tint).
    constexpr int kSolidRun = 32;
    PixelSpans result;
    result.rowStart.reserve(std::size_t(std::max(0, y1 - y0)) + 1);
    result.rowStart.push_back(0);
    const int stride = cairo_image_surface_get_stride(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        auto add = [&](int start, int end) {
            PixelSpan span{start - x0, end - x0};
            for (int x = start; end - start >= kSolidRun && x < end;) {
                int run = x + 1;
                while (run < end && row[run] == row[x])
                    ++run;
                if (row[x] && run - x >= kSolidRun && run - x > span.solid1 - span.solid0)
                    span = {span.x0, span.x1, std::uint16_t(x - x0), std::uint16_t(run - x0), row[x]};
                x = run;
            }
            result.spans.push_back(span);
        };
        int start = -1, end = -1;
        for (int x = x0; x < x1; ++x) {
            if (!row[x])
                continue;
            if (start >= 0 && x - end >= kGap) {
                add(start, end);
                start = -1;
            }
            if (start < 0)
                start = x;
            end = x + 1;
        }
        if (start >= 0)
            add(start, end);
        const auto first = result.rowStart.back(), last = std::uint32_t(result.spans.size());
        result.rowStart.push_back(last);
        if (first == last)
            continue;
        const int rowX0 = result.spans[first].x0, rowX1 = result.spans[last - 1].x1;
        if (PixelRect* band = result.bands.empty() ? nullptr : &result.bands.back();
            band && band->y + band->height == y - y0) {
            const int bandX1 = std::max(band->x + band->width, rowX1);
            band->x = std::min(band->x, rowX0);
            band->width = bandX1 - band->x;
            ++band->height;
        } else {
            result.bands.push_back({rowX0, y - y0, rowX1 - rowX0, 1});
        }
    }
    return result;
}

namespace {

// A PixelTarget whose list of parts keeps its room from one call to the next of the same painter (a frame
// paints through several of them, each through a clip of a few rectangles): `room` is the painter's own,
// as no painter calls another, nor itself.
struct RoomyPixelTarget {
    explicit RoomyPixelTarget(std::vector<PixelRect>& room) : mRoom(room) { target.parts.swap(mRoom); }
    ~RoomyPixelTarget() {
        target.parts.clear();
        target.parts.swap(mRoom);
    }
    RoomyPixelTarget(const RoomyPixelTarget&) = delete;
    RoomyPixelTarget& operator=(const RoomyPixelTarget&) = delete;
    PixelTarget target;

private:
    std::vector<PixelRect>& mRoom;
};

} // namespace

bool pixelTarget(cairo_t* cr, int x, int y, int width, int height, bool inside, PixelTarget& out,
                 const std::vector<PixelRect>* clip, bool anyMatrix) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (!(anyMatrix && clip) && (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != 0 || m.y0 != 0))
        return false;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    if (offsetX != std::floor(offsetX) || offsetY != std::floor(offsetY))
        return false;
    std::vector<PixelRect>& parts = out.parts;
    if (clip)
        parts.assign(clip->begin(), clip->end());
    else if (!clipPixelRects(cr, 0, 0, parts))
        return false;
    const int tx0 = -int(offsetX), ty0 = -int(offsetY);
    const int tx1 = tx0 + cairo_image_surface_get_width(target), ty1 = ty0 + cairo_image_surface_get_height(target);
    std::size_t kept = 0;
    for (const PixelRect& r : parts) {
        if (inside && (r.x < x || r.y < y || r.x + r.width > x + width || r.y + r.height > y + height))
            return false;
        const int x0 = std::max({r.x, x, tx0}), y0 = std::max({r.y, y, ty0});
        const int x1 = std::min({r.x + r.width, x + width, tx1}), y1 = std::min({r.y + r.height, y + height, ty1});
        if (x1 > x0 && y1 > y0)
            parts[kept++] = {x0, y0, x1 - x0, y1 - y0};
    }
    parts.resize(kept);
    out.surface = target;
    out.x0 = tx0;
    out.y0 = ty0;
    if (!parts.empty()) {
        cairo_surface_flush(target);
        out.data = cairo_image_surface_get_data(target);
        out.stride = cairo_image_surface_get_stride(target);
    }
    return true;
}

namespace {

// Cairo's fixed point: 24.8, rounded to the nearest (ties to even) from a double.
constexpr int kFixedOne = 256;
std::int32_t toFixed(double v) {
    return std::int32_t(std::nearbyint(v * kFixedOne));
}
// The nearest whole pixel of a fixed value, halves down, as cairo's scan conversion takes it.
int roundHalfDown(std::int64_t f) {
    return int((f + (kFixedOne - 1) / 2) >> 8);
}

struct FixedEdge {
    std::int64_t x1, y1, x2, y2;
    int dir;
};

} // namespace

bool aliasedQuads(const cairo_matrix_t& m, const Rect* rects, int count, AliasedQuads& out) {
    out.quads.clear();
    out.box = {};
    if (m.xx * m.yy - m.xy * m.yx == 0)
        return false;
    // The corners as cairo places a path's points: each through the matrix, then to fixed point.
    std::int64_t top = std::numeric_limits<std::int64_t>::max(), bottom = std::numeric_limits<std::int64_t>::min();
    std::int64_t left = top, right = bottom;
    for (int i = 0; i < count; ++i) {
        const Rect& r = rects[i];
        if (!(r.width() > 0) || !(r.height() > 0))
            continue;
        std::array<std::int32_t, 8> q{};
        const double xs[4] = {r.minX(), r.maxX(), r.maxX(), r.minX()};
        const double ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
        for (int k = 0; k < 4; ++k) {
            // As cairo_matrix_transform_point places it, to the same bits, without a call for each corner.
            const double x = m.xx * xs[k] + m.xy * ys[k] + m.x0, y = m.yx * xs[k] + m.yy * ys[k] + m.y0;
            if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e6 || std::abs(y) > 1e6)
                return false;
            q[2 * k] = toFixed(x);
            q[2 * k + 1] = toFixed(y);
            left = std::min<std::int64_t>(left, q[2 * k]);
            right = std::max<std::int64_t>(right, q[2 * k]);
            top = std::min<std::int64_t>(top, q[2 * k + 1]);
            bottom = std::max<std::int64_t>(bottom, q[2 * k + 1]);
        }
        out.quads.push_back(q);
    }
    if (!out.quads.empty()) {
        const int px0 = roundHalfDown(left) - 1, py0 = roundHalfDown(top) - 1;
        out.box = {px0, py0, roundHalfDown(right) + 1 - px0, roundHalfDown(bottom) + 1 - py0};
    }
    return true;
}

void fillAliasedQuads(const AliasedQuads& quads, std::uint32_t pixel, unsigned char* data, int stride,
                      int originX, int originY, const PixelRect* parts, int partCount) {
    for (const auto& q : quads.quads) {
        // The clip's rectangles that this quad's rows and columns meet: along a long dashed line most
        // dashes meet none, and their edges are not worked out.
        std::int64_t qLeft = q[0], qRight = q[0], qTop = q[1], qBottom = q[1];
        for (int k = 1; k < 4; ++k) {
            qLeft = std::min<std::int64_t>(qLeft, q[2 * k]);
            qRight = std::max<std::int64_t>(qRight, q[2 * k]);
            qTop = std::min<std::int64_t>(qTop, q[2 * k + 1]);
            qBottom = std::max<std::int64_t>(qBottom, q[2 * k + 1]);
        }
        const int rowTop = roundHalfDown(qTop), rowBottom = roundHalfDown(qBottom);
        const int columnLeft = roundHalfDown(qLeft), columnRight = roundHalfDown(qRight);
        thread_local std::vector<PixelRect> near;
        near.clear();
        for (const PixelRect* part = parts; part != parts + partCount; ++part)
            if (part->y < rowBottom && part->y + part->height > rowTop && part->x < columnRight &&
                part->x + part->width > columnLeft)
                near.push_back(*part);
        if (near.empty())
            continue;
        // The quad's edges, each from its upper end; level ones bound no row.
        std::array<FixedEdge, 4> edges{};
        int n = 0;
        for (int k = 0; k < 4; ++k) {
            std::int64_t ax = q[2 * k], ay = q[2 * k + 1], bx = q[(2 * k + 2) % 8], by = q[(2 * k + 3) % 8];
            if (ay == by)
                continue;
            int dir = 1;
            if (ay > by) {
                std::swap(ax, bx);
                std::swap(ay, by);
                dir = -1;
            }
            edges[std::size_t(n++)] = {ax, ay, bx, by, dir};
        }
        for (int row = rowTop; row < rowBottom; ++row) {
            // Each edge that bounds the row, where it crosses it a hair above the pixels' centres.
            std::array<std::pair<std::int64_t, int>, 4> crossings{};
            int c = 0;
            const std::int64_t sampleY = std::int64_t(row) * kFixedOne + (kFixedOne - 1) / 2;
            for (int k = 0; k < n; ++k) {
                const FixedEdge& e = edges[std::size_t(k)];
                if (row < roundHalfDown(e.y1) || row >= roundHalfDown(e.y2))
                    continue;
                const std::int64_t dx = e.x2 - e.x1, dy = e.y2 - e.y1;
                const std::int64_t x = dx == 0 ? e.x1 : e.x1 + floorDivide((sampleY - e.y1) * dx, dy);
                crossings[std::size_t(c++)] = {x, e.dir};
            }
            // Left to right (four at most).
            for (int i = 1; i < c; ++i)
                for (int j = i; j > 0 && crossings[std::size_t(j - 1)].first > crossings[std::size_t(j)].first; --j)
                    std::swap(crossings[std::size_t(j - 1)], crossings[std::size_t(j)]);
            int winding = 0;
            for (int k = 0; k + 1 < c; ++k) {
                winding += crossings[std::size_t(k)].second;
                if (winding == 0)
                    continue;
                const int x0 = roundHalfDown(crossings[std::size_t(k)].first);
                const int x1 = roundHalfDown(crossings[std::size_t(k + 1)].first);
                for (const PixelRect& part : near) {
                    if (row < part.y || row >= part.y + part.height)
                        continue;
                    const int from = std::max(x0, part.x), to = std::min(x1, part.x + part.width);
                    auto* line =
                        reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(row - originY) * stride);
                    for (int x = from; x < to; ++x)
                        line[x - originX] = pixel;
                }
            }
        }
    }
}

bool fillAliasedRects(cairo_t* cr, const Rect* rects, int count, std::uint32_t pixel, KeptClipRects* clip) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    if (offsetX != 0 || offsetY != 0 || scaleX != 1 || scaleY != 1)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    thread_local AliasedQuads quads;
    if (!aliasedQuads(m, rects, count, quads))
        return false;
    if (quads.quads.empty())
        return true;
    thread_local std::vector<PixelRect> room;
    RoomyPixelTarget roomy(room);
    PixelTarget& t = roomy.target;
    const std::vector<PixelRect>* listed = clip ? clip->of(cr) : nullptr;
    if (clip && !listed)
        return false;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    const bool found =
        pixelTarget(cr, quads.box.x, quads.box.y, quads.box.width, quads.box.height, false, t, listed);
    cairo_restore(cr);
    if (!found)
        return false;
    if (t.parts.empty())
        return true;
    fillAliasedQuads(quads, pixel, t.data, t.stride, t.x0, t.y0, t.parts.data(), int(t.parts.size()));
    cairo_surface_mark_dirty(t.surface);
    return true;
}

// Kept apart from the walk of the spans, most of which have no run of one pixel.
[[gnu::noinline]] void compositeSpanOver(const PixelSpan& span, int a, int b, const std::uint32_t* from,
                                         std::uint32_t* to, int shift) {
    const int solid0 = std::clamp(int(span.solid0), a, b), solid1 = std::clamp(int(span.solid1), solid0, b);
    if (solid1 - solid0 < 8) {
        compositeOver(from + a, to + (a - shift), b - a);
        return;
    }
    if (solid0 > a)
        compositeOver(from + a, to + (a - shift), solid0 - a);
    compositeSolidOver(span.pixel, to + (solid0 - shift), solid1 - solid0);
    if (b > solid1)
        compositeOver(from + solid1, to + (solid1 - shift), b - solid1);
}

bool paintPixelsAt(cairo_t* cr, cairo_surface_t* image, int x, int y, bool replace, const PixelSpans* spans,
                   const PixelRect* opaque, const std::vector<PixelRect>* clip, bool anyMatrix) {
    if (cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(image);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return false;
    // SOURCE clears what the clip holds outside the image.
    thread_local std::vector<PixelRect> room;
    RoomyPixelTarget roomy(room);
    PixelTarget& t = roomy.target;
    if (!pixelTarget(cr, x, y, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image), replace,
                     t, clip, anyMatrix))
        return false;
    const std::vector<PixelRect>& parts = t.parts;
    if (parts.empty())
        return true;
    const int tx0 = t.x0, ty0 = t.y0;
    cairo_surface_t* target = t.surface;
    cairo_surface_flush(image);
    unsigned char* targetData = t.data;
    const int targetStride = t.stride;
    const unsigned char* imageData = cairo_image_surface_get_data(image);
    const int imageStride = cairo_image_surface_get_stride(image);
    const bool noAlpha = format == CAIRO_FORMAT_RGB24;
    // Each part's rows are walked with their pointers stepped a row at a time, and one way of painting
    // chosen for the whole part: a kept picture shown beneath a moving hand is many short rows.
    for (const PixelRect& part : parts) {
        const int x0 = part.x, x1 = part.x + part.width, y1 = part.y + part.height;
        const unsigned char* fromRow = imageData + std::ptrdiff_t(part.y - y) * imageStride;
        unsigned char* toRow = targetData + std::ptrdiff_t(part.y - ty0) * targetStride;
        if (noAlpha) {
            // The image's unused byte says nothing: its pixels are opaque.
            for (int row = part.y; row < y1; ++row, fromRow += imageStride, toRow += targetStride) {
                const auto* from = reinterpret_cast<const std::uint32_t*>(fromRow) + (x0 - x);
                auto* to = reinterpret_cast<std::uint32_t*>(toRow) + (x0 - tx0);
                int i = 0;
#if defined(__SSE2__)
                // Four pixels at a time: an opaque panel copied in whole is thousands of them.
                const __m128i alpha = _mm_set1_epi32(std::int32_t(0xff000000u));
                for (; i + 4 <= x1 - x0; i += 4)
                    _mm_storeu_si128(
                        reinterpret_cast<__m128i*>(to + i),
                        _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)), alpha));
#endif
                for (; i < x1 - x0; ++i)
                    to[i] = from[i] | 0xff000000u;
            }
            continue;
        }
        if (replace) {
            const std::size_t bytes = std::size_t(x1 - x0) * 4;
            const unsigned char* from = fromRow + std::ptrdiff_t(x0 - x) * 4;
            unsigned char* to = toRow + std::ptrdiff_t(x0 - tx0) * 4;
            for (int row = part.y; row < y1; ++row, from += imageStride, to += targetStride)
                std::memcpy(to, from, bytes);
            continue;
        }
        // Blends rows r0 to before r1 from column c0 to before c1. Where the image is wholly opaque,
        // blending it leaves its own pixels: they are copied, in the rows and columns that the opaque
        // rectangle holds.
        const auto blendRows = [&](int r0, int r1, int c0, int c1) __attribute__((always_inline)) {
            int copy0 = c1, copy1 = c1, copyY0 = r1, copyY1 = r1;
            if (opaque) {
                copy0 = std::clamp(opaque->x, c0, c1);
                copy1 = std::clamp(opaque->x + opaque->width, copy0, c1);
                copyY0 = std::clamp(opaque->y, r0, r1);
                copyY1 = std::clamp(opaque->y + opaque->height, copyY0, r1);
            }
            const unsigned char* fromRow = imageData + std::ptrdiff_t(r0 - y) * imageStride;
            unsigned char* toRow = targetData + std::ptrdiff_t(r0 - ty0) * targetStride;
            for (int row = r0; row < r1; ++row, fromRow += imageStride, toRow += targetStride) {
                const auto* from = reinterpret_cast<const std::uint32_t*>(fromRow);
                auto* to = reinterpret_cast<std::uint32_t*>(toRow);
                const bool copies = row >= copyY0 && row < copyY1 && copy1 > copy0;
                // Blended from a to before b; transparent pixels leave the target as it is.
                auto blend = [&](int a, int b) {
                    if (!spans) {
                        if (b > a)
                            compositeOver(from + (a - x), to + (a - tx0), b - a);
                        return;
                    }
                    for (const PixelSpan *span = spans->begin(row - y), *end = spans->end(row - y);
                         span != end; ++span) {
                        const int from0 = std::max(a, x + span->x0), from1 = std::min(b, x + span->x1);
                        if (from1 <= from0)
                            continue;
                        if (span->pixel)
                            compositeSpanOver(*span, from0 - x, from1 - x, from, to, tx0 - x);
                        else
                            compositeOver(from + (from0 - x), to + (from0 - tx0), from1 - from0);
                    }
                };
                if (!copies) {
                    blend(c0, c1);
                    continue;
                }
                blend(c0, copy0);
                std::memcpy(to + (copy0 - tx0), from + (copy0 - x), std::size_t(copy1 - copy0) * 4);
                blend(copy1, c1);
            }
        };
        // Outside the bands of rows that hold something every pixel is clear, and opaque ones none.
        if (!spans || (spans->bands.empty() && !spans->spans.empty())) {
            blendRows(part.y, y1, x0, x1);
            continue;
        }
        for (const PixelRect& band : spans->bands) {
            const int r0 = std::max(part.y, y + band.y), r1 = std::min(y1, y + band.y + band.height);
            const int c0 = std::max(x0, x + band.x), c1 = std::min(x1, x + band.x + band.width);
            if (r1 > r0 && c1 > c0)
                blendRows(r0, r1, c0, c1);
        }
    }
    cairo_surface_mark_dirty(target);
    return true;
}

bool copyPixelsRepeated(cairo_t* cr, cairo_surface_t* image, int x, int y, int height, int period,
                        const std::vector<PixelRect>* clip, bool anyMatrix) {
    if (period <= 0 || cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32 ||
        cairo_image_surface_get_height(image) < period)
        return false;
    thread_local std::vector<PixelRect> room;
    RoomyPixelTarget roomy(room);
    PixelTarget& t = roomy.target;
    if (!pixelTarget(cr, x, y, cairo_image_surface_get_width(image), height, true, t, clip, anyMatrix))
        return false;
    if (t.parts.empty())
        return true;
    cairo_surface_flush(image);
    const unsigned char* imageData = cairo_image_surface_get_data(image);
    const int imageStride = cairo_image_surface_get_stride(image);
    for (const PixelRect& part : t.parts) {
        const std::size_t bytes = std::size_t(part.width) * 4;
        unsigned char* to = t.data + std::ptrdiff_t(part.y - t.y0) * t.stride + std::ptrdiff_t(part.x - t.x0) * 4;
        int from = (part.y - y) % period;
        for (int row = 0; row < part.height; ++row, to += t.stride) {
            std::memcpy(to, imageData + std::ptrdiff_t(from) * imageStride + std::ptrdiff_t(part.x - x) * 4, bytes);
            if (++from == period)
                from = 0;
        }
    }
    cairo_surface_mark_dirty(t.surface);
    return true;
}

namespace {

// Lays a coverage (one byte a pixel, rows `stride` bytes apart) with its pixel (0, 0) on the target's
// pixel (x, y), through the current clip, a row of each clip rectangle at a time: composite(coverage,
// pixels, count) blends a row's pixels. False, having painted nothing, where paintPixelsAt would be.
template <class Composite>
bool paintCoverageAt(cairo_t* cr, const std::uint8_t* coverage, int stride, int width, int height, int x,
                     int y, bool blank, const Composite& composite) {
    thread_local std::vector<PixelRect> room;
    RoomyPixelTarget roomy(room);
    PixelTarget& t = roomy.target;
    if (!pixelTarget(cr, x, y, width, height, false, t))
        return false;
    if (t.parts.empty() || blank)
        return true;
    for (const PixelRect& part : t.parts)
        for (int row = part.y; row < part.y + part.height; ++row)
            composite(coverage + std::ptrdiff_t(row - y) * stride + (part.x - x),
                      reinterpret_cast<std::uint32_t*>(t.data + std::ptrdiff_t(row - t.y0) * t.stride) +
                          (part.x - t.x0),
                      part.width);
    cairo_surface_mark_dirty(t.surface);
    return true;
}

} // namespace

bool paintWhiteAt(cairo_t* cr, const std::uint8_t* coverage, int stride, int width, int height, int x, int y,
                  double alpha) {
    // The mask's alpha as cairo hands it to pixman: sixteen bits, rounded, of which pixman takes eight.
    const int seen = int(std::lround(std::clamp(alpha, 0.0, 1.0) * 65535)) >> 8;
    return paintCoverageAt(cr, coverage, stride, width, height, x, y, seen == 0,
                           [seen](const std::uint8_t* from, std::uint32_t* to, int count) {
                               compositeWhiteOver(from, to, count, seen);
                           });
}

void compositeColourThrough(const std::uint8_t* coverage, std::uint32_t* target, int count,
                            std::uint32_t colour) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // The colour's channels in 16-bit lanes, for two pixels.
    const __m128i channels = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), zero);
    for (; i + 4 <= count; i += 4) {
        std::uint32_t four;
        std::memcpy(&four, coverage + i, 4);
        if (!four)
            continue;
        // Each pixel's coverage in the four lanes of its channels, and the colour seen through it.
        const __m128i lanes = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);
        const __m128i pairs = _mm_unpacklo_epi16(lanes, lanes);
        const __m128i seen = _mm_packus_epi16(scaled(channels, _mm_unpacklo_epi32(pairs, pairs)),
                                              scaled(channels, _mm_unpackhi_epi32(pairs, pairs)));
        __m128i* pixels = reinterpret_cast<__m128i*>(target + i);
        _mm_storeu_si128(pixels, overFour(seen, _mm_loadu_si128(pixels)));
    }
#endif
    for (; i < count; ++i) {
        if (!coverage[i])
            continue;
        // The colour times the coverage, then over the pixel.
        std::uint32_t seen = 0;
        for (int shift = 0; shift < 32; shift += 8)
            seen |= times255((colour >> shift) & 0xff, coverage[i]) << shift;
        target[i] = over(seen, target[i]);
    }
}

bool paintColourThroughAt(cairo_t* cr, std::uint32_t colour, const std::uint8_t* coverage, int stride,
                          int width, int height, int x, int y) {
    return paintCoverageAt(cr, coverage, stride, width, height, x, y, false,
                           [colour](const std::uint8_t* from, std::uint32_t* to, int count) {
                               compositeColourThrough(from, to, count, colour);
                           });
}

bool paintTurnedImage(cairo_t* cr, cairo_pattern_t* pattern, KeptClipRects* clip) {
    cairo_surface_t* image = nullptr;
    if (cairo_pattern_get_type(pattern) != CAIRO_PATTERN_TYPE_SURFACE ||
        cairo_pattern_get_surface(pattern, &image) != CAIRO_STATUS_SUCCESS ||
        cairo_pattern_get_extend(pattern) != CAIRO_EXTEND_NONE)
        return false;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return false;

    // Surface pixels to the image's pixels: pixel = device + offset; device -> user -> image.
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    cairo_matrix_t patternMatrix;
    cairo_pattern_get_matrix(pattern, &patternMatrix);
    cairo_matrix_t toImage;
    if (!turnedImageMatrix(ctm, patternMatrix, toImage) ||
        !turnedImageFits(image, cairo_pattern_get_filter(pattern), toImage))
        return false;
    cairo_matrix_t toTarget = toImage;
    cairo_matrix_invert(&toTarget);
    const int filter = cairo_pattern_get_filter(pattern);
    // Drawn larger, half an image pixel of the filter's reach is many pixels of the target.
    const double reach = drawnBilinear(filter, shrinkOf(toImage)) ? 1 : kMostShrink + 1;
    double x0, y0, x1, y1;
    imageBox(toTarget, cairo_image_surface_get_width(image), cairo_image_surface_get_height(image), reach, x0,
             y0, x1, y1);
    // The clip's box on the device: that of its kept rectangles where they are listed for this target
    // (no offset), or cairo's extents.
    double clipX0, clipY0, clipX1, clipY1;
    if (const PixelRect* box = clip && offsetX == 0 && offsetY == 0 ? clip->box(cr) : nullptr) {
        clipX0 = box->x;
        clipY0 = box->y;
        clipX1 = box->x + box->width;
        clipY1 = box->y + box->height;
    } else {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_clip_extents(cr, &clipX0, &clipY0, &clipX1, &clipY1);
        cairo_restore(cr);
    }
    // Nothing of it in the clip: drawn, as cairo would, by leaving the pixels as they are.
    if (x1 + 2 <= clipX0 || x0 - 2 >= clipX1 || y1 + 2 <= clipY0 || y0 - 2 >= clipY1)
        return true;
    std::vector<PixelRect> own;
    const std::vector<PixelRect>* found = nullptr;
    if (clip)
        found = clip->of(cr, offsetX, offsetY);
    else if (clipPixelRects(cr, offsetX, offsetY, own))
        found = &own;
    if (!found)
        return false;
    const std::vector<PixelRect>& rects = *found;

    cairo_surface_flush(image);
    cairo_surface_flush(target);
    const TargetPixels pixels{cairo_image_surface_get_data(target),
                              cairo_image_surface_get_width(target),
                              cairo_image_surface_get_height(target),
                              cairo_image_surface_get_stride(target),
                              format == CAIRO_FORMAT_RGB24,
                              offsetX,
                              offsetY};
    compositeTurnedImage(image, filter, toImage, pixels, rects.data(), int(rects.size()));
    cairo_surface_mark_dirty(target);
    return true;
}

namespace {
// A row's held pixels from x0 to before x1: where the first is, x1 where none is; and just past the
// last, in a row where one is. Pixels of ARGB32 rows are compared a run at a time.
template <class Pixel>
int firstHeldIn(const Pixel* row, int x0, int x1) {
    while (x0 < x1 && !row[x0])
        ++x0;
    return x0;
}
template <class Pixel>
int lastHeldIn(const Pixel* row, int x0, int x1) {
    while (x1 > x0 && !row[x1 - 1])
        --x1;
    return x1;
}
template <>
int firstHeldIn(const std::uint32_t* row, int x0, int x1) {
    return x0 + firstHeld(row + x0, x1 - x0);
}
template <>
int lastHeldIn(const std::uint32_t* row, int x0, int x1) {
    return x0 + lastHeld(row + x0, x1 - x0);
}

template <class Pixel>
PixelRect heldOf(const std::uint8_t* data, int stride, int x0, int y0, int x1, int y1) {
    int hx0 = x1, hy0 = y1, hx1 = x0, hy1 = y0;
    for (int y = y0; y < y1; ++y) {
        const auto* row = reinterpret_cast<const Pixel*>(data + std::ptrdiff_t(y) * stride);
        const int first = firstHeldIn(row, x0, x1);
        if (first == x1)
            continue;
        hx0 = std::min(hx0, first);
        hx1 = std::max(hx1, lastHeldIn(row, first, x1));
        hy0 = std::min(hy0, y);
        hy1 = y + 1;
    }
    return hx1 > hx0 ? PixelRect{hx0, hy0, hx1 - hx0, hy1 - hy0} : PixelRect{};
}
} // namespace

PixelRect heldPixels(const std::uint8_t* data, int stride, int x0, int y0, int x1, int y1) {
    return heldOf<std::uint32_t>(data, stride, x0, y0, x1, y1);
}

PixelRect heldAlphaPixels(const std::uint8_t* data, int stride, int x0, int y0, int x1, int y1) {
    return heldOf<std::uint8_t>(data, stride, x0, y0, x1, y1);
}

bool clipPixelRects(cairo_t* cr, double offsetX, double offsetY, std::vector<PixelRect>& rects) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    bool whole = clip->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; whole && i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& r = clip->rectangles[i];
        whole = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
                r.height == std::floor(r.height);
    }
    rects.clear();
    if (whole) {
        rects.reserve(std::size_t(clip->num_rectangles));
        for (int i = 0; i < clip->num_rectangles; ++i) {
            const cairo_rectangle_t& r = clip->rectangles[i];
            const int x = int(r.x + offsetX), y = int(r.y + offsetY);
            rects.push_back({x, y, int(r.x + r.width + offsetX) - x, int(r.y + r.height + offsetY) - y});
        }
    }
    cairo_rectangle_list_destroy(clip);
    return whole;
}

namespace {
PixelRect boxAround(const std::vector<PixelRect>& rects) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const PixelRect& r = rects[i];
        x0 = i ? std::min(x0, r.x) : r.x;
        y0 = i ? std::min(y0, r.y) : r.y;
        x1 = i ? std::max(x1, r.x + r.width) : r.x + r.width;
        y1 = i ? std::max(y1, r.y + r.height) : r.y + r.height;
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

const std::vector<PixelRect>* KeptClipRects::of(cairo_t* cr, double offsetX, double offsetY) {
    if (!mFound || offsetX != mOffsetX || offsetY != mOffsetY) {
        mWhole = clipPixelRects(cr, offsetX, offsetY, mRects);
        mOffsetX = offsetX;
        mOffsetY = offsetY;
        mFound = true;
        mBox = boxAround(mRects);
    }
    return mWhole ? &mRects : nullptr;
}

void KeptClipRects::assume(const PixelRect* rects, std::size_t count) {
    mRects.assign(rects, rects + count);
    mOffsetX = 0;
    mOffsetY = 0;
    mFound = true;
    mWhole = true;
    mBox = boxAround(mRects);
}

void KeptClipRects::assumeUnion(const PixelRect* rects, std::size_t count) {
    // Between each two rows where a rectangle starts or ends, the columns the rectangles there hold,
    // joined where they touch or overlap; a band that holds the same columns as the band above widens
    // its rectangles instead.
    thread_local std::vector<int> rows;
    thread_local std::vector<std::pair<int, int>> spans;
    rows.clear();
    for (const PixelRect* r = rects; r != rects + count; ++r)
        if (r->width > 0 && r->height > 0) {
            rows.push_back(r->y);
            rows.push_back(r->y + r->height);
        }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    mRects.clear();
    std::size_t bandAbove = 0, bandAboveCount = 0;
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        const int top = rows[i], bottom = rows[i + 1];
        spans.clear();
        for (const PixelRect* r = rects; r != rects + count; ++r)
            if (r->width > 0 && r->y <= top && r->y + r->height >= bottom)
                spans.emplace_back(r->x, r->x + r->width);
        std::sort(spans.begin(), spans.end());
        std::size_t joined = 0;
        for (std::size_t k = 0; k < spans.size(); ++k) {
            if (joined > 0 && spans[k].first <= spans[joined - 1].second)
                spans[joined - 1].second = std::max(spans[joined - 1].second, spans[k].second);
            else
                spans[joined++] = spans[k];
        }
        spans.resize(joined);
        bool same = bandAboveCount == spans.size() && bandAboveCount > 0 &&
                    mRects[bandAbove].y + mRects[bandAbove].height == top;
        for (std::size_t k = 0; same && k < spans.size(); ++k)
            same = mRects[bandAbove + k].x == spans[k].first &&
                   mRects[bandAbove + k].x + mRects[bandAbove + k].width == spans[k].second;
        if (same) {
            for (std::size_t k = 0; k < spans.size(); ++k)
                mRects[bandAbove + k].height = bottom - mRects[bandAbove + k].y;
            continue;
        }
        bandAbove = mRects.size();
        bandAboveCount = spans.size();
        for (const auto& [left, right] : spans)
            mRects.push_back({left, top, right - left, bottom - top});
    }
    mOffsetX = 0;
    mOffsetY = 0;
    mFound = true;
    mWhole = true;
    mBox = boxAround(mRects);
}

const PixelRect* KeptClipRects::box(cairo_t* cr) {
    return of(cr) ? &mBox : nullptr;
}

bool turnedImageMatrix(const cairo_matrix_t& ctm, const cairo_matrix_t& patternMatrix,
                       cairo_matrix_t& toImage) {
    toImage = ctm;
    if (cairo_matrix_invert(&toImage) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_matrix_multiply(&toImage, &toImage, &patternMatrix);
    cairo_matrix_t toTarget = toImage;
    return cairo_matrix_invert(&toTarget) == CAIRO_STATUS_SUCCESS;
}

void clipToTurnedImage(cairo_t* cr, cairo_pattern_t* pattern) {
    cairo_surface_t* image = nullptr;
    if (cairo_pattern_get_type(pattern) != CAIRO_PATTERN_TYPE_SURFACE ||
        cairo_pattern_get_surface(pattern, &image) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_pattern_get_extend(pattern) != CAIRO_EXTEND_NONE)
        return;
    // Image pixels to device pixels, and back.
    cairo_matrix_t toImage;
    cairo_get_matrix(cr, &toImage);
    if (cairo_matrix_invert(&toImage) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_matrix_t userToImage;
    cairo_pattern_get_matrix(pattern, &userToImage);
    cairo_matrix_multiply(&toImage, &toImage, &userToImage);
    cairo_matrix_t toDevice = toImage;
    if (cairo_matrix_invert(&toDevice) != CAIRO_STATUS_SUCCESS)
        return;
    // Every filter reads image pixels within its width of the sample point: a pixel for bilinear, as
    // many as one device pixel spans when drawn smaller. Two more each way leave room to spare.
    const double shrink = std::max(std::hypot(toImage.xx, toImage.yx), std::hypot(toImage.xy, toImage.yy));
    if (!std::isfinite(shrink) || shrink > 64)
        return;
    const double reach = std::ceil(shrink) + 2;
    const double w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    struct P {
        double x, y;
    };
    P quad[4] = {{-reach, -reach}, {w + reach, -reach}, {w + reach, h + reach}, {-reach, h + reach}};
    double top = 1e300, bottom = -1e300;
    for (auto& p : quad) {
        cairo_matrix_transform_point(&toDevice, &p.x, &p.y);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    cairo_matrix_t user;
    cairo_get_matrix(cr, &user);
    cairo_identity_matrix(cr);
    double clipX0, clipY0, clipX1, clipY1;
    cairo_clip_extents(cr, &clipX0, &clipY0, &clipX1, &clipY1);
    const int y0 = int(std::floor(std::max(top, clipY0))) - 1,
              y1 = int(std::ceil(std::min(bottom, clipY1))) + 1;
    // Bands a few pixels high, each as wide as the quadrilateral is over its rows (and a pixel more).
    constexpr int kBand = 8;
    cairo_new_path(cr);
    for (int y = y0; y < y1; y += kBand) {
        const double a = y, b = std::min(y + kBand, y1);
        double left = 1e300, right = -1e300;
        for (int i = 0; i < 4; ++i) {
            const P& p = quad[i];
            const P& q = quad[(i + 1) % 4];
            // The part of the edge p-q within the band's rows.
            const double lo = std::min(p.y, q.y), hi = std::max(p.y, q.y);
            const double from = std::max(a, lo), to = std::min(b, hi);
            if (from > to)
                continue;
            // A level edge lies in the band whole.
            const bool level = hi - lo < 1e-12;
            const double xFrom = level ? p.x : p.x + (q.x - p.x) * (from - p.y) / (q.y - p.y);
            const double xTo = level ? q.x : p.x + (q.x - p.x) * (to - p.y) / (q.y - p.y);
            left = std::min({left, xFrom, xTo});
            right = std::max({right, xFrom, xTo});
        }
        if (left > right)
            continue;
        const double x0 = std::max(std::floor(left) - 1, std::floor(clipX0) - 1);
        const double x1 = std::min(std::ceil(right) + 1, std::ceil(clipX1) + 1);
        if (x1 > x0)
            cairo_rectangle(cr, x0, a, x1 - x0, b - a);
    }
    // An empty path clips everything away, which is right: nothing of the image reaches the clip.
    cairo_clip(cr);
    cairo_set_matrix(cr, &user);
}

} // namespace graphics::detail
