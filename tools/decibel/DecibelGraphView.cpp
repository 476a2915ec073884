#include "tools/decibel/DecibelGraphView.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "platform/graphics/detail/TurnedImage.h"
#include "platform/ui/Renderer.h"
#include "common/Dimens.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "common/SoundEffects.h"
#include "tools/decibel/DecibelGridView.h"
#include "tools/decibel/DecibelNotifications.h"
#include "tools/decibel/DecibelSettings.h"

namespace {

double lineWidth() {
    return gIsIpad ? 3 : 2;
}

// The trace's white is seen at this strength over the black panel.
constexpr double kTraceAlpha = 0.9;

// Pixels of the trace buffer stroked in full white over black, each v taken to what the trace's
// translucent white over black leaves in each channel: v times the colour's eight bits as cairo hands
// them to pixman (sixteen bits, rounded, of which pixman takes eight), rounded as pixman rounds it.
// Cairo lays an opaque colour's smoothed edge into the pixels directly, a translucent one through a
// composite for each row: most of the cost of a tick's few new columns. The trace is grey, every
// channel alike: the buffer holds one byte a pixel (white's coverage), a quarter of the memory that a
// tick moves and copies.
void dimToTraceStrength(cairo_surface_t* surface, int x0, int x1, int y0, int y1) {
    static const std::uint32_t strength = std::uint32_t(kTraceAlpha * 65535.0 + 0.5) >> 8;
    static const std::array<std::uint8_t, 256> dimmed = [] {
        std::array<std::uint8_t, 256> table{};
        for (std::uint32_t v = 0; v < 256; ++v) {
            const std::uint32_t t = v * strength + 0x80;
            table[v] = std::uint8_t(((t >> 8) + t) >> 8);
        }
        return table;
    }();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    x1 = std::min(x1, cairo_image_surface_get_width(surface));
    x0 = std::max(0, x0);
    y1 = std::min(y1, cairo_image_surface_get_height(surface));
    for (int y = std::max(0, y0); y < y1; ++y) {
        unsigned char* row = data + std::ptrdiff_t(y) * stride;
        int x = x0;
#if defined(__SSE2__)
        // Most of the rows is black, which stays black: sixteen pixels at a time are passed over where
        // none of them holds any light.
        // The others are dimmed together, each as the table has it (in sixteen bits, which its sums
        // never exceed).
        const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80),
                      seen = _mm_set1_epi16(std::int16_t(strength));
        const auto dimmedWords = [&](__m128i words) {
            const __m128i t = _mm_add_epi16(_mm_mullo_epi16(words, seen), half);
            return _mm_srli_epi16(_mm_add_epi16(_mm_srli_epi16(t, 8), t), 8);
        };
        for (; x + 16 <= x1; x += 16) {
            auto* at = reinterpret_cast<__m128i*>(row + x);
            const __m128i sixteen = _mm_loadu_si128(at);
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, zero)) == 0xffff)
                continue;
            _mm_storeu_si128(at, _mm_packus_epi16(dimmedWords(_mm_unpacklo_epi8(sixteen, zero)),
                                                  dimmedWords(_mm_unpackhi_epi8(sixteen, zero))));
        }
#endif
        for (; x < x1; ++x)
            row[x] = dimmed[row[x]];
    }
    cairo_surface_mark_dirty(surface);
}

// The grey pixels of coverage bytes, opaque: each channel the byte.
void greyPixels(const std::uint8_t* from, std::uint32_t* to, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi8(std::int8_t(0xff));
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        // Bytes v v and v 0xff, interleaved as pairs: v v v 0xff, a pixel.
        const __m128i twiceLo = _mm_unpacklo_epi8(v, v), twiceHi = _mm_unpackhi_epi8(v, v);
        const __m128i alphaLo = _mm_unpacklo_epi8(v, opaque), alphaHi = _mm_unpackhi_epi8(v, opaque);
        auto* at = reinterpret_cast<__m128i*>(to + i);
        _mm_storeu_si128(at, _mm_unpacklo_epi16(twiceLo, alphaLo));
        _mm_storeu_si128(at + 1, _mm_unpackhi_epi16(twiceLo, alphaLo));
        _mm_storeu_si128(at + 2, _mm_unpacklo_epi16(twiceHi, alphaHi));
        _mm_storeu_si128(at + 3, _mm_unpackhi_epi16(twiceHi, alphaHi));
    }
