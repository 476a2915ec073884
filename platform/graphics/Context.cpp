#include "platform/graphics/Context.h"

#include "platform/graphics/detail/TurnedImage.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <numbers>
#include <utility>

namespace graphics {

namespace {

cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
    case BlendMode::Normal:
        return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen:
        return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay:
        return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken:
        return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten:
        return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::Luminosity:
        return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case BlendMode::Clear:
        return CAIRO_OPERATOR_CLEAR;
    case BlendMode::Copy:
        return CAIRO_OPERATOR_SOURCE;
    case BlendMode::SourceIn:
        return CAIRO_OPERATOR_IN;
    case BlendMode::SourceOut:
        return CAIRO_OPERATOR_OUT;
    case BlendMode::SourceAtop:
        return CAIRO_OPERATOR_ATOP;
    case BlendMode::DestinationOver:
        return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::DestinationIn:
        return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::DestinationOut:
        return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::DestinationAtop:
        return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::Xor:
        return CAIRO_OPERATOR_XOR;
    case BlendMode::PlusLighter:
        return CAIRO_OPERATOR_ADD;
    }
    return CAIRO_OPERATOR_OVER;
}

cairo_matrix_t toCairo(const AffineTransform& t) {
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
}
AffineTransform fromCairo(const cairo_matrix_t& m) {
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

// Artwork denser than the surface it is drawn on (a 2x image on a window of one pixel per point)
// would be filtered down at every drawing, which costs far more than the drawing itself: a copy at
// the surface's density is made once and kept with the image's pixels for as long as they live.
struct DenseCopy {
    double sourceScale = 0, scale = 0;
    Image image;
};
const cairo_user_data_key_t kDenseCopyKey{};

Image atDeviceDensity(const cairo_matrix_t& m, const Image& image, const Rect& rect, bool tiled) {
    if (!image || image.orientation() != ImageOrientation::Up || image.format() != PixelFormat::ARGB32)
        return image;
    // Pixels of the surface per point of the image as drawn: stretching into a larger rectangle
    // spreads the image's pixels further.
    const Size size = image.size();
    const double stretch = std::min(rect.width() / size.width, rect.height() / size.height);
    const double device = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx)) * stretch;
    if (!(device > 0) || image.scale() <= device * 1.25)
        return image;
    // Quarter steps, so that a view that is being scaled does not make a copy for every frame.
    const double target = std::ceil(device * 4 - 1e-9) / 4;
    const double k = target / image.scale();
    const double w = image.pixelWidth() * k, h = image.pixelHeight() * k;
    // A repeating tile whose period comes out between pixels is copied at the nearest whole number of
    // them and repeats pixel for pixel: its period grows or shrinks by less than half a pixel, where
    // the dense original would be filtered down on every drawing through pixman's far costlier path
    // for large reductions, and a pattern moved by whole pixels (a scrolled list) stays the same.
    const bool wholePeriod =
        tiled && (std::abs(w - std::round(w)) > 1e-9 || std::abs(h - std::round(h)) > 1e-9);
    cairo_surface_t* surface = image.surface();
    if (auto* kept = static_cast<DenseCopy*>(cairo_surface_get_user_data(surface, &kDenseCopyKey));
        kept && kept->scale == target && kept->sourceScale == image.scale())
        return kept->image;
    const int pw = std::max(1, int(std::lround(w))), ph = std::max(1, int(std::lround(h)));
    Image copy = Image::create(pw, ph, 1);
    if (!copy)
        return image;
    cairo_t* c = cairo_create(copy.surface());
    cairo_scale(c, double(pw) / image.pixelWidth(), double(ph) / image.pixelHeight());
    cairo_set_source_surface(c, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(c), tiled ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_surface_flush(copy.surface());
    // The same size in points as the original.
    auto* kept =
        new DenseCopy{image.scale(), target, copy.withScale(wholePeriod ? target : pw / image.size().width)};
    cairo_surface_set_user_data(surface, &kDenseCopyKey, kept,
                                [](void* data) { delete static_cast<DenseCopy*>(data); });
    return kept->image;
}

// A pattern that maps the image's displayed points onto the rectangle, from the copy of the image
// that suits the surface's density.
Image placedImage(const cairo_matrix_t& ctm, const Image& original, const Rect& rect, bool tiled,
                  cairo_matrix_t& patternMatrix) {
    Image image = atDeviceDensity(ctm, original, rect, tiled);
    const Size size = image.size();
    // pixels -> displayed pixels -> points -> rectangle
    AffineTransform t =
        image.orientationTransform()
            .concat(AffineTransform::scaling(1 / image.scale(), 1 / image.scale()))
            .concat(AffineTransform::scaling(rect.width() / size.width, rect.height() / size.height))
            .concat(AffineTransform::translation(rect.x(), rect.y()));
    patternMatrix = toCairo(t.inverted());
    return image;
}

cairo_pattern_t* imagePattern(cairo_t* cr, const Image& original, const Rect& rect, bool tiled) {
    cairo_matrix_t ctm, m;
    cairo_get_matrix(cr, &ctm);
    const Image image = placedImage(ctm, original, rect, tiled, m);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.surface());
    cairo_pattern_set_matrix(pattern, &m);
    return pattern;
}

void addStops(cairo_pattern_t* pattern, const std::vector<GradientStop>& stops, double alpha) {
    for (const GradientStop& stop : stops)
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, stop.color.red, stop.color.green,
                                          stop.color.blue, stop.color.alpha * alpha);
}

} // namespace

