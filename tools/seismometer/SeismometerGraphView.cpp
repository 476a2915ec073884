#include "tools/seismometer/SeismometerGraphView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/Dimens.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Text.h"
#include "platform/graphics/detail/TurnedImage.h"
#include "platform/ui/LayerContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "tools/seismometer/SeismometerNotifications.h"
#include "tools/seismometer/SeismometerSettings.h"
#include <cairo.h>

using graphics::Color;
using graphics::Point;

namespace {

constexpr float kRowFactor = 0.0067114094f;
constexpr double kTraceWidth = 2;
// Device pixels of rows a kept band of the trace holds above the part it is drawn for: the paper
// brings them down through that part over the frames after (about a second at the usual rate).
constexpr int kBandRows = 128;

// Whether the first of a pair of axes leads: it points forwards and outweighs the other.
bool leads(float a, float b) {
    return (a > 0 && a > std::fabs(b)) || (b > 0 && b > std::fabs(a));
}

float pairValue(float a, float b) {
    const float m = std::sqrt(a * a + b * b);
    return leads(a, b) ? m : -m;
}

} // namespace

// Strokes of the trace kept as the pixels they leave on transparent rows, for the parts drawn again at
// every frame far below the pen (the glass's edge, the bezel's bottom) as the paper moves under them.
// A stroke there costs far more than the few pixels it leaves; the rows it covers change only when the
// paper has carried them on, by whole pixels. The trace is opaque: laid over what lies beneath, the
// kept pixels leave what the stroke leaves (both blend each pixel by its coverage).
struct SeismometerGraphView::TraceBands {
    struct Band {
        graphics::Image picture;
        graphics::detail::PixelSpans spans;
        // The graph's matrix to the device it was drawn for, and where the picture's first pixel was
        // then (device pixels), with the paper's pull and the history's changes at that time.
        cairo_matrix_t matrix{};
        int x = 0, y = 0;
        std::int64_t paper = 0;
        std::uint64_t changes = 0;
        int scaleType = 0;
        std::uint64_t lastUse = 0;
        // For the band under the pen: the records appended when it was drawn, after which the newest
        // rows differ (-1: a band of rows that no coming sample changes).
        std::int64_t samples = -1;
    };
    // Two bands far below the pen, used in turn, and one under the pen, drawn again at each sample.
    std::array<Band, 3> bands;
    // The picture the band under the pen had before its last: its memory holds the next one.
    graphics::Image spare;
    std::uint64_t uses = 0;
    // Bands under the pen drawn in part from the one before.
    std::uint64_t followed = 0;
    // The clip's rectangle a band is laid on through, its room kept from frame to frame.
    std::vector<graphics::PixelRect> through;
};

namespace {

// The surface whose memory a picture made by clearPictureIn lies in, held by that picture.
const cairo_user_data_key_t kMemoryOwner{};

// The surface whose memory the picture lies in (its own, or one made by clearPictureIn), where that
// holds rows of width x height pixels; null where it does not.
cairo_surface_t* memoryWithRoom(const graphics::Image& picture, int width, int height) {
    cairo_surface_t* was = picture ? picture.surface() : nullptr;
    auto* owner = was ? static_cast<cairo_surface_t*>(cairo_surface_get_user_data(was, &kMemoryOwner)) : nullptr;
    if (!owner)
        owner = was;
    if (!owner || cairo_image_surface_get_format(owner) != CAIRO_FORMAT_ARGB32 || width <= 0 ||
        std::size_t(width) * 4 > std::size_t(cairo_image_surface_get_stride(owner)) ||
        height > cairo_image_surface_get_height(owner))
        return nullptr;
    return owner;
}

// A clear picture of the size, in the memory of `old` where that holds enough rows of enough pixels (its
// stride kept), or new: the bands below the pen are drawn anew a few times a second, and fresh memory
// for each (mapped, faulted in, cleared, unmapped) costs more than the few rows of strokes drawn into it.
graphics::Image clearPictureIn(const graphics::Image& old, int width, int height, double scale) {
    cairo_surface_t* owner = memoryWithRoom(old, width, height);
    if (!owner)
        return graphics::Image::create(width, height, scale);
    cairo_surface_flush(owner);
    const int stride = cairo_image_surface_get_stride(owner);
    unsigned char* data = cairo_image_surface_get_data(owner);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride);
    bool held = false;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_reference(owner);
        held = cairo_surface_set_user_data(surface, &kMemoryOwner, owner, [](void* memory) {
                   cairo_surface_destroy(static_cast<cairo_surface_t*>(memory));
               }) == CAIRO_STATUS_SUCCESS;
        if (!held)
            cairo_surface_destroy(owner);
    }
    if (!held) {
        cairo_surface_destroy(surface);
        return graphics::Image::create(width, height, scale);
    }
    // Only the pixels the picture takes in each row: the memory may be far wider.
    if (std::size_t(width) * 4 == std::size_t(stride))
        std::memset(data, 0, std::size_t(stride) * std::size_t(height));
    else
        for (int y = 0; y < height; ++y)
            std::memset(data + std::ptrdiff_t(y) * stride, 0, std::size_t(width) * 4);
    cairo_surface_mark_dirty(surface);
    graphics::Image picture = graphics::Image::fromSurface(surface, scale);
    cairo_surface_destroy(surface);
    return picture;
}

