#pragma once
// Measuring and drawing text in a Font. Text is UTF-8; sizes are in points. Measuring does not depend
// on the scale or transform of the context the text is later drawn into.

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

#include <string_view>
#include <vector>

namespace graphics {

class Context;

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };
enum class TextAlignment { Left, Center, Right, Justified, Natural };

// One line: the width of the text and the font's line height (zero for empty text).
Size measureText(std::string_view text, const Font& font);
// One line within a width: the text's width up to that width (truncated or clipped as the mode says).
Size measureTextInWidth(std::string_view text, const Font& font, double width, LineBreakMode mode);
// Wrapped to a width: the widest line and the height of all lines.
Size measureWrappedText(std::string_view text, const Font& font, double width,
                        LineBreakMode mode = LineBreakMode::WordWrap);
// Whether the text wrapped to `width` stays the one line that measureText measures `lineWidth` wide:
// measureWrappedText then answers that line's size.
bool wrapsToOneLine(std::string_view text, double lineWidth, double width);

// Draws one line with its top left at the point, in the context's fill colour (which may be a
// pattern), and returns its size.
Size drawText(Context& context, std::string_view text, const Font& font, Point at);
// Draws several lines in one font, each with its top left at its point, as drawText draws each; lines
// that overlap one another may blend as one.
struct PlacedText {
    std::string_view text;
    Point at;
};
void drawTexts(Context& context, const std::vector<PlacedText>& texts, const Font& font);
// Draws the text wrapped into the rectangle, from its top, as many lines as fit (the last one that
// fits truncated when the mode truncates), and returns the size used.
Size drawText(Context& context, std::string_view text, const Font& font, const Rect& rect,
              LineBreakMode mode = LineBreakMode::WordWrap, TextAlignment alignment = TextAlignment::Left);

// Caret positions in a text laid out as one line (a negative width, as measureText and the drawing at
// a point lay it out) or wrapped to a width (as measureWrappedText and the drawing into a rectangle
// aligned left lay it out). Offsets are in bytes of the UTF-8 text.
// The caret before the byte at the offset: its x, the top of its line, no width, the line's height.
Rect caretRectInText(std::string_view text, const Font& font, double width, std::size_t byteOffset);
// The offset of the character boundary nearest the point (points above the text fall on the first
// line, below it on the last).
std::size_t textOffsetAtPoint(std::string_view text, const Font& font, double width, Point point);

} // namespace graphics
