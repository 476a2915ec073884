#include "tools/seismometer/SeismometerView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include <sys/mman.h>

#include "common/ButtonExtensions.h"
#include "common/CS_Extensions.h"
#include "common/CommonFunctions.h"
#include "common/CsvExportFlow.h"
#include "common/Dimens.h"
#include "common/HoleScreenView.h"
#include "common/NinePatchImageView.h"
#include "common/NotificationNames.h"
#include "common/SoundEffects.h"
#include "common/TvMultiStateButton.h"
#include "common/UIBorderView.h"
#include "common/WeakCall.h"
#include "platform/device/SensorManager.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/detail/TurnedImage.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Renderer.h"
#include "tools/seismometer/SeismometerAlarm.h"
#include "tools/seismometer/SeismometerGraphView.h"
#include "tools/seismometer/SeismometerNotifications.h"
#include "tools/seismometer/SeismometerSettings.h"
#include <cairo.h>

using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

constexpr const char* kAlarmSoundFolder = "seismometer/seismometer_alarm";
// How far the paper runs behind the samples, in intervals: a sample that comes up to this much late
// finds the paper still moving, and it never stops between samples that come on time.
constexpr double kPaperLag = 0.75;
// How much longer than an interval the paper may take over a sample while it falls behind to its lag.
constexpr double kPaperCatchUp = 1.1;

bool isOpaquePicture(const graphics::Image& picture) {
    bool opaque = picture.pixelWidth() > 0 && picture.pixelHeight() > 0;
    for (int y = 0; opaque && y < picture.pixelHeight(); ++y)
        for (int x = 0; opaque && x < picture.pixelWidth(); ++x)
            opaque = picture.pixel(x, y) >> 24 == 0xff;
    return opaque;
}

// A plain view filled with a repeated picture: the header bar's canvas.
class TiledView : public ui::View {
public:
    void setPattern(const graphics::Image& pattern) {
        mPattern = pattern;
        mOpaque = isOpaquePicture(pattern);
        setNeedsDisplay();
    }
    void drawRect(graphics::Context& context, const Rect&) override { drawTiles(context, bounds()); }

protected:
    // Fills the rectangle with copies from its origin. An opaque tile hides whatever lies beneath:
    // copied rather than blended, which leaves the same pixels at less work.
    void drawTiles(graphics::Context& context, const Rect& rect) {
        if (mPattern.size().width <= 0 || mPattern.size().height <= 0)
            return;
        if (mOpaque)
            context.setBlendMode(graphics::BlendMode::Copy);
        context.drawTiledImage(mPattern, rect);
    }
    double tileHeight() const { return mPattern.size().height; }
    bool isPatternOpaque() const { return mOpaque; }

private:
    graphics::Image mPattern;
    bool mOpaque = false;
};

// One block of memory for the many small pictures kept by step, its pages all touched when it is
// made: each picture taken from fresh memory of its own would first touch a page of its own, one at a
// time, which costs far more here than drawing the picture again.
class PicturesRoom {
public:
    PicturesRoom() = default;
    PicturesRoom(const PicturesRoom&) = delete;
    PicturesRoom& operator=(const PicturesRoom&) = delete;
    ~PicturesRoom() {
        if (mBlock)
            munmap(mBlock, mSize);
    }
    // Cleared pixels for a picture of so many bytes, or null where the block is full (or not to be
    // had). The block is made at the first, with room for `count` pictures of its size and a quarter
    // more, at most `most` bytes.
    unsigned char* take(std::size_t bytes, std::size_t count, std::size_t most) {
        bytes = (bytes + 63) / 64 * 64;
        if (!mBlock && !mFailed) {
            const std::size_t page = 4096;
            mSize = std::min(most, (bytes * count + bytes * count / 4 + page - 1) / page * page);
            void* block =
                mmap(nullptr, mSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
            if (block == MAP_FAILED)
                mFailed = true;
            else
                mBlock = static_cast<unsigned char*>(block);
        }
        if (!mBlock || bytes > mSize - mUsed)
            return nullptr;
        unsigned char* pixels = mBlock + mUsed;
        mUsed += bytes;
        std::memset(pixels, 0, bytes);
        return pixels;
    }
    // All of it free again: no picture taken from it may be used any more.
    void clear() { mUsed = 0; }

private:
    unsigned char* mBlock = nullptr;
    std::size_t mSize = 0, mUsed = 0;
    bool mFailed = false;
};

// A drawing kept as the device pixels it leaves at the part of a pixel where it was made, shown again
// pixel for pixel wherever the drawing's matrix places it at the same part of a pixel (stretched evenly
// and turned not at all) instead of being drawn afresh.
//
// A drawing that follows a reading (the lamp and its beam) comes to a new part of a pixel at every
// sample, but what it leaves there takes only so many values: cairo places the edges of what it paints
// to 1/256 of a pixel, and pixman samples artwork at one of its pixels a device pixel to 1/128 of one
// (its bilinear weights) or coarser (its filter's phases). Two parts of a pixel within one 1/256 step,
// clear of the step's ends where rounding could tip either way, leave the same pixels: the pictures
// made are kept by step and shown again. The first few shown again are drawn afresh as well and
// compared: pictures that differ end the keeping by step.
class KeptDrawing {
public:
    // Shows the drawing of the size (points) whose corner the context's matrix places at `origin`: made
    // again by `draw`, into a context placed as the one given but for whole pixels, when the scale, the
    // part of a pixel, the size or the key changed; copied through the clip (`replace`: in place of what
    // is there, else over it). False, having drawn nothing, where the clip is not whole pixels or the
    // matrix does not place the drawing so; and when drawing afresh, which kept pixels must equal.
    // `artScale`: pixels a point of the artwork drawn, for keeping pictures by step (0: not kept so).
    // `repeat` (points, with `replace`): the drawing may be alike every so far down; where its pixels
    // are, from its first row on, only one repeat of its rows is kept, copied again all the way down.
    bool show(graphics::Context& context, Point origin, Size size, const void* key, bool replace,
              const std::function<void(graphics::Context&)>& draw, double artScale = 0, double repeat = 0) {
        cairo_t* cr = context.cairo();
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        // The clip's rectangles, where the frame keeps them, are not asked of cairo again; with them the
        // picture is placed on device pixels whatever the matrix, which need not be set aside.
        graphics::detail::KeptClipRects* kept = context.keptClipRects();
        return show(cr, m, kept ? kept->of(cr) : nullptr, origin, size, key, replace, draw, artScale, repeat);
    }
    // The same into cairo's target under the matrix `m` (user space to device pixels), through the
    // clip's rectangles (device pixels) where given, else through cairo's clip: a frame painted without
    // the walk gives both.
    bool show(cairo_t* cr, const cairo_matrix_t& m, const std::vector<graphics::PixelRect>* clip, Point origin,
              Size size, const void* key, bool replace, const std::function<void(graphics::Context&)>& draw,
              double artScale = 0, double repeat = 0) {
        if (!ui::Renderer::cachesEnabled())
            return false;
        const double s = m.xx;
        if (!(s > 0) || m.yy != s || m.xy != 0 || m.yx != 0)
            return false;
        const double dx = m.x0 + s * origin.x, dy = m.y0 + s * origin.y;
        const double x = std::floor(dx + 1e-9), y = std::floor(dy + 1e-9);
        const double fx = std::max(0.0, dx - x), fy = std::max(0.0, dy - y);
        if (!mPicture || mScale != s || mSize != size || mKey != key || std::abs(mX - fx) > 1e-9 ||
            std::abs(mY - fy) > 1e-9) {
            const int width = int(std::ceil(fx + size.width * s)) + 1,
                      height = int(std::ceil(fy + size.height * s)) + 1;
            if (mStepsScale != s || mStepsSize != size || mStepsKey != key || mStepsY != fy) {
                clearSteps();
                mStepsScale = s;
                mStepsSize = size;
                mStepsKey = key;
                mStepsY = fy;
            }
            const int step = artScale > 0 && !mStepsFailed ? stepOf(fx, s, artScale) : -1;
            graphics::Image* kept = nullptr;
            if (step >= 0 && std::size_t(step) < mSteps.size() && mSteps[std::size_t(step)] &&
                mSteps[std::size_t(step)].pixelWidth() == width && mSteps[std::size_t(step)].pixelHeight() == height)
                kept = &mSteps[std::size_t(step)];
            if (kept && mStepsChecked >= kStepsChecked && !sChecksEveryStep) {
                mPicture = *kept;
            } else {
                // A picture for a step not yet kept gets room of its own; any other is made again in
                // the room kept for that, cleared, when it has the size wanted.
                unsigned char* keptPixels = nullptr;
                const int keptStride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
                if (!kept && step >= 0)
                    keptPixels = mStepsRoom.take(std::size_t(keptStride) * std::size_t(height), kSteps, kStepsBytes);
                const bool keeps = keptPixels != nullptr;
                if (!keeps && mRoom && mRoom.pixelWidth() == width && mRoom.pixelHeight() == height &&
                    mRoom.scale() == s) {
                    cairo_surface_t* surface = mRoom.surface();
                    cairo_surface_flush(surface);
                    std::memset(cairo_image_surface_get_data(surface), 0,
                                std::size_t(cairo_image_surface_get_stride(surface)) * std::size_t(height));
                    cairo_surface_mark_dirty(surface);
                    mPicture = mRoom;
                } else {
                    // Marked as drawn in: cairo paints a fresh surface, which it knows to be clear, by a
                    // costlier way (through the clip onto nothing) than over the cleared room.
                    if (keeps) {
                        cairo_surface_t* surface = cairo_image_surface_create_for_data(
                            keptPixels, CAIRO_FORMAT_ARGB32, width, height, keptStride);
                        mPicture = graphics::Image::fromSurface(surface, s);
                        cairo_surface_destroy(surface);
                    } else {
                        mPicture = graphics::Image::create(width, height, s);
                    }
                    if (!mPicture)
                        return false;
                    cairo_surface_mark_dirty(mPicture.surface());
                    if (!keeps)
                        mRoom = mPicture;
                }
                ++mMade;
                cairo_t* picture = cairo_create(mPicture.surface());
                const cairo_matrix_t place{s, 0, 0, s, fx - s * origin.x, fy - s * origin.y};
                cairo_set_matrix(picture, &place);
                {
                    graphics::Context drawing(picture, s);
                    draw(drawing);
                }
                cairo_destroy(picture);
                cairo_surface_flush(mPicture.surface());
                mPeriod = 0;
                if (replace && repeat > 0 && !kept && !keeps)
                    keepOneRepeat(fy, size.height * s, repeat * s);
                if (kept) {
                    if (samePixels(*kept, mPicture)) {
                        ++mStepsChecked;
                        ++mChecked;
                    } else {
                        mStepsFailed = true;
                        clearSteps();
                    }
                } else if (keeps) {
                    if (mSteps.empty())
                        mSteps.resize(kSteps);
                    mSteps[std::size_t(step)] = mPicture;
                }
            }
            mScale = s;
            mSize = size;
            mKey = key;
            mX = fx;
            mY = fy;
        }
        auto paint = [&](bool anyMatrix) {
            return mPeriod > 0 ? graphics::detail::copyPixelsRepeated(cr, mPicture.surface(), int(x), int(y), mRows,
                                                                      mPeriod, clip, anyMatrix)
                               : graphics::detail::paintPixelsAt(cr, mPicture.surface(), int(x), int(y), replace,
                                                                 nullptr, nullptr, clip, anyMatrix);
        };
        if (clip)
            return paint(true);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        const bool drawn = paint(false);
        cairo_restore(cr);
        return drawn;
    }
    void drop() {
        mPicture = {};
        mRoom = {};
        clearSteps();
        mStepsKey = nullptr;
    }
    // The rows of the picture kept (one repeat of them, where they repeat), for tests.
    int rowsKept() const { return mPicture ? mPicture.pixelHeight() : 0; }
    // Pictures made so far (drawn afresh), for tests.
    std::uint64_t made() const { return mMade; }
    // Pictures kept by step that were found to equal a fresh drawing, and whether one did not.
    std::uint64_t checked() const { return mChecked; }
    bool stepsFailed() const { return mStepsFailed; }
    // Whether every picture kept by step is drawn afresh as well and compared, for tests.
    static inline bool sChecksEveryStep = false;

private:
    static constexpr int kSteps = 256;
    // Pictures shown again from their step that are first checked against a fresh drawing.
    static constexpr int kStepsChecked = 16;
    // At most this much kept by step.
    static constexpr std::size_t kStepsBytes = std::size_t(2) << 20;