// Copies the rows from `top` to before `bottom` (device pixels) of one picture placed with its first
// pixel at (fromX, fromY) into another placed at (toX, toY), where both hold them; the rest stays as it is.
void copyRows(const graphics::Image& from, int fromX, int fromY, const graphics::Image& to, int toX, int toY,
              int top, int bottom) {
    cairo_surface_t* source = from.surface();
    cairo_surface_t* target = to.surface();
    const int x0 = std::max(fromX, toX), x1 = std::min(fromX + from.pixelWidth(), toX + to.pixelWidth());
    const int y0 = std::max({top, fromY, toY}),
              y1 = std::min({bottom, fromY + from.pixelHeight(), toY + to.pixelHeight()});
    if (x1 <= x0 || y1 <= y0)
        return;
    const int sourceStride = cairo_image_surface_get_stride(source),
              targetStride = cairo_image_surface_get_stride(target);
    const unsigned char* sourcePixels = cairo_image_surface_get_data(source);
    unsigned char* targetPixels = cairo_image_surface_get_data(target);
    for (int y = y0; y < y1; ++y)
        std::memcpy(targetPixels + std::ptrdiff_t(y - toY) * targetStride + 4 * (x0 - toX),
                    sourcePixels + std::ptrdiff_t(y - fromY) * sourceStride + 4 * (x0 - fromX),
                    std::size_t(4 * (x1 - x0)));
    cairo_surface_mark_dirty(target);
}

} // namespace

SeismometerGraphView::SeismometerGraphView() : mBands(std::make_unique<TraceBands>()) {}

SeismometerGraphView::~SeismometerGraphView() = default;

std::uint64_t SeismometerGraphView::keptTraceFollowed() const {
    return mBands->followed;
}

void SeismometerGraphView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    initInfo();
}

void SeismometerGraphView::initInfo() {
    mBackgroundPassLength = float(bounds().height()) * kRowFactor;
    const double scale = ui::LayerContext::current().screen().scale();
    mPixelScale = scale > 0 ? scale : 1;
    mHistory.assign(2 * kCapacity, AccelerationRecord{});
    mPenOffsets.assign(2 * kCapacity, 0.0f);
    mFirst = 0;
    mPenScaleType.reset();
    mCurPointer = mCurDrawPointer = 0;
    mSampleCount = 0;
    mPaperPixels = 0;
    ++mTraceChanges;
}

void SeismometerGraphView::layoutSubviews() {
    ui::View::layoutSubviews();
    ++mTraceChanges;
    mBackgroundPassLength = float(bounds().height()) * kRowFactor;
}

