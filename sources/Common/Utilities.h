#pragma once
// Fitting a label's text to a width by shrinking its font. Class operations only.

#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

class Utilities {
public:
    Utilities() = delete;

    // The size of a text of one or more lines ("\n" separates them): the widest line's width and the
    // sum of the lines' heights. No text gives (0, 0).
    static graphics::Size text(const std::string& text, const graphics::Font& font);
};
