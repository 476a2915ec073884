/*
 * Name ordering splits each name into two parts. The stem is the text left once leading and
 * trailing digits are trimmed; the number is the integer found where the stem is removed.
 * compareByName and lessByName both build on that split. The other predicates and the text
 * wrappers forward straight to std::string or the graphics layer.
 */
#include "common/compare_additional.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace compare_additional {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only the ends are trimmed: "Sound 10" gives "Sound ", "2 Sound" gives " Sound", and "Take 3 mix"
// is kept whole.
std::string trimDigits(const std::string& s) {
    size_t begin = 0, end = s.size();
    while (begin < end && isDigit(s[begin]))
        ++begin;
    while (end > begin && isDigit(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

std::string removeAll(std::string s, const std::string& part) {
    if (part.empty())
        return s;
    // The search resumes at the erase point, so text that an erase joins together is checked
    // again.
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at))
        s.erase(at, part.size());
    return s;
}

// The leading integer of a text as a number: spaces, an optional sign, digits; 0 when there are none.
long long leadingInteger(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && isDigit(s[i]); ++i)
        value = value > 1'000'000'000'000'000LL ? value : value * 10 + (s[i] - '0');
    return negative ? -value : value;
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

} // namespace

int compareByName(const std::string& self, const std::string& other) {
    const std::string stem = trimDigits(self);
    if (stem == trimDigits(other)) {
        // Example: "Sound 2" and "Sound 10" share the stem "Sound " and leave "2" and "10". Since
        // 2 < 10 the result is -1, where plain text would give 1.
        const long long a = leadingInteger(removeAll(self, stem)), b = leadingInteger(removeAll(other, stem));
        return (a > b) - (a < b);
    }
    return sign(self.compare(other));
}

bool lessByName(const std::string& a, const std::string& b) {
    const std::string stemA = trimDigits(a), stemB = trimDigits(b);
    // The full text breaks ties, so "Sound 02" and "Sound 2", which compareByName finds equal,
    // still get a fixed order.
    return std::forward_as_tuple(stemA, leadingInteger(removeAll(a, stemA)), a) <
           std::forward_as_tuple(stemB, leadingInteger(removeAll(b, stemB)), b);
}

void sortByName(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), lessByName);
}

bool greaterThan(const std::string& self, const std::string& other) {
    return self.compare(other) > 0;
}
bool greaterThanOrEqual(const std::string& self, const std::string& other) {
    return self.compare(other) >= 0;
}
bool lessThan(const std::string& self, const std::string& other) {
    return self.compare(other) < 0;
}
bool lessThanOrEqual(const std::string& self, const std::string& other) {
    return self.compare(other) <= 0;
}

int lineCountForString(const std::string& text, float width, const graphics::Font& font) {
    const double lineHeight = font.lineHeight();
    // A font without a positive line height yields 0 rather than being divided by.
    if (lineHeight <= 0)
        return 0;
    const double height =
        graphics::measureWrappedText(text, font, width, graphics::LineBreakMode::WordWrap).height;
    // The small slack keeps rounding from adding a line: a height of 60.0000001 over lines of 20
    // gives 3, where a plain ceiling would give 4.
    return int(std::ceil(height / lineHeight - 1e-6));
}

graphics::Size _sizeWithFont(const std::string& self, const graphics::Font& font) {
    return graphics::measureText(self, font);
}

graphics::Size _sizeWithFontForWidthLineBreakMode(const std::string& self, const graphics::Font& font,
                                                  float width, graphics::LineBreakMode mode) {
    return graphics::measureTextInWidth(self, font, width, mode);
}

void _drawAtPoint(const std::string& self, graphics::Context& context, graphics::Point point,
                  const graphics::Font& font) {
    graphics::drawText(context, self, font, point);
}

graphics::Size _drawInRect(const std::string& self, graphics::Context& context, const graphics::Rect& rect,
                           const graphics::Font& font, graphics::LineBreakMode mode,
                           graphics::TextAlignment alignment) {
    return graphics::drawText(context, self, font, rect, mode, alignment);
}

} // namespace compare_additional