#endif
    for (; i < count; ++i)
        to[i] = 0xff000000u | std::uint32_t(from[i]) * 0x010101u;
}

} // namespace

void DecibelGraphView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    // Its black panel covers all of its bounds: a repaint of the trace starts at the graph, without
    // laying down first what lies beneath it.
    setOpaque(true);
    mGridView = ui::View::create<DecibelGridView>();
    addSubview(mGridView);
    const graphics::Font font("EurostileLT", dimensInt("DECIBEL_GRAPH_INDEX_FONT_SIZE"));
    mGraphOffsetX = std::int32_t(graphics::measureText("1200", font).width);
    std::weak_ptr<DecibelGraphView> weakSelf = std::static_pointer_cast<DecibelGraphView>(shared_from_this());
    mSensitivityObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyDecibelSensitivityChanged, [weakSelf](const foundation::Notification&) {
            if (auto self = weakSelf.lock())
                self->changeSumPoint();
        });
}

void DecibelGraphView::layoutSubviews() {
    mGridView->setFrame(bounds());
}

void DecibelGraphView::changeSumPoint() {
    mStep = stepForInterval(bounds().width(), decibelUpdateInterval());
}

namespace {

// Takes the heights that the trace of a history passes through into each of `bands` equal columns of a
// graph of the given size (with `margin` around each column): tops and bottoms hold, per column, the
// least and the greatest height so far.
void takeTraceHeights(const DecibelGraphHistory& history, graphics::Size size, double margin, int bands,
                      double* tops, double* bottoms) {
    const double width = size.width / bands;
    // How far the first and the last band reach with the margin on either side.
    const double reachLeft = -margin, reachRight = ((bands - 1) * width + width) + margin;
    // One pass through the history, each level's height taken into every band it reaches. A full
    // history keeps as many levels left of the panel, scrolled out, as it shows: they reach no band.
    const int n = history.count();
    const double* positions = history.positions();
    for (int i = 0; i < n; ++i) {
        // A level counts where it or a segment from it reaches into the band.
        const double x = positions[i];
        const double lo = i + 1 < n ? std::min(x, positions[i + 1]) : x;
        const double hi = i > 0 ? std::max(x, positions[i - 1]) : x;
        if (hi < reachLeft || lo > reachRight)
            continue;
        const double y = DecibelGraphView::pointY(size.height, history.value(i));
        for (int b = 0; b < bands; ++b) {
            const double x0 = b * width, x1 = x0 + width;
            if (hi < x0 - margin || lo > x1 + margin)
                continue;
            tops[b] = std::min(tops[b], y);
            bottoms[b] = std::max(bottoms[b], y);
        }
    }
}

// The band rectangles that the heights taken span, with the margin above and below, inside the graph.
template <typename Each>
void forEachTraceBand(const double* tops, const double* bottoms, graphics::Size size, double margin, int bands,
                      Each each) {
    const double width = size.width / bands;
    for (int b = 0; b < bands; ++b) {
        const double top = tops[b], bottom = bottoms[b];
        if (top > bottom)
            continue;
        graphics::Rect band(b * width, top - margin, width, bottom - top + 2 * margin);
        band = band.intersection({0, 0, size.width, size.height});
        if (!band.isEmpty())
            each(band);
    }
}

} // namespace

void DecibelGraphView::appendLevel(double level) {
    // Antialiasing and the whole-pixel scrolling of the kept trace stay within a line width and a
    // pixel of the line.
    const double margin = 2 * lineWidth() + 2;
    constexpr int kBands = 4;
    const graphics::Size size = bounds().size;
    // The heights of the trace before and after, taken in place on either side of the append.
    std::array<double, kBands> tops, bottoms;
    tops.fill(INFINITY);
    bottoms.fill(-INFINITY);
    if (size.width > 0 && size.height > 0)
        takeTraceHeights(mHistory, size, margin, kBands, tops.data(), bottoms.data());
    // The newest level stands at the right edge, clear of the index column.
    mHistory.append(level, size.width - mGraphOffsetX, mStep);
    if (size.width <= 0 || size.height <= 0)
        return;
    takeTraceHeights(mHistory, size, margin, kBands, tops.data(), bottoms.data());
    forEachTraceBand(tops.data(), bottoms.data(), size, margin, kBands,
                     [this](const graphics::Rect& band) { setNeedsDisplayInRect(band); });
}

