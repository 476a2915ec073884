#pragma once
// The look that the text field and the text view share.

#include "platform/graphics/Color.h"

namespace ui::detail {

constexpr double kCaretWidth = 2;
// Half a second on, half a second off.
constexpr double kCaretBlinkInterval = 0.5;
inline const graphics::Color kCaretColor = graphics::Color::rgb255(0, 122, 255);
inline const graphics::Color kSelectionColor = graphics::Color::rgb255(0, 122, 255, 0.25);
inline const graphics::Color kPlaceholderColor = graphics::Color::gray(0.7);

} // namespace ui::detail