void SeismometerGraphView::updateHistoryInfo(const AccelerationRecord& record) {
    if (mCurPointer >= kCapacity) {
        // The oldest goes by moving the window's start on; the records are moved back to the front of
        // the room only once the window reaches its end (once in as many samples as it holds).
        ++mFirst;
        if (mFirst + kCapacity > mHistory.size()) {
            std::memmove(mHistory.data(), mHistory.data() + mFirst, sizeof(AccelerationRecord) * (kCapacity - 1));
            std::memmove(mPenOffsets.data(), mPenOffsets.data() + mFirst, sizeof(float) * (kCapacity - 1));
            mFirst = 0;
        }
        mCurPointer = kCapacity - 1;
    }
    mHistory[mFirst + std::size_t(mCurPointer)] = record;
    if (mPenScaleType)
        mPenOffsets[mFirst + std::size_t(mCurPointer)] = offsetOf(record, *mPenScaleType);
    ++mCurPointer;
    ++mSampleCount;
    mCurDrawPointer = mCurPointer;
    // The trace ended at the record before: it gains a join there, reaching a stroke's half width
    // round it, and the new piece beyond, shown only where the paper has already moved on. Marked
    // beyond the bounds as well: a move of the drawn pixels later in this frame brings the mark along.
    // Without time lines nothing but the trace draws in those rows: only its columns there are marked.
    double top = rowY(mCurPointer - 1), bottom = top;
    if (mCurPointer >= 2)
        bottom = rowY(mCurPointer - 2);
    if (!window())
        return;
    graphics::Rect piece(0, top - kTraceWidth, bounds().width(), bottom - top + 2 * kTraceWidth);
    if (!showsTimelines()) {
        const graphics::Rect trace = traceExtent(piece.minY(), piece.maxY());
        if (!trace.isEmpty())
            piece = trace;
    }
    ui::LayerContext::current().markDirty(convertRectToView(piece, nullptr));
}

graphics::Rect SeismometerGraphView::traceExtent(double top, double bottom) const {
    const int scaleType = this->scaleType();
    KnownExtents& known = mKnownExtents;
    const graphics::Size size = bounds().size;
    if (known.paper != mPaperPixels || known.samples != mSampleCount || known.changes != mTraceChanges ||
        known.drawPointer != mCurDrawPointer || known.scaleType != scaleType || known.size != size) {
        known.paper = mPaperPixels;
        known.samples = mSampleCount;
        known.changes = mTraceChanges;
        known.drawPointer = mCurDrawPointer;
        known.scaleType = scaleType;
        known.size = size;
        known.count = known.next = 0;
    }
    for (std::size_t i = 0; i < known.count; ++i)
        if (known.rows[i].top == top && known.rows[i].bottom == bottom)
            return known.rows[i].extent;
    const graphics::Rect extent = extentOfRows(top, bottom, scaleType);
    known.rows[known.next] = {top, bottom, extent};
    known.next = (known.next + 1) % known.rows.size();
    known.count = std::min(known.count + 1, known.rows.size());
    return extent;
}

graphics::Rect SeismometerGraphView::extentOfRows(double top, double bottom, int scaleType) const {
    const int newest = mCurDrawPointer - 1;
    const int oldest = std::max(0, mCurDrawPointer - kCapacity + 1);
    double left = 0, right = 0;
    bool any = false;
    const int first = std::min(newest, newestRowBeyond(top - kTraceWidth - 1) + 2);
    const int last = std::max({oldest, newestRowBeyond(bottom + kTraceWidth) - 1, 0});
    if (first < last)
        return {};
    // The offsets' least and most (a record with no axes, not a number, takes no part), then placed.
    penOffset(first, scaleType);
    const float* offsets = mPenOffsets.data() + mFirst;
    float least = std::numeric_limits<float>::infinity(), most = -least;
    for (int index = first; index >= last; --index) {
        const float offset = offsets[index];
        if (std::isnan(offset))
            continue;
        least = std::min(least, offset);
        most = std::max(most, offset);
        any = true;
    }
    if (!any)
        return {};
    const double middle = bounds().width() * 0.5;
    left = middle + least;
    right = middle + most;
    return graphics::Rect(left - kTraceWidth, top, right - left + 2 * kTraceWidth, bottom - top);
}

graphics::Rect SeismometerGraphView::traceReach() const {
    const double most = double(kClampPoints) * (gIsIpad ? 2 : 1) + kTraceWidth;
    return graphics::Rect(bounds().width() * 0.5 - most, 0, 2 * most, bounds().height());
}

void SeismometerGraphView::readSettings() const {
    if (mSettingsWatch.unchanged())
        return;
    mScaleType = settingValue(kSeismometerScaleType);
    mShowsTimelines = settingValue(kSeismometerTimelineEnable);
    mSettingsWatch.seen();
}

int SeismometerGraphView::scaleType() const {
    readSettings();
    return mScaleType;
}

