#pragma once
// The seismograph: the history of the last 1500 samples, drawn as a vertical trace of the last 150
// (the newest on the top row, older ones below, as paper pulled down under a pen), with time lines
// when they are on. While the tool is stopped a drag scrolls through the older history; a tap opens
// the data menu. Its class operations turn a sample into the signed offset of the pen from the
// middle, which the alarm and the laser lamp use as well.
//
// The trace is drawn where the paper stands (paperPixels): the device pixels of paper pulled under
// the pen since the history began, a row of each sample rounded to whole pixels. The paper moves on
// between samples, so that each comes out from under the pen over the interval after it; a step of
// whole pixels leaves every row where a fresh drawing puts it, so the pixels already drawn can be
// moved instead of drawn again. The drawing keeps to the view's bounds.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/CommonFunctions.h"
#include "common/SettingsStore.h"
#include "platform/ui/View.h"

typedef struct _cairo_matrix cairo_matrix_t;

class SeismometerGraphView : public ui::View {
public:
    SeismometerGraphView();
    ~SeismometerGraphView() override;

    static constexpr int kCapacity = 1500;
    static constexpr int kVisibleRows = 150;
    static constexpr float kClampG = 1.5f;
    static constexpr float kPointsPerG = 165.6666717529297f;
    static constexpr float kClampPoints = 142.0f;
    // ln 1.3: the logarithmic scale's base.
    static constexpr double kLogDivisor = 0.26236426446749106;

    void initWithFrame(const graphics::Rect& frame) override;
    void initInfo();
    void layoutSubviews() override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    // The trace and time lines that reach the part (bounds coordinates), kept to the bounds unless
    // `toBounds` is false (a band of strokes kept under the pen holds those above it as well).
    void drawHistoryInContext(graphics::Context& context, const graphics::Rect& rect, bool toBounds = true) const;

    // Appends a copy (the oldest goes at capacity) and follows the newest record. The paper stays
    // where it stands: the record shows as it moves on.
    void updateHistoryInfo(const AccelerationRecord& record);
    // Follows the newest record again; the next sample redraws.
    void unlock() {
        mCurDrawPointer = mCurPointer;
        ++mTraceChanges;
    }
    void clearGraph();
    bool isLocked() const { return mIsLocked; }
    void setLock(bool locked) { mIsLocked = locked; }
    float getBackgroundPassLength() const { return mBackgroundPassLength; }
    void setMBackgroundPassLength(float length) { mBackgroundPassLength = length; }

    int curPointer() const { return mCurPointer; }
    int curDrawPointer() const { return mCurDrawPointer; }
    const AccelerationRecord& record(int index) const { return mHistory[mFirst + std::size_t(index)]; }

    // Where the paper stands with the history shown, some way through the interval after its newest
    // sample: the newest still under the pen at 0 (a row further at -1), the whole of it out at 1.
    std::int64_t paperPixelsAt(double progress) const;
    std::int64_t paperPixels() const { return mPaperPixels; }
    // Shows the paper there, drawn again unless the caller moved the pixels already drawn.
    void setPaperPixels(std::int64_t pixels, bool redraw);
    // Where a history record is drawn, points from the top: 0 on the pen's row, below it positive.
    double rowY(int index) const;
    // The columns the trace's strokes cover in the rows from top to bottom (bounds coordinates);
    // empty where it draws nothing.
    graphics::Rect traceExtent(double top, double bottom) const;
    // The columns any trace may cover, however the device shakes: the pen's offset is limited.
    graphics::Rect traceReach() const;
    // The scale setting (1: logarithmic) and whether time lines are shown, as the settings hold them:
    // read again only after the settings changed, for the trace is looked at many times a frame.
    int scaleType() const;
    bool showsTimelines() const;
    // Whether the last frame's drawing laid on some of the trace from strokes kept from an earlier frame.
    bool drewKeptTrace() const { return mDrewKeptTrace; }
    // How many strokes kept under the pen were drawn in part from those kept at the sample before.
    std::uint64_t keptTraceFollowed() const;

    // The pen's offset for a record, points, positive to the right: the axes of its mask combined,
    // limited to 1.5 g and 142 points, bent by the logarithmic scale when scaleType is 1, doubled on a
    // tablet. A record with no axes gives 0.
    static float calculateValueFromAcceleration(const AccelerationRecord& record, int scaleType,
                                                bool isTablet);
    // The same with the scale and device in force.
    static float calculateValueFromAcceleration(const AccelerationRecord& record);
    // The logarithmic scale for a linear offset: 0 at 0 and rising with it, so that a still device
    // stays on the middle line. At and above 1 point v + ln v / ln 1.3 (1 stays 1, 16.5667 becomes
    // 27.267); below 1 point, where that would turn negative and run off to minus infinity, the offset
    // stays as it is.
    static float logarithmicValue(float value);
    static int getSignFromAcceleration(const AccelerationRecord& record, int monitor);