std::vector<graphics::Rect> DecibelGraphView::changedBands(const DecibelGraphHistory& before,
                                                           const DecibelGraphHistory& after,
                                                           graphics::Size size, double margin, int bands) {
    std::vector<graphics::Rect> rects;
    if (bands <= 0 || size.width <= 0 || size.height <= 0)
        return rects;
    std::vector<double> tops(std::size_t(bands), INFINITY), bottoms(std::size_t(bands), -INFINITY);
    for (const DecibelGraphHistory* history : {&before, &after})
        takeTraceHeights(*history, size, margin, bands, tops.data(), bottoms.data());
    forEachTraceBand(tops.data(), bottoms.data(), size, margin, bands,
                     [&rects](const graphics::Rect& band) { rects.push_back(band); });
    return rects;
}

void DecibelGraphView::clearHistory() {
    mHistory.clear();
    setNeedsDisplay();
}

double DecibelGraphView::pointY(double h, double level) {
    const double k = (h - 3) / 110;
    return h - 3 - k * level;
}

struct DecibelGraphView::TraceBuffer {
    ~TraceBuffer() {
        if (surface)
            cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface = nullptr;
    double scale = 0, phaseX = 0, phaseY = 0;
    graphics::Size size;
    // Pixels lie this far left of where the graph's coordinates put them (under half a pixel): the
    // part of a step that is not a whole pixel, carried from tick to tick.
    double lag = 0;
    // The history as drawn (its appends and clearings, its count and its newest level's place), to
    // tell one more tick from any other change.
    std::uint64_t appends = 0, clears = 0;
    int count = 0;
    double newest = 0;
    // The panel's pixels are the `width` columns from `origin` on: the surface is wider, and a tick
    // slides them right over the columns past them instead of moving every pixel left; only when the
    // room runs out are they moved back to the surface's left edge, once in many ticks.
    int width = 0, origin = 0;
    // Boxes (in the surface's pixels, right and bottom edges outside) outside which every pixel is
    // black: a move takes only the rows and columns that the trace passes through.
    struct Ink {
        int x0, y0, x1, y1;
    };
    std::vector<Ink> ink;
    // For each row, the first and the last column (outside) that a box holds: moveLeft's.
    std::vector<int> rowStarts, rowEnds;
    // Moves every pixel left by shift (a whole number of pixels, under the surface's width); what is
    // left behind on the right is black.
    void moveLeft(int shift);
    // Notes that the columns from x to the panel's right edge were painted black, then drawn on between
    // rows y0 and y1. Gives the rows (whole pixels, the last one outside) that may hold the trace there.
    std::pair<int, int> repainted(int x, double y0, double y1);
};

void DecibelGraphView::TraceBuffer::moveLeft(int shift) {
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    // Each row moves from the leftmost box that holds it to the rightmost one's end: everywhere else
    // it is black, and stays black (until the trace has crossed the panel, most of each row lies left
    // of every box).
    rowStarts.assign(std::size_t(h), w);
    rowEnds.assign(std::size_t(h), 0);
    int top = h, bottom = 0;
    for (const Ink& box : ink) {
        top = std::min(top, box.y0);
        bottom = std::max(bottom, box.y1);
        for (int y = box.y0; y < box.y1; ++y) {
            rowStarts[std::size_t(y)] = std::min(rowStarts[std::size_t(y)], box.x0);
            rowEnds[std::size_t(y)] = std::max(rowEnds[std::size_t(y)], box.x1);
        }
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = top; y < bottom; ++y) {
        const int start = rowStarts[std::size_t(y)], end = std::min(w, rowEnds[std::size_t(y)]);
        if (start >= end)
            continue;
        unsigned char* row = data + std::ptrdiff_t(y) * stride;
        const int from = std::max(shift, start);
        int cleared = start;
        if (from < end) {
            std::memmove(row + (from - shift), row + from, std::size_t(end - from));
            cleared = std::max(start, end - shift);
        }
        // Past what came in from the right, the row's pixels are black now.
        std::memset(row + cleared, 0, std::size_t(end - cleared));
    }
    cairo_surface_mark_dirty(surface);
    for (Ink& box : ink) {
        box.x0 = std::max(0, box.x0 - shift);
        box.x1 -= shift;
    }
    std::erase_if(ink, [](const Ink& box) { return box.x1 <= box.x0; });
}

std::pair<int, int> DecibelGraphView::TraceBuffer::repainted(int x, double y0, double y1) {
    for (Ink& box : ink)
        box.x1 = std::min(box.x1, x);
    std::erase_if(ink, [](const Ink& box) { return box.x1 <= box.x0; });
    const int w = origin + width, h = cairo_image_surface_get_height(surface);
    // Heights that are no numbers may have drawn anywhere.
    if (std::isnan(y0) || std::isnan(y1)) {
        y0 = 0;
        y1 = h;
    }
    if (x >= w || !(y0 < y1))
        return {0, 0};
    const int top = int(std::floor(std::clamp(y0, 0.0, double(h))));
    const int bottom = int(std::ceil(std::clamp(y1, 0.0, double(h))));
    if (top < bottom)
        ink.push_back({x, top, w, bottom});
    return {top, bottom};
}

namespace {

// The history is the one drawn, a few ticks later (more than one when ticks came faster than
// frames): the same levels that many places further back, all moved left by the same distance, new
// levels in front. Gives the number of new levels and the distance, or no new levels.
struct Ticks {
    int count = 0;
    double distance = 0;
};

Ticks ticksSince(const DecibelGraphHistory& history, std::uint64_t appends, std::uint64_t clears, int drawn,
                 double newest) {
    const int count = history.count();
    // Only appends came since it was drawn (no clearing): each moved every kept level left by the same
    // step, so all of them moved by the same distance.
    if (drawn == 0 || count < 2 || history.clears() != clears || history.appends() <= appends ||
        history.position(0) != newest)
        return {};
    const std::uint64_t k = history.appends() - appends;
    // Either the history grew by k, or it was full and the oldest fell off.
    if (k > 4 || int(k) >= count || count != std::min(drawn + int(k), DecibelGraphHistory::kCapacity))
        return {};
    const double distance = newest - history.position(int(k));
    if (!(distance >= 0))
        return {};
    return {int(k), distance};
}

} // namespace

namespace {

// How far right of level i the stroke through the levels reaches: half the width, at a join as far
// as its miter point goes (never past the miter limit, beyond which the join is bevelled).
double strokeReach(const DecibelGraphHistory& history, double h, int i, double halfWidth, double miterLimit) {
    const int n = history.count();
    if (i <= 0 || i + 1 >= n)
        return halfWidth;
    const auto point = [&](int k) {
        return std::pair{history.position(k), DecibelGraphView::pointY(h, history.value(k))};
    };
    const auto [x0, y0] = point(i - 1);
    const auto [x1, y1] = point(i);
    const auto [x2, y2] = point(i + 1);
    const double l1 = std::hypot(x1 - x0, y1 - y0), l2 = std::hypot(x2 - x1, y2 - y1);
    // The miter point lies halfWidth / sin(a / 2) from the join, a the angle between the segments.
    const double sinHalf =
        l1 > 0 && l2 > 0
            ? std::sqrt(std::max(0.0, (1 + ((x1 - x0) * (x2 - x1) + (y1 - y0) * (y2 - y1)) / (l1 * l2)) / 2))
            : 0;
    const double ratio = sinHalf > 0 ? 1 / sinHalf : INFINITY;
    return halfWidth * std::max(1.0, std::min(ratio, miterLimit));
}

} // namespace

std::pair<double, double> DecibelGraphView::drawTrace(graphics::Context& context, double h, double fromX,
                                                      bool fullWhite) const {
    if (mHistory.count() <= 0)
        return {INFINITY, -INFINITY};
    context.setLineWidth(lineWidth());
    context.setStrokeColor(graphics::Color(1, 1, 1, fullWhite ? 1 : kTraceAlpha));
    // Levels left of where drawing starts show only what their stroke reaches from there: the trace
    // ends at the first level from which neither it nor any level further left reaches fromX, with two
    // points to spare for the smoothed edge and a repaint that reaches out to whole pixels.
    const double halfWidth = lineWidth() / 2,
                 miterLimit = std::max(1.0, cairo_get_miter_limit(context.cairo()));
    const double spare = 2;
    const auto passedBy = [&](int i) {
        for (int j = i;
             j < mHistory.count() && mHistory.position(j) + halfWidth * miterLimit + spare >= fromX; ++j)
            if (mHistory.position(j) + strokeReach(mHistory, h, j, halfWidth, miterLimit) + spare >= fromX)
                return false;
        return true;
    };
    context.beginPath();
    double top = pointY(h, mHistory.value(0)), bottom = top;
    context.moveTo({mHistory.position(0), top});
    for (int i = 1; i < mHistory.count(); ++i) {
        const double y = pointY(h, mHistory.value(i));
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        context.lineTo({mHistory.position(i), y});
        if (mHistory.position(i) < fromX && passedBy(i))
            break;
    }
    context.strokePath();
    return {top, bottom};
}

bool DecibelGraphView::updateTraceBuffer(double scale, double phaseX, double phaseY) {
    const graphics::Size size = bounds().size;
    const int w = int(std::ceil(phaseX + size.width * scale)),
              h = int(std::ceil(phaseY + size.height * scale));
    if (w <= 0 || h <= 0)
        return false;
    auto& t = mTrace;
    const bool fresh = !t || !t->surface || t->scale != scale || t->size != size || t->phaseX != phaseX ||
                       t->phaseY != phaseY;
    const int count = std::max(0, int(mHistory.count()));
    if (!fresh && mHistory.appends() == t->appends && mHistory.clears() == t->clears)
        return true;
    const Ticks ticks = fresh ? Ticks{} : ticksSince(mHistory, t->appends, t->clears, t->count, t->newest);
    if (fresh) {
        t = std::make_shared<TraceBuffer>();
        // The white's coverage over black (dimToTraceStrength): shown as opaque grey pixels by a copy,
        // not blended over what lies beneath.
        // A quarter of the panel's width as room to slide into: one move back in about twenty ticks.
        t->surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w + std::max(1, w / 4), h);
        if (cairo_surface_status(t->surface) != CAIRO_STATUS_SUCCESS)
            return false;
        t->width = w;
        t->scale = scale;
        t->size = size;
        t->phaseX = phaseX;
        t->phaseY = phaseY;
    }
    double left = 0;
    // The rows that are painted black again: all of them, or after a tick those where the columns
    // redrawn may hold the trace (everywhere else they are black already).
    int blackTop = 0, blackBottom = h;
    if (ticks.count > 0) {
        // Whole pixels move; the rest of the distance is carried as lag, so the trace never drifts.
        const double step = ticks.distance;
        const int shift = int(std::lround(step * scale - t->lag));
        t->lag += shift - step * scale;
        if (shift > 0 && shift < w) {
            // The columns that the panel slides onto are black: no box holds them.
            if (t->origin + shift + w <= cairo_image_surface_get_width(t->surface)) {
                t->origin += shift;
            } else {
                t->moveLeft(t->origin + shift);
                t->origin = 0;
            }
        }
        // From a little before the level that was newest: its end is now a join with the new segments.
        const double joinX = (mHistory.position(ticks.count) - 3 * lineWidth()) * scale + phaseX - t->lag;
        left = std::max(0.0, std::floor(std::min(joinX, double(w - shift))));
        blackTop = h;
        blackBottom = 0;
        for (const TraceBuffer::Ink& box : t->ink)
            if (box.x1 > t->origin + int(left)) {
                blackTop = std::min(blackTop, box.y0);
                blackBottom = std::max(blackBottom, box.y1);
            }
    } else {
        t->lag = 0;
    }
    const double fromX = (left - phaseX + t->lag) / scale;
    // Only the panel's columns (the surface's edges bounded the drawing before it was wider).
    const int o = t->origin;
    if (blackTop < blackBottom) {
        cairo_surface_flush(t->surface);
        unsigned char* data = cairo_image_surface_get_data(t->surface);
        const int stride = cairo_image_surface_get_stride(t->surface);
        for (int y = blackTop; y < blackBottom; ++y)
            std::memset(data + std::ptrdiff_t(y) * stride + o + int(left), 0, std::size_t(w - int(left)));
        cairo_surface_mark_dirty(t->surface);
    }
    cairo_t* cr = cairo_create(t->surface);
    cairo_rectangle(cr, o + left, 0, w - left, h);
    cairo_clip(cr);
    cairo_translate(cr, o + phaseX - t->lag, phaseY);
    cairo_scale(cr, scale, scale);
    std::pair<double, double> drawn;
    {
        graphics::Context context(cr, scale);
        drawn = drawTrace(context, size.height, fromX, true);
    }
    cairo_destroy(cr);
    // The stroke reaches past its levels by half its width, its joins' points by up to the miter
    // limit (ten widths) over two, its smoothed edge by a pixel.
    const double reach = (6 * lineWidth()) * scale + 2;
    const auto [top, bottom] =
        t->repainted(o + int(left), drawn.first * scale + phaseY - reach, drawn.second * scale + phaseY + reach);
    dimToTraceStrength(t->surface, o + int(left), o + w, top, bottom);
    t->appends = mHistory.appends();
    t->clears = mHistory.clears();
    t->count = count;
    t->newest = count > 0 ? mHistory.position(0) : 0;
    return true;
}