bool SeismometerGraphView::showsTimelines() const {
    readSettings();
    return mShowsTimelines;
}

float SeismometerGraphView::offsetOf(const AccelerationRecord& record, int scaleType) {
    return record.monitor == 0 ? std::numeric_limits<float>::quiet_NaN()
                               : calculateValueFromAcceleration(record, scaleType, gIsIpad);
}

float SeismometerGraphView::penOffset(int index, int scaleType) const {
    if (scaleType != mPenScaleType) {
        for (std::size_t i = 0; i < mHistory.size(); ++i)
            mPenOffsets[i] = offsetOf(mHistory[i], scaleType);
        mPenScaleType = scaleType;
    }
    return mPenOffsets[mFirst + std::size_t(index)];
}

double SeismometerGraphView::pixelScale() const {
    return mPixelScale;
}

std::int64_t SeismometerGraphView::paperPixelsFor(double samples) const {
    const double rowPixels = double(bounds().height() * double(kRowFactor)) * pixelScale();
    return std::int64_t(std::floor(samples * rowPixels + 1e-6));
}

std::int64_t SeismometerGraphView::paperPixelsAt(double progress) const {
    const std::int64_t shownEnd = mSampleCount - (mCurPointer - mCurDrawPointer);
    return paperPixelsFor(double(shownEnd - 1) + std::clamp(progress, -1.0, 1.0));
}

void SeismometerGraphView::setPaperPixels(std::int64_t pixels, bool redraw) {
    if (pixels == mPaperPixels)
        return;
    mPaperPixels = pixels;
    if (redraw)
        setNeedsDisplay();
}

int SeismometerGraphView::newestRowBeyond(double y) const {
    const int newest = mCurDrawPointer - 1;
    const double rowPixels = double(bounds().height() * double(kRowFactor)) * pixelScale();
    if (newest < 0 || !(rowPixels > 0))
        return -1;
    // Rows lie a row's pixels apart: found by reckoning, then put right by a step or two.
    const std::int64_t base = mSampleCount - mCurPointer;
    const double reckoned =
        std::floor((double(mPaperPixels) - y * pixelScale()) / rowPixels) - 1 - double(base);
    int index = int(std::clamp(reckoned, -1.0, double(newest)));
    while (index < newest && rowY(index + 1) > y)
        ++index;
    while (index >= 0 && rowY(index) <= y)
        --index;
    return index;
}

double SeismometerGraphView::rowY(int index) const {
    const std::int64_t sample = mSampleCount - mCurPointer + index;
    return double(mPaperPixels - paperPixelsFor(double(sample + 1))) / pixelScale();
}

void SeismometerGraphView::clearGraph() {
    initInfo();
    setNeedsDisplay();
}

int SeismometerGraphView::getSignFromAcceleration(const AccelerationRecord& record, int monitor) {
    const float x = float(record.x), y = float(record.y), z = float(record.z);
    switch (monitor) {
    case kAxisMaskX:
        return x < 0 ? -1 : 1;
    case kAxisMaskY:
        return y < 0 ? -1 : 1;
    case kAxisMaskZ:
        return z < 0 ? -1 : 1;
    case kAxisMaskX | kAxisMaskY:
        return leads(x, y) ? 1 : -1;
    case kAxisMaskX | kAxisMaskZ:
        return leads(x, z) ? 1 : -1;
    case kAxisMaskY | kAxisMaskZ:
        return leads(y, z) ? 1 : -1;
    case kAxisMaskX | kAxisMaskY | kAxisMaskZ: {
        const int s = leads(x, y) ? 1 : -1;
        return (s == 1 && std::fabs(z) < 1) || z > 1 ? 1 : -1;
    }
    default:
        return 1;
    }
}

float SeismometerGraphView::logarithmicValue(float value) {
    const float magnitude = std::fabs(value);
    if (magnitude < 1)
        return value;
    const float bent = std::min(kClampPoints, float(magnitude + std::log(magnitude) / kLogDivisor));
    return value < 0 ? -bent : bent;
}

