#pragma once
// Ordering of file names with numbers in them, ordering predicates, a line count, and thin wrappers
// over text measuring and drawing. Texts are UTF-8.

#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Text.h"

#include <string>
#include <vector>

namespace compare_additional {

// -1, 0 or 1. Names that differ only in a number at their start or end compare by that number
// ("Sound 2" before "Sound 10"); any others compare as plain text. Not a consistent ordering over
// mixed sets of names: sort with sortByName, never by handing this to a sort.
int compareByName(const std::string& self, const std::string& other);
// Orders the names so that every pair that compareByName compares by number comes out in that order,
// as a strict weak ordering (names whose stems differ are ordered by stem, then number, then text).
void sortByName(std::vector<std::string>& names);
bool lessByName(const std::string& a, const std::string& b);

bool greaterThan(const std::string& self, const std::string& other);
bool greaterThanOrEqual(const std::string& self, const std::string& other);
bool lessThan(const std::string& self, const std::string& other);
bool lessThanOrEqual(const std::string& self, const std::string& other);

// The number of lines the text takes when wrapped at words to the width.
int lineCountForString(const std::string& text, float width, const graphics::Font& font);

graphics::Size _sizeWithFont(const std::string& self, const graphics::Font& font);
// One line within the width, as the measuring of a single line does.
graphics::Size _sizeWithFontForWidthLineBreakMode(const std::string& self, const graphics::Font& font,
                                                  float width, graphics::LineBreakMode mode);
// Draws with the top left at the point in the context's fill colour.
void _drawAtPoint(const std::string& self, graphics::Context& context, graphics::Point point,
                  const graphics::Font& font);
graphics::Size _drawInRect(const std::string& self, graphics::Context& context, const graphics::Rect& rect,
                           const graphics::Font& font, graphics::LineBreakMode mode,
                           graphics::TextAlignment alignment);

} // namespace compare_additional