bool DecibelGraphView::paintTraceOnWholePixels(graphics::Context& context, int x, int y) const {
    const TraceBuffer& t = *mTrace;
    // The panel covers whole pixels, which the kept pixels fill one for one: they are laid in where the
    // clip's rectangles (kept by the frame) meet the panel, without cairo setting up a composite.
    const int h = cairo_image_surface_get_height(t.surface);
    if (t.phaseX != 0 || t.phaseY != 0 || t.size.width * t.scale != t.width || t.size.height * t.scale != h)
        return false;
    cairo_t* cr = context.cairo();
    graphics::detail::KeptClipRects* kept = context.keptClipRects();
    const std::vector<graphics::PixelRect>* clip = kept ? kept->of(cr) : nullptr;
    graphics::detail::PixelTarget target;
    if (!clip || !graphics::detail::pixelTarget(cr, x, y, t.width, h, false, target, clip, true))
        return false;
    const unsigned char* from = cairo_image_surface_get_data(t.surface);
    const int fromStride = cairo_image_surface_get_stride(t.surface);
    for (const graphics::PixelRect& r : target.parts)
        for (int row = r.y; row < r.y + r.height; ++row)
            greyPixels(from + std::ptrdiff_t(row - y) * fromStride + (t.origin + r.x - x),
                       reinterpret_cast<std::uint32_t*>(target.data +
                                                        std::ptrdiff_t(row - target.y0) * target.stride) +
                           (r.x - target.x0),
                       r.width);
    if (!target.parts.empty())
        cairo_surface_mark_dirty(target.surface);
    return true;
}