    // The 1/256 step of a pixel the part of a pixel lies in, or -1: too near the step's ends, or a
    // scale at which the artwork is not sampled one of its pixels a device pixel (drawn at whole
    // pixels a point, from artwork of the same density or dense enough that a copy at the device's is
    // drawn). Where the pixels tip from one step's to the next's lies within pixman's rounding to its
    // fixed point (1/65536 of a pixel) of the step's end: 1/128 of a step (1/32768 of a pixel) clears it.
    // Within 1/512 of a whole pixel cairo draws as on whole pixels: the first and last steps, which
    // tip in their middle, are never kept.
    static int stepOf(double fx, double s, double artScale) {
        if (s != std::floor(s) || !(artScale == s || artScale > 1.25 * s))
            return -1;
        const double steps = fx * kSteps, whole = std::floor(steps), within = steps - whole;
        if (within < 1.0 / 128 || within > 127.0 / 128 || whole < 1 || whole >= kSteps - 1)
            return -1;
        return int(whole);
    }
    static bool samePixels(const graphics::Image& a, const graphics::Image& b) {
        cairo_surface_t* sa = a.surface();
        cairo_surface_t* sb = b.surface();
        const int stride = cairo_image_surface_get_stride(sa);
        if (stride != cairo_image_surface_get_stride(sb) || a.pixelHeight() != b.pixelHeight())
            return false;
        const int rowBytes = 4 * a.pixelWidth();
        for (int row = 0; row < a.pixelHeight(); ++row)
            if (std::memcmp(cairo_image_surface_get_data(sa) + std::ptrdiff_t(row) * stride,
                            cairo_image_surface_get_data(sb) + std::ptrdiff_t(row) * stride,
                            std::size_t(rowBytes)) != 0)
                return false;
        return true;
    }

    // Where the picture just drawn, placed on a whole row (fy 0), holds rows alike every `period` from
    // its first down through its `rows` drawn, keeps only the first period's (and lets the room for the
    // whole go): the rows copied from it are those the whole picture held. Each row is compared, so
    // that a drawing that only nearly repeats (its artwork sampled at a scale that drifts down the
    // rows) is kept whole.
    void keepOneRepeat(double fy, double rows, double period) {
        const int whole = int(std::lround(rows)), repeat = int(std::lround(period));
        if (fy != 0 || std::abs(rows - whole) > 1e-9 || std::abs(period - repeat) > 1e-9 || repeat <= 0 ||
            whole <= repeat || whole > mPicture.pixelHeight())
            return;
        cairo_surface_t* surface = mPicture.surface();
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const std::size_t rowBytes = std::size_t(4 * mPicture.pixelWidth());
        for (int row = repeat; row < whole; ++row)
            if (std::memcmp(data + std::ptrdiff_t(row) * stride, data + std::ptrdiff_t(row % repeat) * stride,
                            rowBytes) != 0)
                return;
        graphics::Image one = graphics::Image::create(mPicture.pixelWidth(), repeat, mPicture.scale());
        if (!one)
            return;
        cairo_surface_t* target = one.surface();
        cairo_surface_flush(target);
        if (cairo_image_surface_get_stride(target) != stride)
            return;
        std::memcpy(cairo_image_surface_get_data(target), data, std::size_t(stride) * std::size_t(repeat));
        cairo_surface_mark_dirty(target);
        mPicture = one;
        mRoom = {};
        mPeriod = repeat;
        mRows = whole;
    }

    // The pictures kept by step and the picture shown, last, while their room is still there.
    void clearSteps() {
        if (!mSteps.empty() && mPicture) {
            for (const graphics::Image& kept : mSteps)
                if (kept && kept.surface() == mPicture.surface())
                    mPicture = {};
        }
        mSteps.clear();
        mStepsRoom.clear();
        mStepsChecked = 0;
    }

