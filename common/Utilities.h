#pragma once
// Fitting a label's text to a width by shrinking its font. Class operations only.

#include <memory>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

namespace ui {
class Label;
}

class Utilities {
public:
    Utilities() = delete;

    // Lowers the label's font one point at a time from its own size (not below 6) until the text fits
    // the rectangle's width; a fitting label takes the text's size when resize is set. When nothing
    // fits, the label keeps size 6 and its frame.
    static void sizeLabelInRectResizeLabel(ui::Label& label, const graphics::Rect& rect, bool resize);
    static void sizeLabelInRect(ui::Label& label, const graphics::Rect& rect);
    // Fits the label to its own bounds.
    static void sizeLabel(ui::Label& label);
    // The size of a text of one or more lines ("\n" separates them): the widest line's width and the
    // sum of the lines' heights. No text gives (0, 0).
    static graphics::Size text(const std::string& text, const graphics::Font& font);
};