void DecibelGraphView::drawRect(graphics::Context& context, const graphics::Rect& rect) {
    cairo_t* cr = context.cairo();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Kept pixels serve where they land on whole pixels unstretched; anywhere else the trace is drawn
    // afresh.
    if (ui::Renderer::cachesEnabled() && m.xy == 0 && m.yx == 0 && m.xx > 0 && m.xx == m.yy) {
        const double ox = m.x0 + m.xx * bounds().x(), oy = m.y0 + m.yy * bounds().y();
        const double px = std::floor(ox), py = std::floor(oy);
        if (updateTraceBuffer(m.xx, ox - px, oy - py)) {
            if (paintTraceOnWholePixels(context, int(px), int(py)))
                return;
            // The grey pixels as an opaque picture, made for this repaint alone: a panel that does not
            // lie on whole pixels, or a clip of other than whole pixels.
            const int w = mTrace->width, h = cairo_image_surface_get_height(mTrace->surface);
            cairo_surface_t* grey = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
            const unsigned char* from = cairo_image_surface_get_data(mTrace->surface);
            const int fromStride = cairo_image_surface_get_stride(mTrace->surface);
            unsigned char* to = cairo_image_surface_get_data(grey);
            const int toStride = cairo_image_surface_get_stride(grey);
            for (int row = 0; to && row < h; ++row)
                greyPixels(from + std::ptrdiff_t(row) * fromStride + mTrace->origin,
                           reinterpret_cast<std::uint32_t*>(to + std::ptrdiff_t(row) * toStride), w);
            cairo_surface_mark_dirty(grey);
            cairo_save(cr);
            // A panel that ends inside a pixel covers only its part of it.
            context.clipToRect(bounds());
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, grey, px, py);
            cairo_surface_destroy(grey);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            return;
        }
    }
    // The trace stays inside the panel, as it does in the kept pixels.
    context.clipToRect(bounds());
    context.setFillColor(graphics::Color(0, 0, 0));
    context.fillRect(rect);
    drawTrace(context, bounds().height(), rect.minX());
}

void DecibelGraphView::touchBegan(const ui::Touch&) {
    // The tap answers with the click when the user wants interface sounds.
    if (interfaceSoundsWanted())
        playClickSound(1);
    foundation::NotificationCenter::defaultCenter().post(kNotifyOpenActionView);
}