    // First, so that it goes last: the pictures kept by step lie in it.
    PicturesRoom mStepsRoom;
    graphics::Image mPicture;
    double mScale = 0, mX = 0, mY = 0;
    Size mSize;
    const void* mKey = nullptr;
    // Room for the pictures that no step keeps, made again in it.
    graphics::Image mRoom;
    // Where only one repeat of the picture's rows is kept: its rows, and the rows it stands for.
    int mPeriod = 0, mRows = 0;
    std::vector<graphics::Image> mSteps;
    int mStepsChecked = 0;
    bool mStepsFailed = false;
    // What the pictures kept by step were drawn for.
    double mStepsScale = 0, mStepsY = 0;
    Size mStepsSize;
    const void* mStepsKey = nullptr;
    std::uint64_t mMade = 0, mChecked = 0;
};

// A frame painted without the walk: the matrix that places a view's bounds on the device, and the clip's
// one rectangle (device pixels) to lay its pixels through; the room kept from frame to frame.
cairo_matrix_t deviceMatrix(const graphics::AffineTransform& t) {
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
}
const std::vector<graphics::PixelRect>* throughOne(const graphics::PixelRect& clip) {
    thread_local std::vector<graphics::PixelRect> through;
    through.assign(1, clip);
    return &through;
}

// The squared paper under the trace. Its squares are fixed to the paper, which is pulled down by
// moving the bounds' origin up: the view itself stays over the whole screen. The squares are laid from
// one repeat above the top; pulled by whole device pixels, the paper shows the same pixels shifted.
// Those pixels are kept as a sheet, drawn once, from which every frame copies the rows it shows
// instead of filtering the squares' picture again.
class PaperView : public TiledView {
public:
    double pulled() const { return -bounds().y(); }
    void setPulled(double points, bool redraw) {
        const Point origin{0, -points};
        if (origin == bounds().origin)
            return;
        if (redraw)
            setBounds(Rect(origin, bounds().size));
        else
            setBoundsOriginUnmarked(origin);
    }
    // The length after which the squares look the same again (points); 0 lays them from the top shown.
    void setRepeatLength(double length) {
        mRepeat = length;
        mSheet.drop();
    }
    void setPaperPattern(const graphics::Image& pattern) {
        setPattern(pattern);
        mSheet.drop();
        // Squares that hide what is beneath cover the whole bounds: a repaint starts at the paper.
        setOpaque(isPatternOpaque());
    }
    // A frame in which the paper moved lays the sheet's rows straight into the window's pixels, where
    // the paper's bounds (which clip it) lie on whole pixels.
    bool paintsLivePixels() const override { return true; }
    bool paintLivePixels(cairo_t* target, const graphics::AffineTransform& toDevice,
                         const graphics::PixelRect& clip) override {
        if (tileHeight() <= 0) {
            mDrewFromSheet = false;
            return true;
        }
        const Rect shown = bounds();
        const Rect box = toDevice.applyToRect(shown);
        const graphics::PixelRect pixels{int(std::lround(box.x())), int(std::lround(box.y())),
                                         int(std::lround(box.maxX())) - int(std::lround(box.x())),
                                         int(std::lround(box.maxY())) - int(std::lround(box.y()))};
        if (std::abs(box.x() - pixels.x) > 1e-6 || std::abs(box.y() - pixels.y) > 1e-6 ||
            std::abs(box.maxX() - pixels.x - pixels.width) > 1e-6 ||
            std::abs(box.maxY() - pixels.y - pixels.height) > 1e-6 || mRepeat <= 0 || shown.minY() < -mRepeat ||
            !isPatternOpaque()) {
            mDrewFromSheet = false;
            return false;
        }
        const int x0 = std::max(clip.x, pixels.x), y0 = std::max(clip.y, pixels.y);
        const int x1 = std::min(clip.x + clip.width, pixels.x + pixels.width),
                  y1 = std::min(clip.y + clip.height, pixels.y + pixels.height);
        if (x1 <= x0 || y1 <= y0)
            return true;
        mDrewFromSheet = showSheet(target, deviceMatrix(toDevice), throughOne({x0, y0, x1 - x0, y1 - y0}));
        return mDrewFromSheet;
    }
    // Whether the last drawing copied its pixels from the sheet.
    bool drewFromSheet() const { return mDrewFromSheet; }
    int sheetRows() const { return mSheet.rowsKept(); }
    void drawRect(graphics::Context& context, const Rect&) override {
        mDrewFromSheet = false;
        const double tile = tileHeight();
        if (tile <= 0)
            return;
        const Rect shown = bounds();
        context.clipToRect(shown);
        if (mRepeat > 0 && shown.minY() >= -mRepeat && drawFromSheet(context)) {
            mDrewFromSheet = true;
            return;
        }
        const double top =
            mRepeat > 0 && shown.minY() >= -mRepeat ? -mRepeat : std::floor(shown.minY() / tile) * tile;
        drawTiles(context, Rect(0, top, shown.width(), shown.maxY() - top));
    }

private:
    // The squares over a repeat above the top and the whole height, copied where the clip is whole
    // pixels and the squares hide what is beneath; of rows that go round with the paper exactly, one
    // repeat is kept.
    bool drawFromSheet(graphics::Context& context) { return isPatternOpaque() && showSheet(context); }
    // The sheet shown through `into`: a drawing context, or cairo's target with its matrix and clip.
    template <class... Into> bool showSheet(Into&&... into) {
        const Size size = bounds().size;
        return mSheet.show(std::forward<Into>(into)..., Point{0, -mRepeat}, Size{size.width, size.height + mRepeat},
                           nullptr, true, [&](graphics::Context& drawing) {
                               drawTiles(drawing, Rect(0, -mRepeat, size.width, size.height + mRepeat));
                           }, 0, mRepeat);
    }

    double mRepeat = 0;
    KeptDrawing mSheet;
    bool mDrewFromSheet = false;
};

// The laser lamp: drawn over the paper at every frame while the paper moves, and moved to a new part
// of a pixel only when a sample comes. Its picture is filtered once at that part of a pixel and kept;
// the frames between copy it over what lies beneath, as painting the picture there leaves it.
class LampView : public ui::ImageView {
public:
    void drawRect(graphics::Context& context, const Rect& rect) override {
        mDrewKept = drawKept(context);
        if (!mDrewKept)
            ui::ImageView::drawRect(context, rect);
    }
    // A frame in which the paper moved under it lays the kept picture straight into the window's pixels.
    bool paintsLivePixels() const override { return true; }
    bool paintLivePixels(cairo_t* target, const graphics::AffineTransform& toDevice,
                         const graphics::PixelRect& clip) override {
        graphics::Image image;
        Rect rect;
        if (!drawsOneImage(image, rect))
            return false;
        mDrewKept = !image || showKept(image, rect, target, deviceMatrix(toDevice), throughOne(clip));
        return mDrewKept;
    }
    // Whether the last drawing copied the kept picture.
    bool drewKept() const { return mDrewKept; }
    const KeptDrawing& kept() const { return mKept; }

private:
    bool drawKept(graphics::Context& context) {
        graphics::Image image;
        Rect rect;
        if (context.alpha() < 1 || context.blendMode() != graphics::BlendMode::Normal ||
            !drawsOneImage(image, rect) || !image)
            return false;
        return showKept(image, rect, context);
    }
    // The image's kept picture where the lamp shows it, through `into`: a drawing context, or cairo's
    // target with its matrix and clip.
    template <class... Into> bool showKept(const graphics::Image& image, const Rect& rect, Into&&... into) {
        return mKept.show(
            std::forward<Into>(into)..., rect.origin, rect.size, image.surface(), false,
            [&](graphics::Context& drawing) { paintImage(drawing, image, rect); }, image.scale());
    }
    // Paints the image into the rectangle as drawImage does where it cannot first filter it into the
    // whole pixels it touches: the kept picture is that copy already, made once where the lamp stands.
    static void paintImage(graphics::Context& drawing, const graphics::Image& image, const Rect& rect) {
        cairo_t* cr = drawing.cairo();
        cairo_matrix_t ctm, placing;
        cairo_get_matrix(cr, &ctm);
        if (ctm.xy != 0 || ctm.yx != 0 || image.size().width <= 0 || image.size().height <= 0 ||
            rect.isEmpty()) {
            drawing.drawImage(image, rect);
            return;
        }
        const graphics::Image placed = graphics::detail::imageAsDrawn(ctm, image, rect, placing);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(placed.surface());
        cairo_pattern_set_matrix(pattern, &placing);
        // Padding keeps the edges of a scaled image from fading into transparency.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_new_path(cr);
        cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
        cairo_clip(cr);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_pattern_destroy(pattern);
    }

    KeptDrawing mKept;
    bool mDrewKept = false;
};

// The lamp's beam: nine pieces of artwork, drawn over the paper at every frame while the paper moves,
// and moved to a new part of a pixel with the lamp when a sample comes. As the lamp's picture, it is
// drawn once where it stands and kept; the frames between copy it over what lies beneath.
class BeamView : public NinePatchImageView {
public:
    void drawRect(graphics::Context& context, const Rect& rect) override {
        if (context.alpha() < 1 || context.blendMode() != graphics::BlendMode::Normal || !showKept(context))
            NinePatchImageView::drawRect(context, rect);
    }
    bool paintsLivePixels() const override { return true; }
    bool paintLivePixels(cairo_t* target, const graphics::AffineTransform& toDevice,
                         const graphics::PixelRect& clip) override {
        return showKept(target, deviceMatrix(toDevice), throughOne(clip));
    }
    const KeptDrawing& kept() const { return mKept; }

private:
    // The kept picture of the artwork named now, through `into`: a drawing context, or cairo's target
    // with its matrix and clip.
    template <class... Into> bool showKept(Into&&... into) {
        if (imageName() != mKeptName) {
            mKept.drop();
            mKeptName = imageName();
            mArtScale = mKeptName.empty() ? 0 : CS_Extensions::imageWithName(mKeptName).scale();
        }
        return mKept.show(
            std::forward<Into>(into)..., Point{}, bounds().size, this, false,
            [&](graphics::Context& drawing) { NinePatchImageView::drawRect(drawing, bounds()); }, mArtScale);
    }

