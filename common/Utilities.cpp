/*
 * sizeLabelInRectResizeLabel steps the font down, measuring each size with text(). text() splits
 * at newlines and asks the graphics library for each line's size. The two shorter entry points
 * always resize.
 */
#include "common/Utilities.h"

#include <algorithm>

#include "platform/graphics/Text.h"
#include "platform/ui/Label.h"

void Utilities::sizeLabelInRectResizeLabel(ui::Label& label, const graphics::Rect& rect, bool resize) {
    // The point size is truncated: 14.5 becomes 14.
    int size = int(label.font().pointSize());
    for (;;) {
        label.setFont(label.font().withSize(size));
        graphics::Size needed = text(label.text(), label.font());
        if (needed.width <= rect.width()) {
            if (resize) {
                graphics::Rect frame = label.frame();
                label.setFrame(graphics::Rect(frame.origin, needed));
            }
            return;
        }
        // Starting at 8, sizes 8, 7 and 6 are tried; when 6 fails, size drops to 5 and the loop
        // stops with the font at 6.
        if (--size <= 5)
            return;
    }
}

void Utilities::sizeLabelInRect(ui::Label& label, const graphics::Rect& rect) {
    sizeLabelInRectResizeLabel(label, rect, true);
}

void Utilities::sizeLabel(ui::Label& label) {
    sizeLabelInRectResizeLabel(label, label.bounds(), true);
}

graphics::Size Utilities::text(const std::string& text, const graphics::Font& font) {
    graphics::Size size;
    if (text.empty())
        return size;
    // Using <= means a text ending in "\n" also measures an empty final line: "ab\n" measures "ab"
    // and "".
    for (std::size_t start = 0; start <= text.size();) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        graphics::Size line = graphics::measureText(std::string_view(text).substr(start, end - start), font);
        size.width = std::max(size.width, line.width);
        size.height += line.height;
        // Steps past the newline; after the last line, start exceeds the size and the loop ends.
        start = end + 1;
    }
    return size;
}
