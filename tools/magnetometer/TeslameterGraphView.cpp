/*
 * Draws the magnetometer's recent strengths as one stroked line on a transparent view, and
 * provides static scale helpers that the index strip also uses for its labels. The grid height is
 * taken from the grid tile when the view is set up. pointY maps microtesla onto that grid, and
 * gridLabels places one label on each grid line. Drawing only reads positions and magnitudes from
 * the shared history, and a touch calls the tap callback.
 */
#include "tools/magnetometer/TeslameterGraphView.h"

#include <cmath>

#include "common/CS_Extensions.h"
#include "common/Dimens.h"
#include "platform/graphics/Context.h"
#include "tools/magnetometer/TeslameterHistory.h"

namespace {

// Microtesla per grid cell; pointY divides by it.
constexpr double kMicroteslaPerCell = 20;

} // namespace

void TeslameterGraphView::initWithFrame(const graphics::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(std::nullopt);
    mGridHeight = gridHeightFor(CS_Extensions::imageWithName("tile_caro.png").size().height);
}

int TeslameterGraphView::gridHeightFor(double tileHeight) {
    // A non-finite tile height gives 0, so the fallback takes over; a 15-point tile gives a
    // 30-point grid.
    const int grid = std::isfinite(tileHeight) ? int(2 * tileHeight) : 0;
    return grid > 0 ? grid : kFallbackGridHeight;
}

double TeslameterGraphView::pointY(double h, int gridHeight, double microtesla) {
    // Example: h 300, grid 30, 40 µT gives 300 − 40 × 30 / 20 = 240, which is two cells up from
    // the bottom.
    return h - microtesla * gridHeight / kMicroteslaPerCell;
}

std::vector<TeslameterGraphView::GridLabel>
TeslameterGraphView::gridLabels(double w, double h, int gridHeight, TeslameterUnit unit, bool tablet) {
    std::vector<GridLabel> labels;
    if (gridHeight <= 0 || !(h > 0) || !std::isfinite(h))
        return labels;
    // A cell is 20 µT, which is 200 mG because 1 µT = 10 mG.
    const int step = unit == TeslameterUnitMilligauss ? 200 : 20;
    // Enough rows to reach the top: h 100 with a 30-point grid gives 4 labels, 0 to 60.
    const int rows = int(std::ceil(h / gridHeight));
    for (int k = 0; k < rows; ++k) {
        // Each label's rect starts a little above its grid line, higher on a tablet. It stops
        // short of the right edge, so right-aligned text keeps a margin.
        const double y = std::round(h - double(gridHeight) * k - (tablet ? 15 : 7));
        labels.push_back({std::to_string(k * step), graphics::Rect(0, y, w - (tablet ? 4 : 2), gridHeight)});
    }
    return labels;
}

void TeslameterGraphView::drawRect(graphics::Context& context, const graphics::Rect&) {
    // A line needs at least two points; with no history nothing is drawn.
    if (!mHistory || mHistory->sampleCount() < 2)
        return;
    const double h = bounds().height();
    context.setLineWidth(gIsIpad ? 3 : 2);
    context.setStrokeColor(graphics::Color(1, 1, 1, 0.8));
    context.setLineJoin(graphics::LineJoin::Round);
    context.beginPath();
    context.moveTo({mHistory->xPosition(0), pointY(h, mGridHeight, mHistory->magnitude(0))});
    // Stops after the first point that lies left of the view, so the line still reaches the edge
    // but older samples are skipped.
    for (int i = 1; i < mHistory->sampleCount(); ++i) {
        // Older points that have left the graph need not be drawn.
        if (mHistory->xPosition(i - 1) < 0)
            break;
        context.lineTo({mHistory->xPosition(i), pointY(h, mGridHeight, mHistory->magnitude(i))});
    }
    context.strokePath();
}

void TeslameterGraphView::touchBegan(const ui::Touch&) {
    // The callback is optional; when it is unset, a tap does nothing.
    if (mOnTap)
        mOnTap();
}