    KeptDrawing mKept;
    std::string mKeptName;
    double mArtScale = 0;
};

// How far down from its top and up from its bottom a bezel hides everything beneath it across its
// middle (points), from its marked nine-patch picture.
std::pair<double, double> bezelOpaqueEnds(const std::string& name) {
    const graphics::Image marked = CS_Extensions::loadImageWithName(name);
    if (!marked)
        return {0, 0};
    const graphics::Image picture = CS_Extensions::imageByTrim1PixelBorder(marked);
    const CS_Extensions::SizeList caps = CS_Extensions::getNinePatchCapSizes(marked);
    const double scale = picture.scale() > 0 ? picture.scale() : 1;
    const int left = int(std::ceil(caps[0] * scale)),
              right = picture.pixelWidth() - int(std::ceil(caps[2] * scale));
    auto opaqueRow = [&](int y) {
        for (int x = left; x < right; ++x)
            if (picture.pixel(x, y) >> 24 != 0xff)
                return false;
        return left < right;
    };
    int top = 0, bottom = 0;
    while (top < picture.pixelHeight() && opaqueRow(top))
        ++top;
    while (bottom < picture.pixelHeight() - top && opaqueRow(picture.pixelHeight() - 1 - bottom))
        ++bottom;
    return {top / scale, bottom / scale};
}

std::string localized(const char* key) {
    return foundation::localizedString(key);
}

} // namespace

SeismometerView::~SeismometerView() {
    // The count-down and the Stop button may outlive the screen in a snapshot of the tree; neither
    // calls back into it once it is gone.
    if (mClock)
        mClock->stopTimer();
    // A ringing alarm ends with the screen that raised it.
    if (mStopButton)
        stopSeismometerAlarmSound({});
    if (mMotionManager)
        mMotionManager->stopUpdates();
    SeismometerSampler::resetLastStamp();
}

std::shared_ptr<SeismometerView> SeismometerView::self() {
    return std::static_pointer_cast<SeismometerView>(shared_from_this());
}

void SeismometerView::initWithFrame(const Rect& frame) {
    ToolView::initWithFrame(frame);
    initDialogs();
    initNotifications();
    mDataLog.initDataFiles();
    mMachineReady = false;
    mAlarmReady = false;
    initSubviews();
    initAccelerometer();
    relayoutSubviews();
    // A screen that opens with the alarm on arms it through the count-down, as switching it on does.
    if (settingValue(kSeismometerAlarmEnable))
        startCountdown();
}

void SeismometerView::initDialogs() {
    std::weak_ptr<SeismometerView> weakSelf = self();
    mAlertRouter.setActions({weakCall(self(), &SeismometerView::clearHistory), nullptr,
                             weakCall(self(), &SeismometerView::resume)});
    mExportFlow = CsvExportFlow::create("Seismometer",
                                        {[weakSelf] {
                                             auto view = weakSelf.lock();
                                             return view ? view->getController() : nullptr;
                                         },
                                         [weakSelf](DataAlertRouter::Alert which, const std::string& message,
                                                    const std::vector<std::string>& titles) {
                                             if (auto view = weakSelf.lock())
                                                 view->mAlertRouter.show(
                                                     which, message, titles, nullptr,
                                                     std::static_pointer_cast<CustomAlertViewDelegate>(view));
                                         },
                                         weakCall(self(), &SeismometerView::resume),
                                         [weakSelf] {
                                             auto view = weakSelf.lock();
                                             return view ? view->mDataLog.csvText() : std::string();
                                         }});
}

void SeismometerView::initNotifications() {
    auto& center = foundation::NotificationCenter::defaultCenter();
    std::weak_ptr<SeismometerView> weakSelf = self();
    auto on = [&center, this](const char* name, void (SeismometerView::*operation)()) {
        return center.addObserver(name, weakCall(self(), operation));
    };
    mCloseUnitPickerObserver = on(kNotifyCloseUnitPicker, &SeismometerView::updateSettingsChanged);
    mSettingsChangedObserver = on(kNotifyUpdateSettingsChanged, &SeismometerView::updateSettingsChanged);
    mOpenActionViewObserver = on(kNotifyOpenActionView, &SeismometerView::openActionView);
    mMoveGraphObserver =
        center.addObserver(kNotifyMoveGraph, weakCall(self(), &SeismometerView::followGraph));
}

void SeismometerView::initSubviews() {
    mLayoutView = ui::View::create();
    mLayoutView->setBackgroundColor(std::nullopt);
    mLayoutView->setClipsToBounds(true);
    addSubview(mLayoutView);

    mLayoutView->addSubview(makeInfoButton());

    const graphics::Image alarm = CS_Extensions::imageWithName(
        settingValue(kSeismometerAlarmEnable) ? "button_alarm_on.png" : "button_alarm_off.png");
    mAlarmSize = alarm.size();
    mAlarmButton = ui::View::create<ui::Button>();
    Extensions::setBackgroundImage(*mAlarmButton, alarm);
    mAlarmButton->setBackgroundColor(std::nullopt);
    mAlarmButton->addTarget(ui::ControlEventTouchUpInside, weakCall(self(), &SeismometerView::onToogleAlarm));
    mLayoutView->addSubview(mAlarmButton);

    auto header = ui::View::create<TiledView>();
    header->setPattern(CS_Extensions::imageWithName("tile_canvas.png"));
    mHeaderBarView = header;
    mLayoutView->addSubview(mHeaderBarView);
    mLayoutView->sendSubviewToBack(mHeaderBarView.get());

    mFrameView = ui::View::create<NinePatchImageView>();
    mFrameView->setImageName("tile_base.png");
    mLayoutView->addSubview(mFrameView);

    const graphics::Image start = CS_Extensions::imageWithName("seismometer_button_start.png");
    mStartStopSize = start.size();
    mStartStopButton = ui::View::create<ui::Button>();
    mStartStopButton->setAdjustsImageWhenHighlighted(false);
    mStartStopButton->addTarget(ui::ControlEventTouchUpInside,
                                weakCall(self(), &SeismometerView::onStartStop));
    mFrameView->addSubview(mStartStopButton);
    showStartStopPicture(isLockedByUser());

    const char* axisPictures[] = {"seismometer_button_axis_x.png", "seismometer_button_axis_y.png",
                                  "seismometer_button_axis_z.png"};
    void (SeismometerView::*toggles[])() = {&SeismometerView::toggleAxisX, &SeismometerView::toggleAxisY,
                                            &SeismometerView::toggleAxisZ};
    for (std::size_t i = 0; i < 3; ++i) {
        const graphics::Image picture = CS_Extensions::imageWithName(axisPictures[i]);
        mAxisSize = picture.size();
        auto button = ui::View::create<TvMultiStateButton>();
        button->setBackgroundImageAndStateCount(picture, 2);
        button->setAdjustsImageWhenHighlighted(false);
        button->addTarget(ui::ControlEventTouchDown, weakCall(self(), toggles[i]));
        mFrameView->addSubview(button);
        mAxisButton[i] = button;
    }

    mHoleView = ui::View::create<HoleScreenView>();
    mFrameView->addSubview(mHoleView);
    mBezelOpaque = bezelOpaqueEnds(mHoleView->frameView()->imageName());

    const graphics::Image paper = CS_Extensions::imageWithName("tile_caro.png");
    // The paper goes round after ten squares, or after as many more as make whole device pixels, so
    // that it looks the same as it goes round.
    const double scale = ui::LayerContext::current().screen().scale();
    for (int squares = 10; squares <= 40; squares += 10) {
        mPaperRepeatLength = squares * paper.size().height;
        const double pixels = mPaperRepeatLength * scale;
        if (std::abs(pixels - std::round(pixels)) < 1e-6)
            break;
    }
    auto paperView = ui::View::create<PaperView>();
    paperView->setPaperPattern(paper);
    paperView->setRepeatLength(mPaperRepeatLength);
    mPaperView = paperView;
    mHoleView->addSubview(mPaperView);
    mHoleView->sendSubviewToBack(mPaperView.get());

    mGraphView = ui::View::create<SeismometerGraphView>();
    mGraphView->setLock(isLockedByUser());
    mHoleView->insertSubviewAboveSubview(mGraphView, mPaperView.get());

    mOxyzView = ui::View::create<OxyzView>();
    mLayoutView->addSubview(mOxyzView);

    const graphics::Image lamp = CS_Extensions::imageWithName("seismometer_lamp.png");
    mLaserLamp = ui::View::create<LampView>(Rect(Point{}, lamp.size()));
    mLaserLamp->setImage(lamp);
    mLayoutView->addSubview(mLaserLamp);
    mLaser = ui::View::create<BeamView>();
    mLaser->setImageName("seismometer_lamp_light.png");
    mLaserLamp->addSubview(mLaser);

    updateAxisButtonState();
    showAlarmLine(settingValue(kSeismometerAlarmEnable));

    // Only the paper, the trace and the lamp move with every sample: the rest of the screen (frame,
    // bezel, glass, the axis picture) is kept as pictures, between which those three are drawn.
    keepStillPartsAsPictures({mPaperView, mGraphView, mLaserLamp});
}

