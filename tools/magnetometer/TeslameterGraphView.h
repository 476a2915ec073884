#pragma once
// The magnetometer's graph: a white line through the recent field strengths over a grid that scrolls
// with them, the grid's values in a strip at the right edge (TeslameterIndexView) and, while the
// alert is on, the threshold line. One grid cell stands for 20 µT; the unit only changes the labels.
// A tap asks the screen for its data menu.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "tools/magnetometer/TeslameterSettings.h"

class TeslameterHistory;

class TeslameterGraphView : public ui::View {
public:
    void initWithFrame(const graphics::Rect& frame) override;
    void drawRect(graphics::Context& context, const graphics::Rect& rect) override;
    void touchBegan(const ui::Touch& touch) override;

    void setHistory(std::shared_ptr<const TeslameterHistory> history) { mHistory = std::move(history); }
    void setOnTap(std::function<void()> onTap) { mOnTap = std::move(onTap); }
    int getGridHeight() const { return mGridHeight; }

    // The grid height from the grid tile (twice its height); a fixed height when the tile is missing,
    // so that the scale and the grid's labels always have a step.
    static int gridHeightFor(double tileHeight);
    static constexpr int kFallbackGridHeight = 30;
    // Where a strength (µT) is drawn in a graph of height h: up from the bottom, 20 µT a cell.
    static double pointY(double h, int gridHeight, double microtesla);

    // The grid's labels for a strip of width w and height h: k × 20 µT (k × 200 mG) right-aligned in
    // the rect of each cell line, from the bottom up.
    struct GridLabel {
        std::string text;
        graphics::Rect rect;
    };
    static std::vector<GridLabel> gridLabels(double w, double h, int gridHeight, TeslameterUnit unit,
                                             bool tablet);

private:
    std::shared_ptr<const TeslameterHistory> mHistory;
    std::function<void()> mOnTap;
    int mGridHeight = kFallbackGridHeight;
};
