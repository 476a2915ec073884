#include "platform/graphics/detail/ShiftedImage.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace graphics::detail {

#if defined(__SSE2__)

namespace {

// Whether a step along a device row is a whole step along one image axis (to the bits the turned image's
// sampler steps by: a quarter turn's cosine is a hair off zero), and the filter the bilinear one: cairo's
// good filter is while neither axis of the image is drawn smaller than 3/4.
bool movesWholePixels(const cairo_matrix_t& m, int filter) {
    const std::int64_t stepU = std::llround(m.xx * 65536), stepV = std::llround(m.yx * 65536);
    if (!((std::abs(stepU) == 65536 && stepV == 0) || (stepU == 0 && std::abs(stepV) == 65536)))
        return false;
    return filter == CAIRO_FILTER_BILINEAR ||
           (std::hypot(m.xx, m.xy) < 4.0 / 3 && std::hypot(m.yx, m.yy) < 4.0 / 3);
}

// Kept from row to row: a bubble's rows are a few dozen pixels each.
struct RowBuffers {
    // Four 16-bit channel sums an entry: two image pixels weighed across the axis the row does not
    // walk along.
    std::vector<std::uint16_t> across;
    std::vector<std::uint32_t> samples, reversed, clearRow;
};
RowBuffers& rowBuffers() {
    thread_local RowBuffers buffers;
    return buffers;
}

// p * (128 - w) + q * w for each channel, in the low four 16-bit lanes: the first half of the bilinear
// weighing, to the same bits as the turned image's sampler (the products are exact, so which axis is
// weighed first does not change the sum).
inline __m128i weighPair(std::uint32_t p, std::uint32_t q, __m128i pairWeights) {
    const __m128i pq = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(q), int(p)), _mm_setzero_si128());
    const __m128i weighed = _mm_mullo_epi16(pq, pairWeights);
    return _mm_add_epi16(weighed, _mm_srli_si128(weighed, 8));
}

// Entries k to k + count of `across` weighed along, (e[k] * (128 - w) + e[k + 1] * w) >> 14 a channel,
// packed into pixels.
void weighAlong(const std::uint16_t* across, std::uint32_t* out, int count, int w) {
    const __m128i weights = _mm_set1_epi32((w << 16) | (128 - w));
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const auto* e = reinterpret_cast<const __m128i*>(across + 4 * k);
        const __m128i e01 = _mm_loadu_si128(e), e23 = _mm_loadu_si128(e + 1);
        const __m128i e12 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(across + 4 * (k + 1)));
        const __m128i e34 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(across + 4 * (k + 3)));
        const __m128i s0 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(e01, e12), weights), 14);
        const __m128i s1 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(e01, e12), weights), 14);
        const __m128i s2 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(e23, e34), weights), 14);
        const __m128i s3 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(e23, e34), weights), 14);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k),
                         _mm_packus_epi16(_mm_packs_epi32(s0, s1), _mm_packs_epi32(s2, s3)));
    }
    for (; k < count; ++k) {
        std::uint32_t pixel = 0;
        for (int c = 0; c < 4; ++c) {
            const int sum = across[4 * k + c] * (128 - w) + across[4 * (k + 1) + c] * w;
            pixel |= std::uint32_t(sum >> 14) << (8 * c);
        }
        out[k] = pixel;
    }
}

// The samples of one row of the image moved by a fraction: the bilinear sample between image pixels a and
// a + 1 along and cross and cross + 1 across, for a from lo to hi, in that order; pixels outside the
// image are clear.
struct RowSampler {
    RowSampler(const std::uint8_t* data, int width, int height, int stride, bool alongU, RowBuffers& buffers)
        : data(data), width(width), height(height), stride(stride), alongU(alongU),
          alongLength(alongU ? width : height), buffers(buffers) {
        if (alongU && int(buffers.clearRow.size()) < width)
            buffers.clearRow.assign(std::size_t(width), 0);
    }

