#pragma once
// The meter's scrolling level graph: a black panel with a white line through the levels it keeps,
// newest at the right, and the decibel grid over it. The meter screen appends a level per update and
// empties the graph when the session is cleared. Tapping it asks the meter screen for its graph menu.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"
#include "tools/decibel/DecibelGraphHistory.h"

class DecibelGridView;

class DecibelGraphView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void layoutSubviews() override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void touchBegan(const ui::Touch& touch) override;

    // The scroll step per tick for the update interval now set.
    void changeSumPoint();
    double step() const { return mStep; }
    // Adds the newest level at the right edge; every kept level moves one step left.
    void appendLevel(double level);
    void clearHistory();
    const DecibelGraphHistory& history() const { return mHistory; }
    // Width kept free of the trace at the right edge for the grid's numbers.
    std::int32_t getGraphOffsetX() const { return mGraphOffsetX; }

    // Where a level is drawn in a graph of height h: 0 dB 3 points above the bottom, 110 dB on top.
    static double pointY(double h, double level);
    // The step per tick: the trace crosses a graph of width w in 15 s whatever the interval t.
    static double stepForInterval(double w, double t) { return t * 2 * (w / 30); }

    // Draws the trace into the context (the graph's coordinates) from fromX to the right edge, as the
    // first tick after a change of size or a cleared history does from the left edge. Gives the
    // heights that the levels drawn span (top above bottom when none is drawn). `fullWhite`: in white
    // at full strength, for pixels of black that are dimmed to the trace's strength afterwards.
    std::pair<double, double> drawTrace(graphics::Context& context, double height, double fromX = 0,
                                        bool fullWhite = false) const;

    // Where the trace of `after` differs from the trace of `before` in a graph of the given size: for
    // each of `bands` equal columns, the height that either trace passes through there (with `margin`
    // around it). A tick changes only the pixels along the old and the new line, not the whole panel.
    static std::vector<graphics::Rect> changedBands(const DecibelGraphHistory& before,
                                                    const DecibelGraphHistory& after, graphics::Size size,
                                                    double margin, int bands);

private:
    // The trace is kept in pixels between ticks: a tick moves them left by the step and draws only
    // the newest segment, instead of stroking every kept level again.
    struct TraceBuffer;
    bool updateTraceBuffer(double scale, double phaseX, double phaseY);
    // Copies the kept pixels in with the panel's top left corner on the pixel (x, y) of the context's
    // target; false, having drawn nothing, where they are not copied so.
    bool paintTraceOnWholePixels(graphics::Context& context, int x, int y) const;

    DecibelGraphHistory mHistory;
    // Points the trace moves left per tick.
    double mStep = 0;
    std::shared_ptr<TraceBuffer> mTrace;
    std::shared_ptr<DecibelGridView> mGridView;
    std::int32_t mGraphOffsetX = 0;
    foundation::ObserverToken mSensitivityObserver;
};
