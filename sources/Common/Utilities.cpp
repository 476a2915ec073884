/*
 * Measures a text of several lines by cutting it at each newline, measuring each piece with the
 * platform's text measurer, and keeping the widest width and the summed heights.
 */
#include "sources/Common/Utilities.h"

#include <algorithm>

#include "platform/graphics/Text.h"

graphics::Size Utilities::text(const std::string& text, const graphics::Font& font) {
    graphics::Size size;
    if (text.empty())
        return size;
    // The loop runs while start is at most the size, so a trailing newline adds one more, empty,
    // line: for "ab\n" the second pass measures the empty piece at 3, then start becomes 4 and the
    // loop ends.
    for (std::size_t start = 0; start <= text.size();) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        graphics::Size line = graphics::measureText(std::string_view(text).substr(start, end - start), font);
        size.width = std::max(size.width, line.width);
        size.height += line.height;
        start = end + 1;
    }
    return size;
}