    void row(int cross, int lo, int hi, int acrossWeight, int alongWeight, std::uint32_t* out) const {
        const int samples = hi - lo + 1;
        buffers.across.resize(std::size_t(samples + 1) * 4 + 8);
        std::uint16_t* across = buffers.across.data();
        const __m128i pairWeights =
            _mm_set_epi16(short(acrossWeight), short(acrossWeight), short(acrossWeight), short(acrossWeight),
                          short(128 - acrossWeight), short(128 - acrossWeight), short(128 - acrossWeight),
                          short(128 - acrossWeight));
        // Entries for lo to hi + 1 along; those outside the image are clear.
        const int inFrom = std::max(lo, 0), inTo = std::min(hi + 1, alongLength - 1);
        for (int a = lo; a <= hi + 1; ++a)
            if (a < inFrom || a > inTo)
                _mm_storel_epi64(reinterpret_cast<__m128i*>(across + 4 * (a - lo)), _mm_setzero_si128());
        if (alongU) {
            const std::uint32_t* top = cross >= 0 ? sourceRow(cross) : buffers.clearRow.data();
            const std::uint32_t* bottom = cross + 1 < height ? sourceRow(cross + 1) : buffers.clearRow.data();
            const __m128i wTop = _mm_set1_epi16(short(128 - acrossWeight)),
                          wBottom = _mm_set1_epi16(short(acrossWeight));
            const __m128i zero = _mm_setzero_si128();
            int a = inFrom;
            for (; a + 1 <= inTo; a += 2) {
                const __m128i t =
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + a)), zero);
                const __m128i b =
                    _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + a)), zero);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(across + 4 * (a - lo)),
                                 _mm_add_epi16(_mm_mullo_epi16(t, wTop), _mm_mullo_epi16(b, wBottom)));
            }
            for (; a <= inTo; ++a)
                _mm_storel_epi64(reinterpret_cast<__m128i*>(across + 4 * (a - lo)),
                                 weighPair(top[a], bottom[a], pairWeights));
        } else {
            const bool both = cross >= 0 && cross + 1 < width;
            for (int a = inFrom; a <= inTo; ++a) {
                const std::uint32_t* row = sourceRow(a);
                __m128i entry;
                if (both) {
                    const __m128i pq = _mm_unpacklo_epi8(
                        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + cross)), _mm_setzero_si128());
                    const __m128i weighed = _mm_mullo_epi16(pq, pairWeights);
                    entry = _mm_add_epi16(weighed, _mm_srli_si128(weighed, 8));
                } else {
                    entry = weighPair(cross >= 0 ? row[cross] : 0, cross + 1 < width ? row[cross + 1] : 0,
                                      pairWeights);
                }
                _mm_storel_epi64(reinterpret_cast<__m128i*>(across + 4 * (a - lo)), entry);
            }
        }
        weighAlong(across, out, samples, alongWeight);
    }

    const std::uint32_t* sourceRow(int y) const {
        return reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    }

    const std::uint8_t* const data;
    const int width, height, stride;
    const bool alongU;
    const int alongLength;
    RowBuffers& buffers;
};

// What every row of one move of an image samples: the row and the order it is laid in, and the two
// fractions its samples fall at.
struct SamplesKey {
    bool alongU;
    int direction, acrossWeight, alongWeight;
    friend bool operator==(const SamplesKey&, const SamplesKey&) = default;
    std::uint32_t packed() const {
        return std::uint32_t(alongU) << 16 | std::uint32_t(direction > 0) << 15 |
               std::uint32_t(acrossWeight) << 7 | std::uint32_t(alongWeight);
    }
};

// Kept with the image (its pixels never change while it lives, as images are shared): each row of the
// image moved by the same fractions, whole, in the order it is laid in. A bubble gliding along its tube
// comes back to the fractions it has been at, and its frames then lay these rows over the target and
// sample nothing.
struct KeptShifts {
    static constexpr std::size_t kMostBytes = 1 << 20, kMostBytesEach = 1 << 16;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> kept;
    std::size_t bytes = 0;
};
const cairo_user_data_key_t kKeptShiftsKey{};

// The image's samples at the fractions, for cross from -1 to its last pixel across (a row each) and along
// from -1 to its last pixel, forward or back: kept, or sampled and kept when mayBuild allows it (once a
// composite), else null. A build may let go of the samples found before it.
const std::uint32_t* keptSamples(cairo_surface_t* image, const RowSampler& sampler, const SamplesKey& key,
                                 bool& mayBuild) {
    auto* shifts = static_cast<KeptShifts*>(cairo_surface_get_user_data(image, &kKeptShiftsKey));
    if (shifts)
        if (const auto found = shifts->kept.find(key.packed()); found != shifts->kept.end())
            return found->second.data();
    const int alongLength = sampler.alongLength;
    const int crossLength = sampler.alongU ? sampler.height : sampler.width;
    const std::size_t count = std::size_t(alongLength + 1) * std::size_t(crossLength + 1);
    if (!mayBuild || count * 4 > KeptShifts::kMostBytesEach)
        return nullptr;
    mayBuild = false;
    if (!shifts) {
        shifts = new KeptShifts;
        if (cairo_surface_set_user_data(image, &kKeptShiftsKey, shifts, [](void* data) {
                delete static_cast<KeptShifts*>(data);
            }) != CAIRO_STATUS_SUCCESS) {
            delete shifts;
            return nullptr;
        }
    }
    if (shifts->bytes + count * 4 > KeptShifts::kMostBytes) {
        shifts->kept.clear();
        shifts->bytes = 0;
    }
    std::vector<std::uint32_t> pixels(count);
    for (int cross = -1; cross < crossLength; ++cross) {
        std::uint32_t* row = pixels.data() + std::size_t(cross + 1) * std::size_t(alongLength + 1);
        sampler.row(cross, -1, alongLength - 1, key.acrossWeight, key.alongWeight, row);
        if (key.direction < 0)
            std::reverse(row, row + alongLength + 1);
    }
    shifts->bytes += count * 4;
    return shifts->kept.emplace(key.packed(), std::move(pixels)).first->second.data();
}

} // namespace