void SeismometerView::layoutSubviews() {
    ToolView::layoutSubviews();
    if (!mFrameView)
        return;
    const double W = bounds().width(), H = bounds().height();
    const double v = dimensFloat("GENERAL_BUTTON_VMARGIN");
    const double space = dimensFloat("GENERAL_BUTTON_SPACE");
    mLayoutView->setFrame(bounds());

    const Rect info = stripButtonFrame(1, "button_info.png");
    mInfoButton->setFrame(info);
    mAlarmButton->setFrame(Rect(space, v, mAlarmSize.width, mAlarmSize.height * 0.5));
    const double headerBottom = info.height() + 2 * v;
    mHeaderBarView->setFrame(Rect(0, 0, W, headerBottom));

    mFrameView->setFrame(Rect(0, headerBottom, W, H - headerBottom));
    const auto insets = mFrameView->getContentSizes().value_or(CS_Extensions::SizeList{});
    const double l = insets[0], t = insets[1], b = insets[3];
    const double frameHeight = H - headerBottom;

    const Rect startStop(space, frameHeight - b - mStartStopSize.height * 0.5, mStartStopSize.width,
                         mStartStopSize.height * 0.5);
    mStartStopButton->setFrame(startStop);
    for (int n = 3; n >= 1; --n) {
        const double x = W - n * (mAxisSize.width + dimensFloat("SEISMOMETER_TOGGLE_BUTTON_SPACE"));
        mAxisButton[std::size_t(3 - n)]->setFrame(
            Rect(x, startStop.midY() - mAxisSize.height * 0.25, mAxisSize.width, mAxisSize.height * 0.5));
    }

    const Rect hole(l, t, W - 2 * l,
                    startStop.y() - t - dimensFloat("SEISMOMETER_HOLE_FRAME_AND_START_STOP_BUTTON_SPACE"));
    mHoleView->setFrame(hole);
    const auto holeInsets = mHoleView->getContentSizes();
    const double hl = holeInsets[0], hb = holeInsets[3];

    mPaperView->setFrame(Rect(hl, 0, hole.width() - 2 * hl, hole.height()));

    const double holeTop = headerBottom + hole.y();
    const double oxyz = dimensFloat("SEISMOMETER_OXYZ_VIEW_SIZE");
    mOxyzView->setFrame(Rect(W - dimensFloat("SEISMOMETER_OXYZ_VIEW_RIGHT_MARGIN"),
                             holeTop + dimensFloat("SEISMOMETER_OXYZ_VIEW_TOP_MARGIN"), oxyz, oxyz));

    const Size lamp = mLaserLamp->image().image.size();
    mLaserLamp->setFrame(Rect(W * 0.5 - lamp.width * 0.5, holeTop + dimensFloat("SEISMOMETER_LASER_LAMP_Y"),
                              lamp.width, lamp.height));
    // The light's picture without its marker border, hanging from the lamp's top.
    const graphics::Image light = CS_Extensions::imageWithName("seismometer_lamp_light.png");
    const double border = light.scale() > 0 ? 2 / light.scale() : 0;
    const Size lightSize{light.size().width - border, light.size().height - border};
    mLaser->setFrame(Rect((lamp.width - lightSize.width) / 2, 0, lightSize.width, lightSize.height));
    const auto lightInsets = mLaser->getContentSizes().value_or(CS_Extensions::SizeList{});

    // The trace begins where the beam meets the paper.
    const Rect lampInHole = mLaserLamp->convertRectToView(mLaserLamp->bounds(), mHoleView.get());
    const double y0 = lampInHole.y() + lightSize.height - lightInsets[3];
    mGraphView->setFrame(Rect(0, y0, hole.width(), std::max(0.0, hole.height() - y0 - hb)));
    if (mAlarmLine) {
        const double ht = holeInsets[1];
        mAlarmLine->setFrame(Rect(0, ht, hole.width(), hole.height() - 2 * ht));
    }
    if (mClock)
        mClock->setFrame(countDownArea());
    if (mStopButton)
        mStopButton->setFrame(countDownArea());
    // A sample's row follows the graph's height.
    placePaper();
}

void SeismometerView::relayoutSubviews() {
    setNeedsLayout();
    layoutIfNeeded();
    mGraphView->setNeedsDisplay();
    if (helpWanted())
        showHelp();
}

Rect SeismometerView::countDownArea() const {
    const Rect hole = mHoleView->convertRectToView(mHoleView->bounds(), mLayoutView.get());
    const Rect button = mStartStopButton->convertRectToView(mStartStopButton->bounds(), mLayoutView.get());
    return Rect(0, hole.y(), mLayoutView->bounds().width(), button.y() - hole.y());
}

// --- sampling ------------------------------------------------------------------------------------------

void SeismometerView::initAccelerometer() {
    mMotionManager = device::MotionManager::create();
    mMotionManager->setUpdateInterval(seismometerUpdateInterval());
    startAccelerometer();
}

void SeismometerView::startAccelerometer() {
    if (!mMotionManager || !mMotionManager->isAvailable() || mMotionManager->isActive())
        return;
    std::weak_ptr<SeismometerView> weakSelf = self();
    mMotionManager->startUpdates([weakSelf](const std::optional<device::Acceleration>& sample) {
        auto view = weakSelf.lock();
        if (!view)
            return;
        if (sample)
            view->outputAccelerationData(sample->x, sample->y, sample->z);
        else
            view->outputAccelerationData(0, 0, 0);
    });
}

void SeismometerView::stopAccelerometer() {
    if (mMotionManager && mMotionManager->isActive())
        mMotionManager->stopUpdates();
}

bool SeismometerView::isRunning() const {
    return mMotionManager && mMotionManager->isActive();
}

void SeismometerView::outputAccelerationData(double x, double y, double z) {
    const double now = foundation::RunLoop::main().clock().wallTime();
    auto sample = mSampler.outputAccelerationData(x, y, z, now, sampleSettings().axisMask);
    if (sample.display)
        updateAcceleration(sample.record);
    if (sample.logRow)
        mDataLog.appendRow(std::move(*sample.logRow));
}

const SeismometerView::SampleSettings& SeismometerView::sampleSettings() {
    if (!mSampleSettingsWatch.unchanged()) {
        mSampleSettings = {seismometerAxisMask(), settingValue(kSeismometerScaleType),
                           settingValue(kSeismometerAlarmEnable)};
        mSampleSettingsWatch.seen();
    }
    return mSampleSettings;
}

void SeismometerView::updateAcceleration(const AccelerationRecord& record) {
    if (isLockedByUser())
        return;
    mGraphView->updateHistoryInfo(record);
    const SampleSettings& settings = sampleSettings();
    const float value = SeismometerGraphView::calculateValueFromAcceleration(record, settings.scaleType, gIsIpad);
    if (settings.alarmEnabled &&
        SeismometerAlarm::exceeds(value, settingValue(kSeismometerAlarmLevel),
                                  settingValue(kSeismometerScaleType), gIsIpad))
        onAlarm();
    if (mMachineReady) {
        // The beam hangs below the lamp's own box: drawn anew where all of it was and where it goes.
        const GraphPlace graph = graphPlace();
        // What lies over the paper was found where it stands, the lamp's parts with it, but for the
        // lamp's new place.
        auto& layers = ui::LayerContext::current();
        const bool found = mOverPaper.stamp == layers.placeStamp() && mOverPaper.lampCount > 0;
        if (found) {
            for (std::size_t i = 0; i < mOverPaper.lampCount; ++i)
                markAcrossTrace(mOverPaper.parts[mOverPaper.lampFirst + i].rect, graph, mLaserLamp.get());
        } else {
            for (const Rect& part : mLaserLamp->drawnPartsInWindow())
                markAcrossTrace(part, graph, mLaserLamp.get());
        }
        mLaserLamp->removeAllAnimations();
        mLaserLamp->setTransform(graphics::AffineTransform::translation(value, 0));
        mLampParts.clear();
        mLaserLamp->drawnPartsInWindow(mLampParts);
        for (const Rect& part : mLampParts)
            markAcrossTrace(part, graph, mLaserLamp.get());
        if (found) {
            auto& parts = mOverPaper.parts;
            const auto first = parts.begin() + std::ptrdiff_t(mOverPaper.lampFirst);
            parts.erase(first, first + std::ptrdiff_t(mOverPaper.lampCount));
            std::vector<OverPaper::Part> lamp;
            for (const Rect& part : mLampParts)
                lamp.push_back({OverPaper::Kind::Still, part});
            parts.insert(parts.begin() + std::ptrdiff_t(mOverPaper.lampFirst), lamp.begin(), lamp.end());
            mOverPaper.lampCount = lamp.size();
            mOverPaper.stamp = layers.placeStamp();
        }
    }
    // The paper keeps an even pace while samples come a little early or late: a sample is taken as
    // due one interval after the one before, unless it came later than the paper waits for. After a
    // start from rest the paper runs a little slower for a few samples, until it is as far behind
    // them as it may be.
    const double now = foundation::RunLoop::main().now();
    const double interval = mMotionManager ? mMotionManager->updateInterval() : 0;
    const double earliest = now - interval * kPaperLag;
    mLastSampleTime =
        mPaperStep ? std::clamp(mLastSampleTime + interval * kPaperCatchUp, earliest, now) : earliest;
    if (!mPaperStep) {
        std::weak_ptr<SeismometerView> weakSelf = self();
        mPaperStep = ui::LayerContext::current().addFrameStep([weakSelf](double now) {
            if (auto view = weakSelf.lock())
                view->advancePaper(now);
        });
    }
}