float SeismometerGraphView::calculateValueFromAcceleration(const AccelerationRecord& record, int scaleType,
                                                           bool isTablet) {
    const float x = float(record.x), y = float(record.y), z = float(record.z);
    float v = 0;
    switch (record.monitor) {
    case kAxisMaskX:
        v = x;
        break;
    case kAxisMaskY:
        v = y;
        break;
    case kAxisMaskZ:
        v = z;
        break;
    case kAxisMaskX | kAxisMaskY:
        v = pairValue(x, y);
        break;
    case kAxisMaskX | kAxisMaskZ:
        v = pairValue(x, z);
        break;
    case kAxisMaskY | kAxisMaskZ:
        v = pairValue(y, z);
        break;
    case kAxisMaskX | kAxisMaskY | kAxisMaskZ:
        v = std::sqrt(x * x + y * y + z * z) * float(getSignFromAcceleration(record, record.monitor));
        break;
    default:
        return 0;
    }
    // A sample the sensor could not give as a number draws on the middle line.
    if (std::isnan(v))
        return 0;
    v = std::clamp(v, -kClampG, kClampG) * kPointsPerG;
    v = std::clamp(v, -kClampPoints, kClampPoints);
    if (scaleType == 1)
        v = logarithmicValue(v);
    return isTablet ? v * 2 : v;
}

float SeismometerGraphView::calculateValueFromAcceleration(const AccelerationRecord& record) {
    return calculateValueFromAcceleration(record, settingValue(kSeismometerScaleType), gIsIpad);
}

void SeismometerGraphView::drawRect(graphics::Context& context, const graphics::Rect& rect) {
    // Its strokes come out as drawn whole through the parts of a frame painted together; a part that
    // neither a time line nor the trace reaches is passed by.
    // Below the pen the strokes kept are laid on, without narrowing the clip.
    beginDrawing();
    context.drawThroughEachClipRect(
        rect, [&](const graphics::Rect& part) { drawHistoryInContext(context, part); },
        [&](const graphics::Rect& part) { return showsTimelines() || traceReaches(part); },
        [&](const graphics::Rect& part) {
            const bool kept = drawKeptTrace(context, part);
            mDrewKeptTrace = mDrewKeptTrace || kept;
            return kept;
        });
}

bool SeismometerGraphView::paintLivePixels(cairo_t* target, const graphics::AffineTransform& toDevice,
                                           const graphics::PixelRect& clip) {
    beginDrawing();
    const double s = toDevice.a;
    if (!(s > 0) || toDevice.d != s || toDevice.b != 0 || toDevice.c != 0)
        return false;
    const cairo_matrix_t m{s, 0, 0, s, toDevice.tx, toDevice.ty};
    // The clip in bounds coordinates is the part drawn, as a drawing through it alone is asked. The
    // drawing keeps to the bounds: beside them, and beside the trace without time lines, it leaves
    // nothing.
    const graphics::Rect part((clip.x - m.x0) / s, (clip.y - m.y0) / s, clip.width / s, clip.height / s);
    if (part.intersection(bounds()).isEmpty() || (!showsTimelines() && !traceReaches(part)))
        return true;
    const bool kept = drawKeptTrace(target, m, part, part);
    mDrewKeptTrace = mDrewKeptTrace || kept;
    return kept;
}

void SeismometerGraphView::beginDrawing() {
    const ui::Window* shown = window();
    const int frame = shown ? shown->frameCount() : -1;
    if (frame != mDrawingFrame || frame < 0)
        mDrewKeptTrace = false;
    mDrawingFrame = frame;
}

bool SeismometerGraphView::drawKeptTrace(graphics::Context& context, const graphics::Rect& part) {
    cairo_t* cr = context.cairo();
    if (!cr || context.alpha() < 1 || context.blendMode() != graphics::BlendMode::Normal)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const graphics::Rect* clip = context.soleClipRect();
    return clip && drawKeptTrace(cr, m, *clip, part);
}

