/*
 * Cuts a horizontal LED digit strip into equal cells of unrounded width, left to right; an empty
 * strip or a count of zero or less gives no cells.
 */
#include "common/LEDDigitStrip.h"

#include "common/CS_Extensions.h"

namespace LEDDigitStrip {

std::vector<graphics::Image> cutCells(const graphics::Image& strip, int cellCount) {
    std::vector<graphics::Image> cells;
    if (!strip || cellCount <= 0)
        return cells;
    // For example, a 150-point strip with 15 cells gives w = 10, so cell 3 is the crop at x = 30.
    const double w = strip.size().width / cellCount, h = strip.size().height;
    cells.reserve(size_t(cellCount));
    for (int i = 0; i < cellCount; ++i)
        cells.push_back(CS_Extensions::imageInRect(strip, {i * w, 0, w, h}));
    return cells;
}

} // namespace LEDDigitStrip