    // A frame in which only the paper moved lays the kept strokes straight into the window's pixels.
    bool paintsLivePixels() const override { return true; }
    bool paintLivePixels(cairo_t* target, const graphics::AffineTransform& toDevice,
                         const graphics::PixelRect& clip) override;

    void touchBegan(const ui::Touch& touch) override;
    void touchMoved(const ui::Touch& touch) override;
    void touchEnded(const ui::Touch& touch) override;

private:
    // The pixels of paper pulled under the pen for the given number of samples.
    std::int64_t paperPixelsFor(double samples) const;
    double pixelScale() const;
    // Whether the trace's strokes reach into the part (bounds coordinates).
    bool traceReaches(const graphics::Rect& part) const;
    // traceExtent, worked out afresh.
    graphics::Rect extentOfRows(double top, double bottom, int scaleType) const;
    // The columns the trace covers in rows asked for while the paper, the history, the rows shown, the
    // scale and the size stay as they are: a frame asks for the same rows several times (a part marked,
    // then drawn, then looked at again as the frame's parts come together), each time across a few rows.
    struct KnownExtents {
        struct Rows {
            double top = 0, bottom = 0;
            graphics::Rect extent;
        };
        std::int64_t paper = -1, samples = -1;
        std::uint64_t changes = 0;
        int drawPointer = -1, scaleType = -1;
        graphics::Size size{-1, -1};
        std::array<Rows, 12> rows;
        std::size_t count = 0, next = 0;
    };
    mutable KnownExtents mKnownExtents;
    // The newest record drawn below y (points), or -1.
    int newestRowBeyond(double y) const;
    // The pen's offset for the record at the index on the scale given, worked out once for each record
    // (and again for all of them when the scale changes): the trace's strokes and the parts it reaches
    // are asked for many times a frame. Not a number for a record with no axes, which draws nothing:
    // the records themselves are not read again (the offsets lie many to a cache line).
    float penOffset(int index, int scaleType) const;
    static float offsetOf(const AccelerationRecord& record, int scaleType);
    // Lays on the trace through the part (bounds coordinates) from strokes kept for a band of rows,
    // drawing the band first where none holds the part's rows. False, having drawn nothing, where that
    // would not leave what stroking the part leaves: rows a coming sample still changes, a part cutting
    // across the trace, time lines, a history dragged through, a drawing not placed as the band's.
    bool drawKeptTrace(graphics::Context& context, const graphics::Rect& part);
    // The same into cairo's target under the matrix `m`, through the clip's one rectangle (bounds
    // coordinates); the context's alpha and blending are the caller's to check.
    bool drawKeptTrace(cairo_t* cr, const cairo_matrix_t& m, const graphics::Rect& clip, const graphics::Rect& part);

    struct TraceBands;
    std::unique_ptr<TraceBands> mBands;
    // Counts the changes after which kept strokes show other rows than the history now does.
    std::uint64_t mTraceChanges = 0;
    bool mDrewKeptTrace = false;
    // A frame's drawings (its parts, walked or laid on by themselves) tell together whether kept strokes
    // were laid on: the first of a frame starts afresh.
    int mDrawingFrame = -1;
    void beginDrawing();

    // Room for twice the capacity, the history a window of it from mFirst: dropping the oldest at
    // every sample moves no records.
    std::vector<AccelerationRecord> mHistory;
    mutable std::vector<float> mPenOffsets;
    std::size_t mFirst = 0;
    // The scale the offsets were worked out on, when they are.
    mutable std::optional<int> mPenScaleType;
    mutable SettingsWatch mSettingsWatch;
    mutable int mScaleType = 0;
    mutable bool mShowsTimelines = false;
    void readSettings() const;
    // Records appended since the history began (those the capacity dropped included).
    std::int64_t mSampleCount = 0;
    std::int64_t mPaperPixels = 0;
    // Device pixels a point, of the screen the paper's pixels are counted on.
    double mPixelScale = 1;
    int mCurPointer = 0;
    int mCurDrawPointer = 0;
    float mBackgroundPassLength = 0;
    bool mIsMoved = false;
    bool mIsLocked = false;
};
