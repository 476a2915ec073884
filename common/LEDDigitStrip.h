#pragma once
// The LED digit strips: one row of equal cells, the lit digits 0 to 9 first, then the unlit 8 and the
// separators. The clock read-outs and the meter's number read-out cut their pictures from them.

#include "platform/graphics/Image.h"

#include <vector>

namespace LEDDigitStrip {

// "stopwatch_digits.png": digits, unlit 8, colon, second colon, dot, second dot.
inline constexpr int kStopwatchCellCount = 15;
// "timer_digits.png": digits, unlit 8, colon, dot.
inline constexpr int kTimerCellCount = 13;

inline constexpr int kUnlitEightCell = 10;
inline constexpr int kColonCell = 11;
inline constexpr int kStopwatchDotCell = 13;
inline constexpr int kTimerDotCell = 12;

// The cells left to right: cell i is the crop (i * w, 0, w, h) with w = strip width / count (in
// points, not rounded). Empty for no strip or no cells.
std::vector<graphics::Image> cutCells(const graphics::Image& strip, int cellCount);

} // namespace LEDDigitStrip