Image detail::imageAsDrawn(const cairo_matrix_t& ctm, const Image& image, const Rect& rect,
                           cairo_matrix_t& patternMatrix) {
    return placedImage(ctm, image, rect, false, patternMatrix);
}

namespace {
// Readable at any time, unlike the list it speaks for: set when that list is gone.
thread_local bool gSpareStatesGone = false;
} // namespace

std::vector<std::vector<Context::State>>* Context::spareStates() {
    struct Spare {
        std::vector<std::vector<State>> lists;
        ~Spare() { gSpareStatesGone = true; }
    };
    if (gSpareStatesGone)
        return nullptr;
    thread_local Spare spare;
    return &spare.lists;
}

Context::Context(cairo_t* cr, double scale) : mCairo(cr ? cairo_reference(cr) : nullptr), mScale(scale) {
    // Room for the states of a walk down a deep tree at once, rather than growing step by step in every
    // repaint: that of a context gone where there is one (each walk of a frame makes a context, and a
    // picture drawn during the walk one more inside it).
    if (auto* spare = spareStates(); spare && !spare->empty()) {
        mSaved.swap(spare->back());
        spare->pop_back();
    } else {
        mSaved.reserve(16);
    }
    if (mCairo) {
        cairo_matrix_t m;
        cairo_get_matrix(mCairo, &m);
        mBase = fromCairo(m);
    }
}

Context Context::drawingOn(cairo_t* cr) const {
    Context context(cr, mScale);
    context.mBase = mBase;
    context.mState = mState;
    // Another cairo context has a clip of its own.
    context.mState.keptClip = nullptr;
    return context;
}

Context Context::bitmap(Size size, double scale, PixelFormat format) {
    Context context;
    if (!(scale > 0) || !(size.width > 0) || !(size.height > 0))
        return context;
    // Sizes that are whole numbers of pixels up to rounding error must not grow by one.
    const int w = int(std::ceil(size.width * scale - 1e-6)), h = int(std::ceil(size.height * scale - 1e-6));
    Image probe = Image::create(w, h, scale, format); // validates the size against the same limits
    if (!probe)
        return context;
    context.mOwnedSurface = cairo_surface_reference(probe.surface());
    context.mCairo = cairo_create(context.mOwnedSurface);
    context.mScale = scale;
    context.mSize = size;
    cairo_scale(context.mCairo, scale, scale);
    cairo_matrix_t m;
    cairo_get_matrix(context.mCairo, &m);
    context.mBase = fromCairo(m);
    return context;
}

Context::Context(Context&& other) noexcept {
    *this = std::move(other);
}

Context& Context::operator=(Context&& other) noexcept {
    if (this != &other) {
        release();
        mCairo = std::exchange(other.mCairo, nullptr);
        mOwnedSurface = std::exchange(other.mOwnedSurface, nullptr);
        mScale = other.mScale;
        mSize = other.mSize;
        mBase = other.mBase;
        mState = other.mState;
        mSaved = std::move(other.mSaved);
    }
    return *this;
}

Context::~Context() {
    release();
    if (auto* spare = spareStates(); spare && spare->size() < kSpareStateLists && mSaved.capacity() >= 16) {
        mSaved.clear();
        spare->push_back(std::move(mSaved));
    }
}

void Context::release() {
    if (mCairo)
        cairo_destroy(mCairo);
    if (mOwnedSurface)
        cairo_surface_destroy(mOwnedSurface);
    mCairo = nullptr;
    mOwnedSurface = nullptr;
}

Image Context::makeImage() const {
    if (!mOwnedSurface)
        return {};
    cairo_surface_flush(mOwnedSurface);
    // The context may keep drawing, and images are immutable: hand out a copy.
    Image current = Image::fromSurface(mOwnedSurface, mScale);
    return current.subImage({0, 0, current.pixelWidth(), current.pixelHeight()});
}

Image Context::takeImage() {
    if (!mOwnedSurface)
        return {};
    cairo_surface_flush(mOwnedSurface);
    Image image = Image::fromSurface(mOwnedSurface, mScale);
    release();
    return image;
}

void Context::saveState() {
    if (!mCairo)
        return;
    cairo_save(mCairo);
    mSaved.push_back(mState);
}

void Context::restoreState() {
    if (!mCairo || mSaved.empty())
        return;
    cairo_restore(mCairo);
    mState = mSaved.back();
    mSaved.pop_back();
}

void Context::translate(double x, double y) {
    if (mCairo)
        cairo_translate(mCairo, x, y);
}

void Context::rotate(double radians) {
    if (mCairo)
        cairo_rotate(mCairo, radians);
}

void Context::scaleBy(double sx, double sy) {
    // A zero scale would put Cairo into an error state for good.
    if (mCairo && sx != 0 && sy != 0)
        cairo_scale(mCairo, sx, sy);
}

void Context::concat(const AffineTransform& transform) {
    if (!mCairo || transform.determinant() == 0)
        return;
    cairo_matrix_t m = toCairo(transform);
    cairo_transform(mCairo, &m);
}

AffineTransform Context::transform() const {
    if (!mCairo)
        return {};
    cairo_matrix_t m;
    cairo_get_matrix(mCairo, &m);
    return fromCairo(m).concat(mBase.inverted());
}

Point Context::alignedToPixels(Point p) const {
    if (!mCairo)
        return p;
    cairo_matrix_t m;
    cairo_get_matrix(mCairo, &m);
    return alignedToPixels(fromCairo(m), p);
}