// --- controls ------------------------------------------------------------------------------------------

void SeismometerView::showStartStopPicture(bool stopped) {
    Extensions::setBackgroundImage(*mStartStopButton,
                                   CS_Extensions::imageWithName(stopped ? "seismometer_button_start.png"
                                                                        : "seismometer_button_pause.png"));
}

void SeismometerView::onStartStop() {
    const bool stopping = !isLockedByUser();
    showStartStopPicture(stopping);
    mGraphView->setLock(stopping);
    if (stopping) {
        userStop();
    } else {
        mGraphView->unlock();
        followGraph();
        userStart();
    }
    if (interfaceSoundsWanted() && isSeismometerWriting())
        startSeismometerWritingSound();
    else
        stopSeismometerWritingSound();
    if (interfaceSoundsWanted())
        playBeepSound(1);
}

void SeismometerView::toggleAxis(const char* key) {
    if (interfaceSoundsWanted())
        playBeepSound(1);
    const BoolSetting setting{key, true};
    setSettingValue(setting, !settingValue(setting));
    updateAxisButtonState();
}

void SeismometerView::toggleAxisX() {
    toggleAxis(kSettingSeismometerAxisX);
}
void SeismometerView::toggleAxisY() {
    toggleAxis(kSettingSeismometerAxisY);
}
void SeismometerView::toggleAxisZ() {
    toggleAxis(kSettingSeismometerAxisZ);
}

void SeismometerView::updateAxisButtonState() {
    const bool on[] = {settingValue(kSeismometerAxisX), settingValue(kSeismometerAxisY),
                       settingValue(kSeismometerAxisZ)};
    for (std::size_t i = 0; i < 3; ++i)
        mAxisButton[i]->setState(on[i] ? 0 : 1);
    mOxyzView->setNeedsDisplay();
    if (on[0] || on[1] || on[2])
        startWriting();
    else
        stopWriting();
}

bool SeismometerView::isSeismometerWriting() const {
    return seismometerAxisMask() != 0 && !isLockedByUser();
}

void SeismometerView::pause() {
    ToolView::pause();
    stopSeismometerWritingSound();
    countDownClicked();
    // An alarm that is still counting down arms when its count-down ends, not at once: the user has
    // not yet had the time to put the device down.
    if (!mAlarmReady && settingValue(kSeismometerAlarmEnable) && !mClock)
        mAlarmReady = true;
    showStartStopPicture(true);
}

void SeismometerView::resume() {
    ToolView::resume();
    if (interfaceSoundsWanted() && isSeismometerWriting())
        startSeismometerWritingSound();
    showStartStopPicture(isLockedByUser());
}

void SeismometerView::updateSettingsChanged() {
    if (mMotionManager)
        mMotionManager->setUpdateInterval(seismometerUpdateInterval());
    if (interfaceSoundsWanted() && isSeismometerWriting() && !runGuard().isPaused())
        startSeismometerWritingSound();
    else
        stopSeismometerWritingSound();
    showAlarmLine(settingValue(kSeismometerAlarmEnable));
    if (mAlarmLine)
        mAlarmLine->setNeedsDisplay();
}

// --- alarm ---------------------------------------------------------------------------------------------

void SeismometerView::onToogleAlarm() {
    if (interfaceSoundsWanted())
        playTickSound(1);
    const bool on = !settingValue(kSeismometerAlarmEnable);
    mAlarmReady = false;
    Extensions::setBackgroundImage(
        *mAlarmButton, CS_Extensions::imageWithName(on ? "button_alarm_on.png" : "button_alarm_off.png"));
    setSettingValue(kSeismometerAlarmEnable, on);
    showAlarmLine(on);
    if (on) {
        startCountdown();
    } else {
        stopCountdown();
        hideAlarmBigButton();
        stopSeismometerAlarmSound(settingValue(kSeismometerAlarmSound));
    }
}

void SeismometerView::onAlarm() {
    if (!mAlarmReady)
        return;
    showAlarmBigButton();
    startSeismometerAlarmSound(settingValue(kSeismometerAlarmSound), kAlarmSoundFolder, 1, 0);
}

void SeismometerView::startCountdown() {
    stopCountdown();
    mClock = ui::View::create<CountDownClockView>(countDownArea());
    mClock->setDelegate(std::static_pointer_cast<CountDownDelegate>(self()));
    // It changes every second: drawn on its own, not into the screen's pictures.
    mClock->setDrawsLiveInRasterizedAncestor(true);
    mLayoutView->addSubview(mClock);
    mClock->startCountDown();
}

void SeismometerView::stopCountdown() {
    if (!mClock)
        return;
    mClock->stopTimer();
    mClock->removeFromSuperview();
    mClock.reset();
}

void SeismometerView::countDownFinished() {
    stopCountdown();
    mAlarmReady = true;
}

void SeismometerView::showAlarmBigButton() {
    if (mStopButton)
        return;
    mStopButton = ui::View::create<CountDownClockView>(countDownArea());
    mStopButton->setDelegate(std::static_pointer_cast<CountDownDelegate>(self()));
    mLayoutView->addSubview(mStopButton);
}

void SeismometerView::hideAlarmBigButton() {
    if (!mStopButton)
        return;
    mStopButton->removeFromSuperview();
    mStopButton.reset();
}

void SeismometerView::countDownClicked() {
    hideAlarmBigButton();
    stopSeismometerAlarmSound(settingValue(kSeismometerAlarmSound));
}

void SeismometerView::showAlarmLine(bool show) {
    if (show && !mAlarmLine) {
        mAlarmLine = ui::View::create<AlarmLineView>();
        const double ht = mHoleView->getContentSizes()[1];
        const Rect hole = mHoleView->bounds();
        mAlarmLine->setFrame(Rect(0, ht, hole.width(), hole.height() - 2 * ht));
        mHoleView->insertSubviewAboveSubview(mAlarmLine, mGraphView.get());
    } else if (!show && mAlarmLine) {
        mAlarmLine->removeFromSuperview();
        mAlarmLine.reset();
    }
}

// --- laser and paper -----------------------------------------------------------------------------------

void SeismometerView::startWriting() {
    if (mMachineReady)
        return;
    std::weak_ptr<SeismometerView> weakSelf = self();
    ui::Animation::begin("startWriting");
    ui::Animation::setBeginsFromCurrentState(true);
    ui::Animation::setDuration(0.15);
    ui::Animation::setDidStopHandler([weakSelf](const std::string&, bool) {
        auto view = weakSelf.lock();
        if (!view)
            return;
        if (interfaceSoundsWanted() && view->isSeismometerWriting())
            startSeismometerWritingSound();
        view->mMachineReady = true;
    });
    mLaser->setAlpha(1);
    ui::Animation::commit();
}

void SeismometerView::stopWriting() {
    if (!mMachineReady)
        return;
    stopSeismometerWritingSound();
    mMachineReady = false;
    ui::Animation::begin("stopWriting");
    ui::Animation::setBeginsFromCurrentState(true);
    ui::Animation::setDuration(0.15);
    mLaser->setAlpha(0);
    ui::Animation::commit();
}

double SeismometerView::paperPulled() const {
    return std::static_pointer_cast<PaperView>(mPaperView)->pulled();
}

bool SeismometerView::paperDrawnFromSheet() const {
    return std::static_pointer_cast<PaperView>(mPaperView)->drewFromSheet();
}

int SeismometerView::paperSheetRows() const {
    return std::static_pointer_cast<PaperView>(mPaperView)->sheetRows();
}

bool SeismometerView::lampDrawnFromPicture() const {
    return std::static_pointer_cast<LampView>(mLaserLamp)->drewKept();
}

void SeismometerView::setChecksEveryLampPictureKept(bool checks) {
    KeptDrawing::sChecksEveryStep = checks;
}

SeismometerView::LampPictures SeismometerView::lampPictures() const {
    const auto& lamp = std::static_pointer_cast<LampView>(mLaserLamp)->kept();
    const auto& beam = std::static_pointer_cast<BeamView>(mLaser)->kept();
    return {lamp.made() + beam.made(), lamp.checked() + beam.checked(), lamp.stepsFailed() || beam.stepsFailed()};
}

void SeismometerView::followGraph() {
    advancePaper(foundation::RunLoop::main().now());
}

double SeismometerView::paperProgress(double now) const {
    const double interval = mMotionManager ? mMotionManager->updateInterval() : 0;
    if (interval <= 0 || !mPaperStep)
        return 1;
    return std::clamp((now - interval * kPaperLag - mLastSampleTime) / interval, -1.0, 1.0);
}

void SeismometerView::placePaper() {
    mGraphView->setPaperPixels(mGraphView->paperPixelsAt(paperProgress(foundation::RunLoop::main().now())),
                               true);
    const double scale = ui::LayerContext::current().screen().scale();
    std::static_pointer_cast<PaperView>(mPaperView)
        ->setPulled(paperPulledFor(mGraphView->paperPixels(), scale), true);
}