bool SeismometerGraphView::drawKeptTrace(cairo_t* cr, const cairo_matrix_t& m, const graphics::Rect& clip,
                                         const graphics::Rect& part) {
    if (!ui::Renderer::cachesEnabled() || showsTimelines() || mCurDrawPointer != mCurPointer)
        return false;
    const double s = m.xx;
    if (s != mPixelScale || m.yy != s || m.xy != 0 || m.yx != 0)
        return false;
    // What the strokes would show: the clip (one rectangle) within the bounds, on whole device pixels,
    // its rows all the part's (the strokes drawn for the part reach those alone).
    const graphics::Rect rows = clip.intersection(bounds());
    if (rows.minY() < part.minY() - 1e-9 || rows.maxY() > part.maxY() + 1e-9)
        return false;
    auto wholePixel = [](double v, int& pixel) {
        pixel = int(std::lround(v));
        return std::abs(v - pixel) < 1e-6;
    };
    int clipLeft, clipTop, clipRight, clipBottom;
    if (!wholePixel(m.x0 + s * rows.minX(), clipLeft) || !wholePixel(m.y0 + s * rows.minY(), clipTop) ||
        !wholePixel(m.x0 + s * rows.maxX(), clipRight) || !wholePixel(m.y0 + s * rows.maxY(), clipBottom))
        return false;
    // Rows a coming sample may still change (its join with the newest, the piece up to it) are laid
    // on from a band of their own, drawn again when a sample comes: between samples the paper only
    // carries the strokes on.
    const int newest = mCurDrawPointer - 1;
    const double settled = std::max(0.0, newest >= 0 ? rowY(newest) : 0) + 2 * kTraceWidth;
    if (rows.isEmpty())
        return false;
    const bool underPen = rows.minY() < settled;
    // A part cutting across the trace leaves its strokes a shade apart from those drawn whole.
    const graphics::Rect trace = traceExtent(rows.minY(), rows.maxY());
    if (!trace.isEmpty() && (part.minX() > trace.minX() || part.maxX() < trace.maxX()))
        return false;
    const int top = clipTop, bottom = clipBottom;
    const int scaleType = this->scaleType();
    auto holds = [&](const TraceBands::Band& band) {
        const std::int64_t moved = mPaperPixels - band.paper;
        return band.picture && band.changes == mTraceChanges && band.scaleType == scaleType &&
               (!underPen || band.samples == mSampleCount) &&
               std::memcmp(&band.matrix, &m, sizeof m) == 0 && band.y + moved <= top &&
               band.y + moved + band.picture.pixelHeight() >= bottom;
    };
    auto& bands = mBands->bands;
    auto found = std::find_if(bands.begin(), bands.end(), holds);
    if (found == bands.end()) {
        // The rows above the part as well, which the paper brings down into it next, as far up as no
        // coming sample changes them; the columns the trace takes in them. Under the pen, from above
        // the newest record's stroke (nothing is drawn higher) and as many rows again as the paper
        // may move before the next sample; those above the bounds come into them as it moves.
        found = underPen ? bands.end() - 1
                         : std::min_element(bands.begin(), bands.end() - 1, [](const auto& a, const auto& b) {
                               return a.lastUse < b.lastUse;
                           });
        const double rowPixels = double(bounds().height() * double(kRowFactor)) * pixelScale();
        const int bandTop =
            underPen ? std::min(top, int(std::floor(m.y0 + s * ((newest >= 0 ? rowY(newest) : 0) - 2 * kTraceWidth)))) -
                           int(std::ceil(2 * rowPixels))
                     : std::max(top - kBandRows, int(std::ceil(m.y0 + s * settled - 1e-9)));
        const double y0 = (bandTop - m.y0) / s, y1 = (bottom - m.y0) / s;
        const graphics::Rect columns = traceExtent(y0, y1);
        if (columns.isEmpty())
            return false;
        const int left = int(std::floor(m.x0 + s * std::max(0.0, columns.minX() - kTraceWidth)));
        const int right = int(std::ceil(m.x0 + s * std::min(bounds().width(), columns.maxX() + kTraceWidth)));
        if (right <= left)
            return false;
        TraceBands::Band& band = *found;
        // Under the pen, one sample after the band there was drawn: a row's pixels come from the strokes
        // reaching it alone, so the rows beyond the reach of the newest piece and of the join it adds
        // at the record before show what that band shows where the paper has carried it. They are
        // copied from it, and only the rows above stroked.
        int stroked = bottom;
        graphics::Image earlier;
        int earlierY = 0;
        if (underPen && newest >= 1 && band.picture && band.changes == mTraceChanges &&
            band.scaleType == scaleType && band.samples == mSampleCount - 1 &&
            std::memcmp(&band.matrix, &m, sizeof m) == 0) {
            const int settledRow = int(std::ceil(m.y0 + s * (rowY(newest - 1) + kTraceWidth) - 1e-9));
            earlierY = band.y + int(mPaperPixels - band.paper);
            if (settledRow > bandTop && settledRow < bottom && earlierY <= settledRow &&
                earlierY + band.picture.pixelHeight() >= bottom) {
                stroked = settledRow;
                earlier = band.picture;
            }
        }
        const int earlierX = band.x;
        // A band below the pen takes the place of one no frame shows any more. The band under the pen
        // is drawn in part from what it last held, in the memory of the one it held before that, kept
        // for this: a band in fresh memory at every sample costs more than its strokes. That memory is
        // taken a little larger than asked (the columns the trace takes, and the band's rows, rounded,
        // change a little from sample to sample) and no wider than that: the band is laid on at every
        // frame, and its rows are best close together.
        graphics::Image replaced = band.picture;
        if (underPen) {
            graphics::Image& room = mBands->spare;
            const int height = bottom - bandTop;
            if (!memoryWithRoom(room, right - left, height))
                room = graphics::Image::create(right - left + (right - left) / 4 + 8, height + height / 8 + 2, s);
            band.picture = clearPictureIn(room, right - left, height, s);
        } else {
            band.picture = clearPictureIn(band.picture, right - left, bottom - bandTop, s);
        }
        if (!band.picture)
            return false;
        cairo_t* picture = cairo_create(band.picture.surface());
        const cairo_matrix_t place{s, 0, 0, s, m.x0 - left, m.y0 - bandTop};
        cairo_set_matrix(picture, &place);
        {
            graphics::Context drawing(picture, s);
            const graphics::Rect rect((left - m.x0) / s, y0, (right - left) / s, (stroked - m.y0) / s - y0);
            drawing.clipToRect(rect);
            drawHistoryInContext(drawing, rect, !underPen);
        }
        cairo_destroy(picture);
        cairo_surface_flush(band.picture.surface());
        if (earlier) {
            copyRows(earlier, earlierX, earlierY, band.picture, left, bandTop, stroked, bottom);
            ++mBands->followed;
        }
        // The band under the pen, a stroke's few pixels wide and drawn again at each sample, is laid on
        // whole: its spans would cost more to find than blending its clear pixels, which leaves them.
        band.spans = underPen ? graphics::detail::PixelSpans{}
                              : graphics::detail::PixelSpans::of(band.picture.surface(), 0, 0, right - left,
                                                                 bottom - bandTop);
        band.matrix = m;
        band.x = left;
        band.y = bandTop;
        band.paper = mPaperPixels;
        band.changes = mTraceChanges;
        band.scaleType = scaleType;
        band.samples = underPen ? mSampleCount : -1;
        if (underPen)
            mBands->spare = std::move(replaced);
        if (!holds(band)) {
            band.picture = {};
            return false;
        }
    }
    found->lastUse = ++mBands->uses;
    auto& through = mBands->through;
    through.assign(1, {clipLeft, clipTop, clipRight - clipLeft, clipBottom - clipTop});
    // Device pixels through the clip's one rectangle, whatever the matrix.
    return graphics::detail::paintPixelsAt(
        cr, found->picture.surface(), found->x, int(found->y + (mPaperPixels - found->paper)), false,
        found->spans.rows() > 0 ? &found->spans : nullptr, nullptr, &through, true);
}