Point Context::alignedToPixels(const AffineTransform& m, Point p) {
    if (m.c != 0 || m.b != 0 || m.a == 0 || m.d == 0)
        return p;
    return {(std::round(p.x * m.a + m.tx) - m.tx) / m.a, (std::round(p.y * m.d + m.ty) - m.ty) / m.d};
}

void Context::beginPath() {
    if (mCairo)
        cairo_new_path(mCairo);
}

void Context::moveTo(Point p) {
    if (mCairo)
        cairo_move_to(mCairo, p.x, p.y);
}

void Context::lineTo(Point p) {
    if (mCairo)
        cairo_line_to(mCairo, p.x, p.y);
}

void Context::curveTo(Point c1, Point c2, Point end) {
    if (mCairo)
        cairo_curve_to(mCairo, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

void Context::quadCurveTo(Point control, Point end) {
    if (!mCairo)
        return;
    double x0 = 0, y0 = 0;
    if (cairo_has_current_point(mCairo)) {
        cairo_get_current_point(mCairo, &x0, &y0);
    } else {
        cairo_move_to(mCairo, control.x, control.y);
        x0 = control.x;
        y0 = control.y;
    }
    // The cubic with the same curve: control points two thirds of the way to the quadratic's control.
    cairo_curve_to(mCairo, x0 + 2.0 / 3 * (control.x - x0), y0 + 2.0 / 3 * (control.y - y0),
                   end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y), end.x,
                   end.y);
}

void Context::addArc(Point center, double radius, double a0, double a1, bool clockwise) {
    if (!mCairo || radius < 0)
        return;
    // Cairo folds the end angle to within one turn of the start in the arc's direction, so a whole
    // turn asked for the other way round (0 to 2 pi anticlockwise) would become an empty arc. A span of
    // a whole turn or more, either way, is a full circle in the direction asked for.
    constexpr double kTurn = 2 * std::numbers::pi;
    if (std::abs(a1 - a0) >= kTurn)
        a1 = clockwise ? a0 + kTurn : a0 - kTurn;
    // In a y-down space an increasing angle turns clockwise on screen.
    if (clockwise)
        cairo_arc(mCairo, center.x, center.y, radius, a0, a1);
    else
        cairo_arc_negative(mCairo, center.x, center.y, radius, a0, a1);
}

void Context::addRect(const Rect& rect) {
    if (mCairo)
        cairo_rectangle(mCairo, rect.x(), rect.y(), rect.width(), rect.height());
}

void Context::addEllipseInRect(const Rect& r) {
    if (!mCairo || r.isEmpty())
        return;
    cairo_save(mCairo);
    cairo_translate(mCairo, r.midX(), r.midY());
    cairo_scale(mCairo, r.width() / 2, r.height() / 2);
    cairo_new_sub_path(mCairo);
    cairo_arc(mCairo, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(mCairo);
    cairo_restore(mCairo);
}

void Context::addRoundedRect(const Rect& rect, double radius) {
    if (!mCairo)
        return;
    const Rect r = rect.standardized();
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius == 0) {
        addRect(r);
        return;
    }
    const double pi = std::numbers::pi;
    cairo_new_sub_path(mCairo);
    cairo_arc(mCairo, r.maxX() - radius, r.minY() + radius, radius, -pi / 2, 0);
    cairo_arc(mCairo, r.maxX() - radius, r.maxY() - radius, radius, 0, pi / 2);
    cairo_arc(mCairo, r.minX() + radius, r.maxY() - radius, radius, pi / 2, pi);
    cairo_arc(mCairo, r.minX() + radius, r.minY() + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(mCairo);
}

void Context::closePath() {
    if (mCairo)
        cairo_close_path(mCairo);
}

bool Context::isPathEmpty() const {
    if (!mCairo)
        return true;
    double x0, y0, x1, y1;
    cairo_path_extents(mCairo, &x0, &y0, &x1, &y1);
    return !cairo_has_current_point(mCairo) && x0 == x1 && y0 == y1;
}

namespace {

// The period of a tile last filtered, kept on the tile's surface and released with it.
struct KeptPeriod {
    cairo_surface_t* period = nullptr;
    double shiftX = 0, shiftY = 0;
    cairo_filter_t filter = CAIRO_FILTER_GOOD;
    static void release(void* data) {
        auto* kept = static_cast<KeptPeriod*>(data);
        if (kept->period)
            cairo_surface_destroy(kept->period);
        delete kept;
    }
};
const cairo_user_data_key_t kKeptPeriodKey{};

// Device pixel (x, y) shows the filtered pixel ((x + wholeX) mod w, (y + wholeY) mod h).
void placePeriod(cairo_pattern_t* period, const cairo_matrix_t& ctm, double wholeX, double wholeY) {
    cairo_matrix_t start, toPeriod;
    cairo_matrix_init_translate(&start, wholeX, wholeY);
    cairo_matrix_multiply(&toPeriod, &ctm, &start);
    cairo_pattern_set_matrix(period, &toPeriod);
    cairo_pattern_set_extend(period, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(period, CAIRO_FILTER_NEAREST);
}

// A repeating tile that the drawing only shifts, by part of a pixel: one period of it filtered at that
// shift, to be repeated pixel for pixel. Null where that does not hold.
cairo_pattern_t* resampledPeriod(cairo_t* cr, cairo_pattern_t* tile) {
    cairo_surface_t* surface = nullptr;
    if (cairo_pattern_get_surface(tile, &surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_pattern_get_filter(tile) == CAIRO_FILTER_NEAREST ||
        cairo_pattern_get_filter(tile) == CAIRO_FILTER_FAST)
        return nullptr;
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    // Device pixels to tile pixels: the pattern's matrix after the inverse of the drawing matrix.
    cairo_matrix_t ctm, toTile, fromDevice;
    cairo_get_matrix(cr, &ctm);
    fromDevice = ctm;
    if (cairo_matrix_invert(&fromDevice) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_pattern_get_matrix(tile, &toTile);
    cairo_matrix_t deviceToTile;
    cairo_matrix_multiply(&deviceToTile, &fromDevice, &toTile);
    // Only a shift, and not by whole pixels: every period of the tile is then filtered the same way,
    // so one period filtered once is all the pixels, repeated. Whole pixels need no filtering at all.
    if (w <= 0 || h <= 0 || w * h > 4096 || deviceToTile.xx != 1 || deviceToTile.yy != 1 ||
        deviceToTile.xy != 0 || deviceToTile.yx != 0 ||
        (deviceToTile.x0 == std::floor(deviceToTile.x0) && deviceToTile.y0 == std::floor(deviceToTile.y0)))
        return nullptr;
    // The shift less whole periods, which move each pixel's place in the tile by whole tiles and leave
    // the filter's weights as they are; the whole pixels left of it only choose where in the period
    // the repeat starts. The period is filtered at the part of a pixel alone.
    const double sx = deviceToTile.x0 - w * std::floor(deviceToTile.x0 / w);
    const double sy = deviceToTile.y0 - h * std::floor(deviceToTile.y0 / h);
    const double wholeX = std::floor(sx), wholeY = std::floor(sy);
    const double fx = sx - wholeX, fy = sy - wholeY;
    const cairo_filter_t filter = cairo_pattern_get_filter(tile);
    // The last period filtered stays with the tile: the parts of a frame, and the frames of paper
    // moved on by whole pixels, filter it at the same part of a pixel.
    auto* kept = static_cast<KeptPeriod*>(cairo_surface_get_user_data(surface, &kKeptPeriodKey));
    if (!kept || kept->shiftX != fx || kept->shiftY != fy || kept->filter != filter) {
        cairo_surface_t* once = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* c = cairo_create(once);
        cairo_pattern_t* shifted = cairo_pattern_create_for_surface(surface);
        cairo_matrix_t shift;
        cairo_matrix_init_translate(&shift, fx, fy);
        cairo_pattern_set_matrix(shifted, &shift);
        cairo_pattern_set_extend(shifted, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(shifted, filter);
        cairo_set_source(c, shifted);
        cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
        cairo_paint(c);
        cairo_pattern_destroy(shifted);
        cairo_destroy(c);
        cairo_surface_flush(once);
        if (!kept) {
            kept = new KeptPeriod;
            if (cairo_surface_set_user_data(surface, &kKeptPeriodKey, kept, &KeptPeriod::release) !=
                CAIRO_STATUS_SUCCESS) {
                delete kept;
                cairo_pattern_t* period = cairo_pattern_create_for_surface(once);
                cairo_surface_destroy(once);
                placePeriod(period, ctm, wholeX, wholeY);
                return period;
            }
        }
        if (kept->period)
            cairo_surface_destroy(kept->period);
        kept->period = once;
        kept->shiftX = fx;
        kept->shiftY = fy;
        kept->filter = filter;
    }
    cairo_pattern_t* period = cairo_pattern_create_for_surface(kept->period);
    placePeriod(period, ctm, wholeX, wholeY);
    return period;
}

// The tile set to repeat, as painted: its resampled period where there is one (the tile is then
// released), else the tile itself.
cairo_pattern_t* repeatedTile(cairo_t* cr, cairo_pattern_t* tile) {
    cairo_pattern_set_extend(tile, CAIRO_EXTEND_REPEAT);
    if (cairo_pattern_t* period = resampledPeriod(cr, tile)) {
        cairo_pattern_destroy(tile);
        return period;
    }
    return tile;
}

// Device pixels few enough that filtering a tile straight into them costs less than filtering its
// period first, and that a copy of them made at every drawing costs little.
constexpr double kFewPixels = 4096;

// A repeating tile (or an image, padded at its edges) painted through a rectangle whose sides fall
// between pixels (a lamp and its beam placed at part of a pixel): Cairo paints such a clip in many
// small composites, each of which fetches the repeated (and perhaps filtered) tile again and first
// clears pixman's buffers, many times the work of the pixels. The tile is fetched once into the whole
// pixels the rectangle touches, each taking the value that painting fetches for it, and that copy is
// painted through the rectangle one for one instead: the same values reach the same blend. Null where
// painting the tile itself costs no more (a rectangle on whole pixels) or where the copy could not
// take the same values (a turn, a scale whose steps fixed point cannot hold).
cairo_pattern_t* filteredOnce(cairo_t* cr, cairo_pattern_t* tile, const Rect& rect) {
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    cairo_surface_t* target = cairo_get_group_target(cr);
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    if (ctm.xy != 0 || ctm.yx != 0 || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        offsetX != std::floor(offsetX) || offsetY != std::floor(offsetY))
        return nullptr;
    // Pixman samples the tile at fixed-point places (sixteen bits of fraction): the copy's pixels start
    // whole device pixels further on, which moves those places by exactly as much only where a device
    // pixel is a whole number of such steps of the tile (artwork of twice the drawing's scale, not 2/3).
    cairo_matrix_t fromDevice = ctm, toTile, deviceToTile;
    if (cairo_matrix_invert(&fromDevice) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_pattern_get_matrix(tile, &toTile);
    cairo_matrix_multiply(&deviceToTile, &fromDevice, &toTile);
    auto fixedStep = [](double v) { return v * 65536 == std::floor(v * 65536) && std::abs(v) < 1024; };
    if (deviceToTile.xy != 0 || deviceToTile.yx != 0 || !fixedStep(deviceToTile.xx) ||
        !fixedStep(deviceToTile.yy))
        return nullptr;
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    cairo_matrix_transform_point(&ctm, &x0, &y0);
    cairo_matrix_transform_point(&ctm, &x1, &y1);
    const double left = std::min(x0, x1), top = std::min(y0, y1), right = std::max(x0, x1),
                 bottom = std::max(y0, y1);
    auto whole = [](double v) { return v == std::floor(v); };
    if (whole(left) && whole(top) && whole(right) && whole(bottom))
        return nullptr;
    // The whole device pixels the rectangle touches inside the clip.
    double cx0, cy0, cx1, cy1;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_restore(cr);
    const double px0 = std::floor(std::max(left, cx0)), py0 = std::floor(std::max(top, cy0));
    const double px1 = std::ceil(std::min(right, cx1)), py1 = std::ceil(std::min(bottom, cy1));
    if (px1 <= px0 || py1 <= py0 || px1 - px0 > 4096 || py1 - py0 > 4096)
        return nullptr;
    // The device matrix moved to the copy's corner, for filling it and for placing it.
    cairo_matrix_t toCopy = ctm;
    toCopy.x0 -= px0;
    toCopy.y0 -= py0;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(px1 - px0), int(py1 - py0));
    cairo_t* c = cairo_create(copy);
    cairo_set_matrix(c, &toCopy);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source(c, tile);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_surface_flush(copy);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(copy);
    cairo_surface_destroy(copy);
    cairo_pattern_set_matrix(pattern, &toCopy);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
    return pattern;
}

} // namespace

void Context::applyBlendMode() {
    cairo_set_operator(mCairo, cairoOperator(mState.blend));
}

bool Context::setSource(const Color& color) {
    if (color.isPattern() && color.patternImage()) {
        const Image& image = color.patternImage();
        cairo_pattern_t* pattern =
            repeatedTile(mCairo, imagePattern(mCairo, image, Rect({0, 0}, image.size()), true));
        cairo_set_source(mCairo, pattern);
        cairo_pattern_destroy(pattern);
        return false;
    }
    cairo_set_source_rgba(mCairo, color.red, color.green, color.blue, color.alpha * mState.alpha);
    return true;
}

// Paints the source over the current clip with the global alpha.
void Context::paintSource(bool alphaApplied) {
    if (alphaApplied || mState.alpha >= 1)
        cairo_paint(mCairo);
    else
        cairo_paint_with_alpha(mCairo, mState.alpha);
}

void Context::paintPattern(cairo_pattern_t* pattern, const Rect* clip, bool alphaApplied) {
    cairo_save(mCairo);
    applyBlendMode();
    if (clip) {
        cairo_new_path(mCairo);
        addRect(*clip);
        cairo_clip(mCairo);
    }
    cairo_set_source(mCairo, pattern);
    paintSource(alphaApplied);
    cairo_restore(mCairo);
    cairo_pattern_destroy(pattern);
}

void Context::fillPath(FillRule rule) {
    if (!mCairo)
        return;
    cairo_set_fill_rule(mCairo,
                        rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    applyBlendMode();
    cairo_save(mCairo);
    const bool alphaApplied = setSource(mState.fill);
    if (alphaApplied) {
        cairo_fill(mCairo);
    } else {
        cairo_clip(mCairo);
        paintSource(false);
    }
    cairo_restore(mCairo);
    cairo_new_path(mCairo);
}

void Context::paintWith(const Color& color, const std::function<void(cairo_t*)>& paint) {
    if (!mCairo)
        return;
    applyBlendMode();
    cairo_save(mCairo);
    const bool alphaApplied = setSource(color);
    if (alphaApplied || mState.alpha >= 1) {
        paint(mCairo);
    } else {
        // A pattern carries no alpha of its own: paint it into a group, then lay the group on at the
        // alpha in the blend mode.
        cairo_push_group(mCairo);
        cairo_set_operator(mCairo, CAIRO_OPERATOR_OVER);
        paint(mCairo);
        cairo_pop_group_to_source(mCairo);
        cairo_paint_with_alpha(mCairo, mState.alpha);
    }
    cairo_restore(mCairo);
    cairo_new_path(mCairo);
}

void Context::fillUsing(const std::function<void(cairo_t*)>& paint) {
    paintWith(mState.fill, paint);
}

void Context::strokePath() {
    paintWith(mState.stroke, [](cairo_t* cr) { cairo_stroke(cr); });
}

void Context::clip(FillRule rule) {
    if (!mCairo)
        return;
    cairo_set_fill_rule(mCairo,
                        rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_clip(mCairo);
    mState.keptClip = nullptr;
}

namespace {
// Whether the rectangle (user space) holds the whole of the box (device pixels) around the current clip,
// clipped to which the clip stays as it is: its corners, brought to the device and to cairo's fixed point
// as cairo brings them, make an upright box (a quarter turn's cosine, a rounding's hair from zero, is no
// turn there) around it.
bool holdsClip(cairo_t* cr, const Rect& rect, const PixelRect& clip) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    Point corners[4] = {{rect.minX(), rect.minY()}, {rect.maxX(), rect.minY()}, {rect.maxX(), rect.maxY()},
                        {rect.minX(), rect.maxY()}};
    for (Point& p : corners) {
        cairo_matrix_transform_point(&m, &p.x, &p.y);
        // Nearest, ties to even, as cairo's conversion rounds.
        p = {std::nearbyint(p.x * 256) / 256, std::nearbyint(p.y * 256) / 256};
    }
    const Point &a = corners[0], &b = corners[1], &c = corners[2], &d = corners[3];
    if (!((a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x) ||
          (a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y)))
        return false;
    return std::min(a.x, c.x) <= clip.x && std::min(a.y, c.y) <= clip.y &&
           std::max(a.x, c.x) >= clip.x + clip.width && std::max(a.y, c.y) >= clip.y + clip.height;
}
} // namespace

void Context::clipToRect(const Rect& rect) {
    if (!mCairo)
        return;
    // Kept rectangles of the clip stay true where the rectangle holds all of it (a view's bounds about
    // the parts of a window repainted).
    // The clip is then as it was, and cairo is not asked to make it again (a path, its boxes and their
    // intersection with the clip's, for each view on the way down to each live view of every repaint).
    const PixelRect* box = mState.keptClip ? mState.keptClip->box(mCairo) : nullptr;
    cairo_new_path(mCairo);
    if (box && holdsClip(mCairo, rect, *box))
        return;
    addRect(rect);
    cairo_clip(mCairo);
    mState.keptClip = nullptr;
}

namespace {
// Whether the rectangles (whole pixels) are the bands that cairo lists for the pixels they hold: rows
// of rectangles one under another, each row's left to right with gaps between them, no two rows that
// touch holding the same columns (they would be one). Every set of pixels is listed one way only.
bool listedAsBands(const std::vector<PixelRect>& rects) {
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const PixelRect& r = rects[i];
        if (r.width <= 0 || r.height <= 0)
            return false;
        if (i == 0)
            continue;
        const PixelRect& before = rects[i - 1];
        if (r.y == before.y) {
            if (r.height != before.height || r.x <= before.x + before.width)
                return false;
        } else if (r.y < before.y + before.height) {
            return false;
        }
    }
    // A row touching the one above with the same columns.
    std::size_t above = 0;
    for (std::size_t row = 0; row < rects.size();) {
        std::size_t next = row;
        while (next < rects.size() && rects[next].y == rects[row].y)
            ++next;
        if (row > 0 && rects[above].y + rects[above].height == rects[row].y && next - row == row - above &&
            std::equal(rects.begin() + std::ptrdiff_t(row), rects.begin() + std::ptrdiff_t(next),
                       rects.begin() + std::ptrdiff_t(above), [](const PixelRect& a, const PixelRect& b) {
                           return a.x == b.x && a.width == b.width;
                       }))
            return false;
        above = row;
        row = next;
    }
    return true;
}

// The clip's rectangles in user space as cairo_copy_clip_rectangle_list gives them, from the kept
// rectangles of the device's pixels, where the matrix only shifts by whole pixels onto a target placed as
// the device: the shift is then undone exactly, as cairo undoes it. False where cairo must be asked.
bool keptClipInUserSpace(cairo_t* cr, detail::KeptClipRects* kept, std::vector<Rect>& rects) {
    if (!kept)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::floor(m.x0) ||
        m.y0 != std::floor(m.y0) || std::abs(m.x0) > 1e9 || std::abs(m.y0) > 1e9)
        return false;
    cairo_surface_t* target = cairo_get_group_target(cr);
    double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    if (offsetX != 0 || offsetY != 0 || scaleX != 1 || scaleY != 1 || target != cairo_get_target(cr))
        return false;
    const std::vector<PixelRect>* pixels = kept->of(cr);
    if (!pixels || !listedAsBands(*pixels))
        return false;
    rects.clear();
    for (const PixelRect& r : *pixels) {
        const double x0 = r.x - m.x0, y0 = r.y - m.y0, x1 = (r.x + r.width) - m.x0,
                     y1 = (r.y + r.height) - m.y0;
        rects.push_back(Rect(x0, y0, x1 - x0, y1 - y0));
    }
    return true;
}
} // namespace

void Context::drawThroughEachClipRect(const Rect& rect, const std::function<void(const Rect&)>& draw,
                                      const std::function<bool(const Rect&)>& reaches,
                                      const std::function<bool(const Rect&)>& layOn) {
    // The clip's rectangles, from those kept where they say the same (a window's parts repainted
    // together), else as cairo lists them; room kept from call to call.
    thread_local std::vector<Rect> listed;
    bool known = mCairo && keptClipInUserSpace(mCairo, mState.keptClip, listed);
    if (mCairo && !known) {
        cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(mCairo);
        known = list && list->status == CAIRO_STATUS_SUCCESS;
        listed.clear();
        for (int i = 0; known && i < list->num_rectangles; ++i) {
            const cairo_rectangle_t& r = list->rectangles[i];
            listed.push_back(Rect(r.x, r.y, r.width, r.height));
        }
        if (list)
            cairo_rectangle_list_destroy(list);
    }
    // The clip while layOn and draw run, where it is one rectangle; cleared on the way out, however
    // they leave.
    struct SoleClip {
        std::optional<Rect>& clip;
        ~SoleClip() { clip.reset(); }
    } sole{mSoleClip};
    if (!known || listed.size() < 2) {
        if (known && listed.size() == 1)
            mSoleClip = listed.front();
        if (!layOn || !layOn(rect))
            draw(rect);
        return;
    }
    // Taken out of the room: a drawing may ask for the clip's rectangles of another part in turn.
    std::vector<Rect> rects;
    rects.swap(listed);
    for (const Rect& r : rects) {
        const Rect part = r.intersection(rect);
        if (part.isEmpty() || (reaches && !reaches(part)))
            continue;
        mSoleClip = r;
        if (layOn && layOn(part))
            continue;
        saveState();
        mState.keptClip = nullptr;
        // The list is the whole clip, that of every view above as well: one of its rectangles alone is
        // the clip there.
        cairo_reset_clip(mCairo);
        cairo_new_path(mCairo);
        cairo_rectangle(mCairo, r.x(), r.y(), r.width(), r.height());
        cairo_clip(mCairo);
        draw(part);
        restoreState();
    }
    // Its room back for the next call.
    if (listed.capacity() < rects.capacity())
        listed.swap(rects);
}

void Context::clearRect(const Rect& rect) {
    if (!mCairo)
        return;
    cairo_save(mCairo);
    cairo_new_path(mCairo);
    addRect(rect);
    cairo_set_operator(mCairo, CAIRO_OPERATOR_CLEAR);
    cairo_fill(mCairo);
    cairo_restore(mCairo);
}

void Context::fillRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    fillPath();
}

void Context::fillRectsWithoutSmoothing(const std::vector<Rect>& rects) {
    if (!mCairo || rects.empty())
        return;
    const Color& colour = mState.fill;
    if (!colour.isPattern() && colour.alpha >= 1 && mState.alpha >= 1 && mState.blend == BlendMode::Normal) {
        const std::uint32_t pixel = detail::opaquePixel(colour.red, colour.green, colour.blue);
        if (detail::fillAliasedRects(mCairo, rects.data(), int(rects.size()), pixel, mState.keptClip))
            return;
    }
    const cairo_antialias_t kept = cairo_get_antialias(mCairo);
    cairo_set_antialias(mCairo, CAIRO_ANTIALIAS_NONE);
    cairo_new_path(mCairo);
    for (const Rect& r : rects) {
        cairo_move_to(mCairo, r.minX(), r.minY());
        cairo_line_to(mCairo, r.maxX(), r.minY());
        cairo_line_to(mCairo, r.maxX(), r.maxY());
        cairo_line_to(mCairo, r.minX(), r.maxY());
        cairo_close_path(mCairo);
    }
    fillPath();
    cairo_set_antialias(mCairo, kept);
}

void Context::strokeRect(const Rect& rect) {
    beginPath();
    addRect(rect);
    strokePath();
}

void Context::fillEllipseInRect(const Rect& rect) {
    beginPath();
    addEllipseInRect(rect);
    fillPath();
}

void Context::strokeEllipseInRect(const Rect& rect) {
    beginPath();
    addEllipseInRect(rect);
    strokePath();
}

void Context::strokeLine(Point from, Point to) {
    beginPath();
    moveTo(from);
    lineTo(to);
    strokePath();
}

void Context::setFillColor(const Color& color) {
    mState.fill = color;
}
void Context::setStrokeColor(const Color& color) {
    mState.stroke = color;
}

void Context::setLineWidth(double width) {
    if (mCairo)
        cairo_set_line_width(mCairo, std::max(0.0, width));
}

double Context::lineWidth() const {
    return mCairo ? cairo_get_line_width(mCairo) : 0;
}

void Context::setLineDash(double phase, const std::vector<double>& lengths) {
    if (!mCairo)
        return;
    // Cairo rejects dashes that are negative or all zero; treat them as a solid line.
    const bool valid = std::all_of(lengths.begin(), lengths.end(), [](double l) { return l >= 0; }) &&
                       std::any_of(lengths.begin(), lengths.end(), [](double l) { return l > 0; });
    if (!valid)
        cairo_set_dash(mCairo, nullptr, 0, 0);
    else
        cairo_set_dash(mCairo, lengths.data(), int(lengths.size()), phase);
}

void Context::setLineCap(LineCap cap) {
    if (mCairo)
        cairo_set_line_cap(mCairo, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                   : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                            : CAIRO_LINE_CAP_BUTT);
}

void Context::setLineJoin(LineJoin join) {
    if (mCairo)
        cairo_set_line_join(mCairo, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                    : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                              : CAIRO_LINE_JOIN_MITER);
}

void Context::setMiterLimit(double limit) {
    if (mCairo)
        cairo_set_miter_limit(mCairo, limit);
}

void Context::setAlpha(double alpha) {
    mState.alpha = std::clamp(alpha, 0.0, 1.0);
}
void Context::setBlendMode(BlendMode mode) {
    mState.blend = mode;
}

void Context::setShouldAntialias(bool antialias) {
    if (mCairo)
        cairo_set_antialias(mCairo, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Context::drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end,
                                 GradientExtend extend) {
    if (!mCairo || stops.empty())
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    addStops(pattern, stops, mState.alpha);
    cairo_pattern_set_extend(pattern, extend == GradientExtend::Both ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    paintPattern(pattern, nullptr, true);
}

void Context::drawRadialGradient(const std::vector<GradientStop>& stops, Point startCenter,
                                 double startRadius, Point endCenter, double endRadius,
                                 GradientExtend extend) {
    if (!mCairo || stops.empty() || startRadius < 0 || endRadius < 0)
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius,
                                                           endCenter.x, endCenter.y, endRadius);
    addStops(pattern, stops, mState.alpha);
    cairo_pattern_set_extend(pattern, extend == GradientExtend::Both ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    paintPattern(pattern, nullptr, true);
}

namespace {

// Paints the image pattern as cairo_paint through the rectangle (user space) would, where the image
// stands upright at its own density on whole pixels and the rectangle is its own box on the device:
// its pixels laid over the target's one for one, without the setting up of a composite. False,
// having painted nothing, where it does not (or the target or the clip do not allow it).
bool paintedPixelForPixel(cairo_t* cr, cairo_pattern_t* pattern, const Rect& rect) {
    cairo_surface_t* image = nullptr;
    if (cairo_pattern_get_surface(pattern, &image) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    double scaleX = 0, scaleY = 0, offsetX = 0, offsetY = 0;
    cairo_surface_get_device_scale(image, &scaleX, &scaleY);
    cairo_surface_get_device_offset(image, &offsetX, &offsetY);
    if (scaleX != 1 || scaleY != 1 || offsetX != 0 || offsetY != 0)
        return false;
    cairo_matrix_t ctm, patternMatrix, toImage;
    cairo_get_matrix(cr, &ctm);
    cairo_pattern_get_matrix(pattern, &patternMatrix);
    if (!detail::turnedImageMatrix(ctm, patternMatrix, toImage) || toImage.xx != 1 || toImage.yy != 1 ||
        toImage.xy != 0 || toImage.yx != 0)
        return false;
    // The device pixel that the image's pixel (0, 0) falls on.
    const double x = -toImage.x0, y = -toImage.y0;
    constexpr double kFarthest = 1 << 24;
    if (x != std::floor(x) || y != std::floor(y) || std::abs(x) > kFarthest || std::abs(y) > kFarthest)
        return false;
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    // Padded beyond its box, a scaled image's edge would reach further.
    if (x0 != x || y0 != y || x1 != x + w || y1 != y + h)
        return false;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    const bool painted = detail::paintPixelsAt(cr, image, int(x), int(y), false);
    cairo_restore(cr);
    return painted;
}

} // namespace

void Context::drawImage(const Image& image, Point at) {
    drawImage(image, Rect(at, image.size()));
}

void Context::drawImage(const Image& image, const Rect& rect) {
    drawImageKeeping(image, rect, nullptr);
}

void Context::drawImages(const Image* images, const Rect* rects, int count) {
    detail::KeptClipRects own;
    detail::KeptClipRects* clip = mState.keptClip ? mState.keptClip : &own;
    for (int i = 0; i < count; ++i)
        drawImageKeeping(images[i], rects[i], clip);
}

void Context::drawImageKeeping(const Image& image, const Rect& rect, detail::KeptClipRects* clip) {
    const Size size = image.size();
    if (!mCairo || !image || rect.isEmpty() || size.width <= 0 || size.height <= 0)
        return;
    cairo_pattern_t* pattern = imagePattern(mCairo, image, rect, false);
    // Padding keeps the edges of a scaled image from fading into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_matrix_t m;
    cairo_get_matrix(mCairo, &m);
    if (m.xy != 0 || m.yx != 0) {
        // Turned (a needle over its dial): a clip to a turned rectangle, or a fill of one, goes through
        // a mask as large as the surface, made and cleared at every drawing. Painting the image alone
        // covers the same pixels, its edges filtered into transparency instead of cut; drawn over,
        // only the pixels it reaches are visited.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_NONE);
        if (mState.blend == BlendMode::Normal && mState.alpha >= 1 &&
            detail::paintTurnedImage(mCairo, pattern, clip ? clip : mState.keptClip)) {
            cairo_pattern_destroy(pattern);
            return;
        }
        // Cairo filters every pixel of the clip for it: only those the image can reach are left in.
        cairo_save(mCairo);
        if (mState.blend == BlendMode::Normal)
            detail::clipToTurnedImage(mCairo, pattern);
        paintPattern(pattern, nullptr, false);
        cairo_restore(mCairo);
        return;
    }
    if (mState.blend == BlendMode::Normal && mState.alpha >= 1 &&
        paintedPixelForPixel(mCairo, pattern, rect)) {
        cairo_pattern_destroy(pattern);
        return;
    }
    // Placed between pixels (a lamp that follows a reading), a small image is filtered once into the
    // whole pixels it touches, as a tile is, rather than once for each of the many pieces of its edge's
    // clip. A large one would take a large copy, made afresh at every drawing.
    if (std::abs(m.xx * m.yy) * rect.width() * rect.height() <= kFewPixels) {
        if (cairo_pattern_t* filtered = filteredOnce(mCairo, pattern, rect)) {
            cairo_pattern_destroy(pattern);
            pattern = filtered;
        }
    }
    paintPattern(pattern, &rect, false);
}

void Context::drawTiledImage(const Image& image, const Rect& rect) {
    const Size size = image.size();
    if (!mCairo || !image || rect.isEmpty() || size.width <= 0 || size.height <= 0)
        return;
    cairo_pattern_t* tile = imagePattern(mCairo, image, Rect(rect.origin, size), true);
    cairo_pattern_set_extend(tile, CAIRO_EXTEND_REPEAT);
    // A few pixels between pixels (the pieces of a lamp's beam, placed anew at every reading) take their
    // values from the tile at once: a period filtered first would be filtered for them alone.
    cairo_matrix_t m;
    cairo_get_matrix(mCairo, &m);
    const double pixels = std::abs(m.xx * m.yy - m.xy * m.yx) * rect.width() * rect.height();
    cairo_pattern_t* pattern = pixels <= kFewPixels ? filteredOnce(mCairo, tile, rect) : nullptr;
    if (pattern) {
        cairo_pattern_destroy(tile);
    } else {
        pattern = repeatedTile(mCairo, tile);
        if (cairo_pattern_t* filtered = filteredOnce(mCairo, pattern, rect)) {
            cairo_pattern_destroy(pattern);
            pattern = filtered;
        }
    }
    paintPattern(pattern, &rect, false);
}

} // namespace graphics