double SeismometerView::paperPulledFor(std::int64_t pixels, double scale) const {
    const auto repeat = std::int64_t(std::llround(mPaperRepeatLength * scale));
    const std::int64_t within = repeat > 0 ? ((pixels % repeat) + repeat) % repeat : 0;
    return double(within) / scale;
}

void SeismometerView::advancePaper(double now) {
    const double progress = paperProgress(now);
    const GraphPlace graph = graphPlace();
    scrollPaperTo(mGraphView->paperPixelsAt(progress), graph);
    // What else changed this frame (the lamp, a fade of its beam, the count-down) is drawn anew
    // across the trace as well, so that no stroke cut off at its side moves on down the paper.
    // (A copy, as marking adds to the list; its room kept from frame to frame.)
    const auto& dirty = ui::LayerContext::current().dirtyRects();
    mMarkedScratch.assign(dirty.begin(), dirty.end());
    for (const Rect& part : mMarkedScratch)
        markAcrossTrace(part, graph, nullptr, true);
    // All of the newest sample is out: nothing moves until the next.
    if (progress >= 1)
        mPaperStep.reset();
}

SeismometerView::GraphPlace SeismometerView::graphPlace() const {
    // As converting the graph's rectangles to the window does, step by step up the tree.
    graphics::AffineTransform toWindow;
    for (const ui::View* v = mGraphView.get(); v && v->superview(); v = v->superview().get())
        toWindow = toWindow.concat(v->transformToSuperview());
    const bool shifted = toWindow.a == 1 && toWindow.b == 0 && toWindow.c == 0 && toWindow.d == 1;
    return {toWindow, toWindow.inverted(), toWindow.applyToRect(mGraphView->bounds()), shifted};
}

namespace {

// A rectangle moved by adding (tx, ty) to its edges: what a transform that only shifts makes of its
// corners, 1·x + 0·y + tx, bit for bit (for finite edges).
Rect shiftedBy(const Rect& r, double tx, double ty) {
    const double x0 = r.minX() + tx, x1 = r.maxX() + tx, y0 = r.minY() + ty, y1 = r.maxY() + ty;
    return {x0, y0, x1 - x0, y1 - y0};
}

bool isFinite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

} // namespace

Rect SeismometerView::GraphPlace::inWindow(const Rect& r) const {
    return shifted && isFinite(r) ? shiftedBy(r, toWindow.tx, toWindow.ty) : toWindow.applyToRect(r);
}

Rect SeismometerView::GraphPlace::inGraph(const Rect& r) const {
    return shifted && isFinite(r) ? shiftedBy(r, fromWindow.tx, fromWindow.ty) : fromWindow.applyToRect(r);
}

void SeismometerView::scrollPaperTo(std::int64_t pixels, const GraphPlace& graph) {
    const std::int64_t shown = mGraphView->paperPixels();
    if (pixels == shown)
        return;
    const double scale = ui::LayerContext::current().screen().scale();
    const double dy = double(pixels - shown) / scale;
    auto& layers = ui::LayerContext::current();
    // Drawing everything afresh (what moved pixels must equal) moves nothing.
    const bool movable = ui::Renderer::cachesEnabled() && !ui::Animation::isOpen() && mPaperView->window();
    if (movable && mOverPaper.stamp != layers.placeStamp()) {
        mOverPaper.movable = movablePaperArea();
        findOverPaper(mOverPaper);
    }
    // The views drawn live over the paper (trace, count-down) draw through one part at a time.
    const bool moved = movable && !mOverPaper.movable.area.isEmpty() &&
                       layers.movePixels(mOverPaper.movable.area, 0, dy, true);
    mGraphView->setPaperPixels(pixels, !moved);
    std::static_pointer_cast<PaperView>(mPaperView)->setPulled(paperPulledFor(pixels, scale), !moved);
    // The paper's pull places nothing over it, nor the paper in the window: what was found holds on.
    if (movable)
        mOverPaper.stamp = layers.placeStamp();
    if (moved)
        markOverMovedPaper(mOverPaper.movable, dy, graph);
}

SeismometerView::MovablePaper SeismometerView::movablePaperArea() const {
    // Drawing everything afresh (what moved pixels must equal) moves nothing.
    if (!ui::Renderer::cachesEnabled() || ui::Animation::isOpen() || !mPaperView->window())
        return {};
    // Placed as drawn, by whole points: nothing on the way up turns, fades, masks or animates it.
    for (const ui::View* v = mPaperView.get(); v && v->superview(); v = v->superview().get())
        if (v->presentation() || v->isHidden() || v->alpha() < 1 || v->maskImage() ||
            !v->transform().isIdentity())
            return {};
    // Where the bezel hides the paper it is drawn anew, moved with nothing.
    MovablePaper movable;
    movable.paper = mPaperView->drawnRectInWindow();
    const Rect hole = mHoleView->convertRectToView(mHoleView->bounds(), nullptr);
    movable.bezelBottom = bezelBottom(hole);
    const Rect& paper = movable.paper;
    const double top = std::max(paper.minY(), hole.minY() + std::max(0.0, mBezelOpaque.first - 1));
    const double bottom = std::min(paper.maxY(), movable.bezelBottom - std::max(0.0, mBezelOpaque.second - 1));
    if (bottom > top)
        movable.area = Rect(paper.x(), top, paper.width(), bottom - top);
    return movable;
}

double SeismometerView::bezelBottom(const Rect& hole) {
    // The bezel is drawn on the whole points of its height.
    return hole.minY() + std::floor(hole.height());
}

void SeismometerView::markAcrossTrace(const Rect& part, const GraphPlace& graph, const ui::View* by,
                                      bool marked) const {
    auto& layers = ui::LayerContext::current();
    const Rect rows = part.intersection(Rect(part.x(), graph.box.y(), part.width(), graph.box.height()));
    Rect trace;
    if (!rows.isEmpty()) {
        const Rect inGraph = graph.inGraph(rows);
        trace = graph.inWindow(mGraphView->traceExtent(inGraph.minY(), inGraph.maxY()));
    }
    // Beside the trace, or across all of it, a part cuts no stroke.
    if (trace.isEmpty() || part.maxX() <= trace.minX() || part.minX() >= trace.maxX() ||
        (part.minX() <= trace.minX() && part.maxX() >= trace.maxX())) {
        if (!marked)
            layers.markDirty(part, by);
        return;
    }
    const double left = std::min(trace.minX(), part.minX()), right = std::max(trace.maxX(), part.maxX());
    layers.markDirty(Rect(left, rows.y(), right - left, rows.height()), by);
    if (marked)
        return;
    if (part.minY() < rows.minY())
        layers.markDirty(Rect(part.x(), part.y(), part.width(), rows.minY() - part.minY()), by);
    if (part.maxY() > rows.maxY())
        layers.markDirty(Rect(part.x(), rows.maxY(), part.width(), part.maxY() - rows.maxY()), by);
}