bool SeismometerGraphView::traceReaches(const graphics::Rect& part) const {
    const graphics::Rect reached = traceExtent(part.minY(), part.maxY());
    return reached.maxX() > part.minX() && reached.minX() < part.maxX();
}

void SeismometerGraphView::drawHistoryInContext(graphics::Context& c, const graphics::Rect& rect,
                                                bool toBounds) const {
    const double width = bounds().width();
    const double height = bounds().height();
    if (toBounds)
        c.clipToRect(bounds());
    c.setShouldAntialias(true);
    // The rows from the newest shown down past the bottom, newest first; each drawn only where it
    // reaches the part asked for.
    const int newest = mCurDrawPointer - 1;
    const int oldest = std::max({0, mCurDrawPointer - kCapacity + 1, newestRowBeyond(height + kTraceWidth)});
    // The rows whose pieces may reach from above to below: no row outside them takes part.
    auto rowsReaching = [&](double top, double bottom) {
        return std::pair{std::min(newest, newestRowBeyond(top - 1) + 2),
                         std::max(oldest, newestRowBeyond(bottom) - 1)};
    };

    if (showsTimelines()) {
        const Color colour(0.282, 0.467, 0.769, 0.5);
        c.setStrokeColor(colour);
        c.setFillColor(colour);
        c.setLineWidth(gIsIpad ? 2 : 1);
        const graphics::Font font =
            graphics::Font::systemFont(dimensFloat("SEISMOMETER_GRAPH_TIMELINE_FONT_SIZE"));
        const double margin = dimensFloat("SEISMOMETER_GRAPH_TIMELINE_LINE_MARGIN");
        const double left = dimensFloat("SEISMOMETER_GRAPH_TIMELINE_LEFT_MARGIN");
        const double bottom = dimensFloat("SEISMOMETER_GRAPH_TIMELINE_BOTTOM_MARGIN");
        const auto [first, last] =
            rowsReaching(rect.minY() - kTraceWidth, rect.maxY() + bottom + kTraceWidth);
        for (int index = first; index >= last && index >= 0; --index) {
            const AccelerationRecord& r = record(index);
            const double y = rowY(index);
            // The time stands above its line.
            if (r.timestamp[0] == '\0' || y < rect.minY() - kTraceWidth ||
                y > rect.maxY() + bottom + kTraceWidth)
                continue;
            c.strokeLine({margin, y}, {width - margin, y});
            graphics::drawText(c, std::string(r.timestamp, strnlen(r.timestamp, sizeof r.timestamp)), font,
                               Point{left, y - bottom});
        }
    }

    // A part beside the trace (under the axis picture, at the paper's edges) has none of it to draw.
    if (!traceReaches(rect))
        return;
    c.setStrokeColor(Color(84 / 255.0, 143 / 255.0, 239 / 255.0, 1));
    c.setLineWidth(kTraceWidth);
    c.setLineJoin(graphics::LineJoin::Round);
    int points = 0;
    c.beginPath();
    auto strokeLine = [&] {
        if (points > 1)
            c.strokePath();
        c.beginPath();
        points = 0;
    };
    const int scaleType = this->scaleType();
    // A row takes part when the piece to its neighbour on either side may reach the part asked for;
    // the ends of the path left out lie beyond a stroke's width from it, so what it draws there is
    // what the whole trace draws.
    const double reachTop = rect.minY() - kTraceWidth, reachBottom = rect.maxY() + kTraceWidth;
    const auto [first, last] = rowsReaching(reachTop, reachBottom);
    for (int index = first; index >= last && index >= 0; --index) {
        const double above = index < newest ? rowY(index + 1) : rowY(index);
        const double below = index > oldest && index > 0 ? rowY(index - 1) : rowY(index);
        const float offset = penOffset(index, scaleType);
        if (std::isnan(offset) || below < reachTop || above > reachBottom) {
            strokeLine();
            continue;
        }
        const Point p{width * 0.5 + offset, rowY(index)};
        if (points == 0)
            c.moveTo(p);
        else
            c.lineTo(p);
        ++points;
    }
    strokeLine();
}

void SeismometerGraphView::touchBegan(const ui::Touch&) {
    mIsMoved = false;
}

void SeismometerGraphView::touchMoved(const ui::Touch& touch) {
    mIsMoved = true;
    const Point now = touch.locationInView(this);
    if (!mIsLocked || !bounds().contains(now) || mCurPointer <= kVisibleRows || mBackgroundPassLength <= 0)
        return;
    const Point before = touch.previousLocationInView(this);
    const int d = int(std::lround((now.y - before.y) / mBackgroundPassLength));
    const int end = std::min(std::max(mCurDrawPointer + d, kVisibleRows), mCurPointer);
    // The paper follows the rows shown, also onto the newest or the oldest: they are set before it is
    // told to move.
    const bool moves = end != mCurDrawPointer;
    mCurDrawPointer = end;
    ++mTraceChanges;
    setNeedsDisplay();
    if (moves)
        foundation::NotificationCenter::defaultCenter().post(
            kNotifyMoveGraph, foundation::Value(double(d) * mBackgroundPassLength));
}

void SeismometerGraphView::touchEnded(const ui::Touch&) {
    if (!mIsMoved)
        foundation::NotificationCenter::defaultCenter().post(kNotifyOpenActionView);
}