bool compositeShiftedImage(cairo_surface_t* image, int filter, const cairo_matrix_t& toImage,
                           const TargetPixels& target, const PixelRect* rects, int count) {
    if (filter != CAIRO_FILTER_GOOD && filter != CAIRO_FILTER_BILINEAR)
        return false;
    if (cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32 || target.opaque ||
        !movesWholePixels(toImage, filter))
        return false;
    cairo_matrix_t toTarget = toImage;
    if (cairo_matrix_invert(&toTarget) != CAIRO_STATUS_SUCCESS)
        return false;
    const std::uint8_t* data = cairo_image_surface_get_data(image);
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    if (!data || width <= 0 || height <= 0)
        return true;

    // The image's box on the target, a pixel of the filter's reach around it and a pixel more, and the
    // sample point of each row stepped from its left edge: as the turned image's sampler finds them, so
    // that every sample falls on the same bits.
    const double offsetX = target.offsetX;
    const PixelBox box = targetBox(toTarget, width, height, 1, target);
    const int boxX0 = box.x0;
    const std::int64_t stepU = std::llround(toImage.xx * 65536), stepV = std::llround(toImage.yx * 65536);
    // A row walks along the image's rows (alongU) or down its columns, one image pixel a pixel, forward
    // or back.
    const bool alongU = stepU != 0;
    const int direction = (alongU ? stepU : stepV) > 0 ? 1 : -1;
    const int alongLength = alongU ? width : height;
    const double rowX = boxX0 - offsetX + 0.5;

    RowBuffers& buffers = rowBuffers();
    const RowSampler sampler(data, width, height, stride, alongU, buffers);
    // At most one move's samples kept a composite: rows whose fractions differ (an image drawn stretched
    // across) are sampled as they come.
    bool mayBuild = true;
    // The samples the last row found: the rows of a move share them.
    std::optional<SamplesKey> lastKey;
    const std::uint32_t* lastKept = nullptr;
    for (int i = 0; i < count; ++i) {
        const PixelRect& r = rects[i];
        const PixelBox part = clipped(r, box, target);
        const int cx0 = part.x0, cy0 = part.y0, cx1 = part.x1, cy1 = part.y1;
        if (cx1 <= cx0)
            continue;
        for (int py = cy0; py < cy1; ++py) {
            double u, v;
            rowSample(toImage, rowX, py, target, u, v);
            const int first = cx0 - boxX0, last = cx1 - 1 - boxX0;
            const std::int64_t fu = std::llround(u * 65536) + first * stepU;
            const std::int64_t fv = std::llround(v * 65536) + first * stepV;
            // The same fractions, so the same weights, for every pixel of the row.
            const int weightU = int((fu >> 9) & 0x7f), weightV = int((fv >> 9) & 0x7f);
            const int acrossWeight = alongU ? weightV : weightU, alongWeight = alongU ? weightU : weightV;
            // The image pixel pairs across (rows `cross` and `cross + 1`, or those columns) and the first
            // pixel's place along.
            const int cross = int((alongU ? fv : fu) >> 16), a0 = int((alongU ? fu : fv) >> 16);
            if (cross < -1 || cross >= (alongU ? height : width))
                continue;
            const int aLast = a0 + direction * (last - first);
            // Samples whose two pixels along lie outside the image leave the target as it is.
            const int lo = std::max(std::min(a0, aLast), -1),
                      hi = std::min(std::max(a0, aLast), alongLength - 1);
            if (lo > hi)
                continue;
            const int samples = hi - lo + 1;
            // Laid over the target in the row's order: the first pixel is where lo (forward) or hi (back)
            // is sampled.
            const std::uint32_t* laid = nullptr;
            int n = direction > 0 ? first + (lo - a0) : first + (a0 - hi);
            const SamplesKey key{alongU, direction, acrossWeight, alongWeight};
            if (key != lastKey) {
                lastKept = keptSamples(image, sampler, key, mayBuild);
                lastKey = key;
            }
            if (const std::uint32_t* kept = lastKept) {
                // Row cross + 1 of the kept samples, laid from a = -1 (forward) or alongLength - 1 (back).
                const std::uint32_t* keptRow = kept + std::size_t(cross + 1) * std::size_t(alongLength + 1);
                laid = keptRow + (direction > 0 ? lo + 1 : alongLength - 1 - hi);
            } else {
                buffers.samples.resize(std::size_t(samples));
                sampler.row(cross, lo, hi, acrossWeight, alongWeight, buffers.samples.data());
                laid = buffers.samples.data();
                if (direction < 0) {
                    buffers.reversed.assign(buffers.samples.rbegin(), buffers.samples.rend());
                    laid = buffers.reversed.data();
                }
            }
            auto* row = reinterpret_cast<std::uint32_t*>(target.data + std::ptrdiff_t(py) * target.stride);
            compositeOver(laid, row + boxX0 + n, samples);
        }
    }
    return true;
}

#else

bool compositeShiftedImage(cairo_surface_t*, int, const cairo_matrix_t&, const TargetPixels&,
                           const PixelRect*, int) {
    return false;
}

#endif

} // namespace graphics::detail