void SeismometerView::markOverMovedPaper(const MovablePaper& moved, double dy, const GraphPlace& graph) const {
    auto& layers = ui::LayerContext::current();
    // Marked for the paper, which moved under the parts.
    const ui::View* paperView = mPaperView.get();
    const Rect& area = moved.area;
    const double scale = ui::LayerContext::current().screen().scale();
    const double pixel = 1 / scale;
    // A part that stays where it is: drawn again there and where its copy went. The two overlap
    // unless the paper moved further than the part is tall: then one part that holds both is marked.
    // A part whose top and bottom lie on whole device pixels draws nothing in the rows beyond them: those
    // need no pixel of margin.
    auto onWholeRows = [&](const Rect& part) {
        const double top = part.minY() * scale, bottom = part.maxY() * scale;
        return std::abs(top - std::round(top)) < 1e-9 && std::abs(bottom - std::round(bottom)) < 1e-9;
    };
    auto still = [&](const Rect& part) {
        const Rect over = part.intersection(area);
        if (over.isEmpty())
            return;
        const double margin = onWholeRows(part) ? 0 : pixel;
        if (std::abs(dy) <= over.height() + 2 * margin) {
            markAcrossTrace(Rect(over.x(), std::min(over.minY(), over.minY() + dy) - margin, over.width(),
                                 over.height() + std::abs(dy) + 2 * margin)
                                .intersection(area),
                            graph, paperView);
            return;
        }
        markAcrossTrace(over.insetBy(0, -margin).intersection(area), graph, paperView);
        markAcrossTrace(over.offsetBy(0, dy).insetBy(0, -margin).intersection(area), graph, paperView);
    };
    // A part alike all along the paper's way between its top and bottom edges: the copy is right
    // except where it crossed an edge.
    // `onlyTrace`: a part where nothing but the trace draws (the graph without time lines), of whose
    // strips only the columns the trace takes there are marked. Beside them the copy brought the paper
    // as it is there, with no trace on either side of the edge.
    // `plain`: a plain fill, of which only the rows from the one its edge crosses to those the move
    // carried that row across are wrong.
    auto alike = [&](const Rect& part, bool onlyTrace = false, bool plain = false) {
        const Rect over = part.intersection(area);
        if (over.isEmpty())
            return;
        for (const double edge : {part.minY(), part.maxY()}) {
            const double top = plain ? (std::floor(edge * scale + 1e-9) + std::min(0.0, dy * scale)) / scale
                                     : std::min(edge, edge + dy) - pixel;
            const double bottom = plain ? (std::ceil(edge * scale - 1e-9) + std::max(0.0, dy * scale)) / scale
                                        : std::max(edge, edge + dy) + pixel;
            const Rect strip = Rect(over.x(), top, over.width(), bottom - top).intersection(area);
            if (!onlyTrace) {
                layers.markDirty(strip, paperView);
                continue;
            }
            if (strip.isEmpty())
                continue;
            const Rect rows = graph.inGraph(strip);
            const Rect trace = graph.inWindow(mGraphView->traceExtent(rows.minY(), rows.maxY()));
            if (!trace.isEmpty())
                layers.markDirty(
                    Rect(trace.x(), strip.y(), trace.width(), strip.height()).intersection(strip), paperView);
        }
    };
    // Below the bezel's last whole point the paper shows, outside the part moved.
    const Rect& paper = moved.paper;
    if (paper.maxY() > moved.bezelBottom)
        layers.markDirty(Rect(paper.x(), moved.bezelBottom, paper.width(), paper.maxY() - moved.bezelBottom),
                         paperView);
    for (const OverPaper::Part& part : mOverPaper.parts) {
        if (part.kind == OverPaper::Kind::Still) {
            still(part.rect);
        } else if (part.kind == OverPaper::Kind::Alike) {
            alike(part.rect, false, part.plain);
        } else {
            const Rect& drawn = part.rect;
            // The trace moves with the paper, but is cut at the pen and at the bottom. Beside the
            // paper (time lines and their times reach there) nothing moves under it: drawn anew.
            // Without time lines, and running forwards, only the trace's own columns: a drag back
            // through the history would bring rows it no longer shows out above the pen.
            alike(drawn, !mGraphView->showsTimelines() && dy > 0);
            // The trace's own columns are looked for only where some trace could reach past the
            // paper: each frame they would be found across all the rows shown.
            auto beyondPaper = [&](const Rect& columns) {
                const Rect inWindow = graph.inWindow(columns);
                return inWindow.minX() < area.minX() || inWindow.maxX() > area.maxX();
            };
            if (mGraphView->showsTimelines() ||
                (beyondPaper(mGraphView->traceReach()) &&
                 beyondPaper(mGraphView->traceExtent(0, mGraphView->bounds().height())))) {
                markAcrossTrace(Rect(drawn.x(), drawn.y(), area.minX() - drawn.minX(), drawn.height()),
                                graph, paperView);
                markAcrossTrace(Rect(area.maxX(), drawn.y(), drawn.maxX() - area.maxX(), drawn.height()),
                                graph, paperView);
            }
        }
    }
}

void SeismometerView::findOverPaper(OverPaper& over) const {
    over.parts.clear();
    over.lampFirst = over.lampCount = 0;
    auto add = [&](OverPaper::Kind kind, const Rect& rect, bool plain = false) {
        over.parts.push_back({kind, rect, plain});
    };
    const ui::View* bezel = mHoleView->frameView().get();
    const ui::View* glass = mHoleView->lightEffectView().get();
    std::shared_ptr<const ui::View> child = mPaperView;
    for (auto parent = mPaperView->superview(); parent; child = parent, parent = parent->superview()) {
        const auto& siblings = parent->subviews();
        auto it = std::find(siblings.begin(), siblings.end(), child);
        if (it == siblings.end())
            break;
        for (++it; it != siblings.end(); ++it) {
            const ui::View& view = **it;
            if (view.isHidden() || view.alpha() <= 0)
                continue;
            if (&view == bezel) {
                // Its middle is stretched along the paper's way; its ends are pictures of their own.
                // (Its bottom end stands on the whole points of its height.) The ends' parts hold the
                // rows where the middle begins and ends: each of the middle's rows is like the next,
                // as those of a plain fill, up to the ends' parts, which are drawn again anyway.
                const auto caps = mHoleView->getCapSizes();
                const Rect box = view.convertRectToView(view.bounds(), nullptr);
                const double top = caps[1] + 1, bottom = caps[3] + 2;
                add(OverPaper::Kind::Still, Rect(box.x(), box.y(), box.width(), top));
                add(OverPaper::Kind::Still, Rect(box.x(), box.maxY() - bottom, box.width(), bottom));
                add(OverPaper::Kind::Alike,
                    Rect(box.x(), box.y() + top, box.width(), box.height() - top - bottom), true);
                continue;
            }
            if (&view != mGraphView.get() && &view != glass && &view != mAlarmLine.get()) {
                // Only a view over the paper has parts to draw again (the buttons below it have none):
                // its parts are looked at without first finding the box of them all.
                view.drawnPartsInWindow(mOverPaperScratch);
                if (&view == mLaserLamp.get())
                    over.lampFirst = over.parts.size();
                for (const Rect& part : mOverPaperScratch)
                    add(OverPaper::Kind::Still, part);
                if (&view == mLaserLamp.get())
                    over.lampCount = over.parts.size() - over.lampFirst;
                continue;
            }
            const Rect drawn = view.drawnRectInWindow();
            if (&view == mGraphView.get()) {
                add(OverPaper::Kind::Graph, drawn);
            } else if (&view == glass) {
                add(OverPaper::Kind::Alike, drawn, true);
            } else {
                add(OverPaper::Kind::Alike, drawn);
                add(OverPaper::Kind::Still, mAlarmLine->convertRectToView(mAlarmLine->labelsRect(), nullptr));
            }
        }
    }
}

// --- data menu -----------------------------------------------------------------------------------------

void SeismometerView::openActionView() {
    if (mDataMenu.shown())
        return;
    pause();
    mDataMenu.show(*mLayoutView, *mGraphView, std::static_pointer_cast<ActionViewDelegate>(self()));
}

void SeismometerView::actionView(ActionView&, int actionId) {
    mDataMenu.choose(actionId, {[this] { sendDataViaEmail(); }, [this] { showClearGraphConfirmView(); },
                                [this] { resume(); }});
}

void SeismometerView::showClearGraphConfirmView() {
    mAlertRouter.show(DataAlertRouter::Alert::ClearGraphConfirm,
                      localizedFormat("%@\n\n%@", {localized("This will clear all the history."),
                                                   localized("Do you want to continue?")}),
                      {localized("OK"), localized("Cancel")}, nullptr,
                      std::static_pointer_cast<CustomAlertViewDelegate>(self()));
}

void SeismometerView::alertView(CustomAlertView& alert, int buttonIndex) {
    mAlertRouter.alertDismissed(alert, buttonIndex);
}

void SeismometerView::clearHistory() {
    mSampler.clearSampleCount();
    mGraphView->clearGraph();
    placePaper();
    mDataLog.initDataFiles();
}

void SeismometerView::sendDataViaEmail() {
    mExportFlow->sendDataViaEmail();
}

// --- help ----------------------------------------------------------------------------------------------

std::vector<HelpBubble> SeismometerView::helpBubbles() {
    return {
        HelpBubble::explaining(9981, localized("Tap to turn on/off the alarm"), AnchorTop, 0.1f,
                               frameForHelp(*mAlarmButton)),
        HelpBubble::explaining(9982, localized("Tap for info & settings"), AnchorTop, 0.75f,
                               frameForHelp(*mInfoButton)),
        HelpBubble::pointingAt(9983, localized("In lock mode, drag the screen to view the history"),
                               AnchorTop, 0.5f,
                               [&] {
                                   const Rect hole = frameForHelp(*mHoleView);
                                   return Point{hole.midX(), hole.midY()};
                               }()),
        HelpBubble::explaining(9984, localized("Tap to start/stop the tool"), AnchorBottom, 0.2f,
                               frameForHelp(*mStartStopButton)),
        HelpBubble::explaining(
            9985, localized("Tap to turn on/off the vibration detection on the x-, y- and/or z-axis"),
            AnchorBottom, 0.5f, frameForHelp(*mAxisButton[1])),
    };
}

// --- the axis picture ----------------------------------------------------------------------------------

void OxyzView::initWithFrame(const Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    setUserInteractionEnabled(false);
    mDevice = CS_Extensions::imageWithName("seismometer_iphone.png");
    const char* axes[] = {"seismometer_axis_x.png", "seismometer_axis_y.png", "seismometer_axis_z.png"};
    for (std::size_t i = 0; i < 3; ++i)
        mAxes[i] = CS_Extensions::imageWithName(axes[i]);
}

void OxyzView::drawRect(graphics::Context& context, const Rect&) {
    const Rect box = bounds();
    context.drawImage(mDevice, box);
    const bool on[] = {settingValue(kSeismometerAxisX), settingValue(kSeismometerAxisY),
                       settingValue(kSeismometerAxisZ)};
    for (std::size_t i = 0; i < 3; ++i)
        if (on[i])
            context.drawImage(mAxes[i], box);
}
