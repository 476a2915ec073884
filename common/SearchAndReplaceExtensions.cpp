/*
 * Implements the text helpers over std::string. The immutable ones return positions or copies; the
 * mutable ones edit their argument in place. Case-insensitive matching goes through fold, which
 * lowers only the ASCII letters A to Z, and through findNoCase, which the case-insensitive
 * searches, the replace and the left string trim share. Paired names do not share one case rule:
 * the right trims and _trimLeftCharacterBeforePosition compare exactly, while _trimLeftCharacter
 * and _replaceCharacter ignore case.
 */
#include "common/SearchAndReplaceExtensions.h"

#include <algorithm>

namespace SearchAndReplaceExtensions {

namespace {

// Any byte outside A to Z passes unchanged, every byte of a multi-byte UTF-8 character included,
// so accented capitals and their small forms still differ.
char fold(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
bool sameNoCase(char a, char b) {
    return fold(a) == fold(b);
}

// First case-insensitive occurrence of s at or after start.
std::size_t findNoCase(const std::string& self, const std::string& s, std::size_t start) {
    // A start equal to the size is allowed and searches an empty tail, which finds nothing. A
    // larger start returns before the iterator would leave the text.
    if (start > self.size())
        return kNotFound;
    auto it = std::search(self.begin() + long(start), self.end(), s.begin(), s.end(), sameNoCase);
    // An empty search string is never found, as the platform's search answers.
    if (s.empty() || it == self.end())
        return kNotFound;
    return std::size_t(it - self.begin());
}

int order(int v) {
    // Reduces compare's result of any size to -1, 0 or 1; e.g. a result of -7 gives -1.
    return (v > 0) - (v < 0);
}

} // namespace

bool isEmpty(const std::string& self) {
    return self.empty();
}
int _compareToString(const std::string& self, const std::string& other) {
    return order(self.compare(other));
}

int _compareNoCaseToString(const std::string& self, const std::string& other) {
    const bool less = std::lexicographical_compare(self.begin(), self.end(), other.begin(), other.end(),
                                                   [](char a, char b) { return fold(a) < fold(b); });
    const bool greater = std::lexicographical_compare(other.begin(), other.end(), self.begin(), self.end(),
                                                      [](char a, char b) { return fold(a) < fold(b); });
    // Each direction is tested separately; e.g. "ab" against "ABC" gives -1 because the shorter
    // prefix is less, and "ABC" against "abc" gives 0.
    return less ? -1 : greater ? 1 : 0;
}

std::size_t _findCharacterCaseInsensitive(const std::string& self, char c) {
    // {c} makes a one-character string so that the character search can reuse findNoCase.
    return findNoCase(self, {c}, 0);
}
std::size_t _findCharacterCaseSensitive(const std::string& self, char c) {
    return self.find(c);
}

std::size_t _findString(const std::string& self, const std::string& s) {
    // An empty s gives kNotFound, as findNoCase does; std::string::find alone would give 0.
    return s.empty() ? kNotFound : self.find(s);
}

std::size_t _findCharacter(const std::string& self, char c, std::size_t start) {
    // Case-insensitive, starting at start.
    return findNoCase(self, {c}, start);
}

std::size_t _findStringStartPosition(const std::string& self, const std::string& s, std::size_t start) {
    return findNoCase(self, s, start);
}

std::size_t _findLastString(const std::string& self, const std::string& s, std::size_t start) {
    return s.empty() ? kNotFound : findNoCase(self, s, start);
}

std::size_t _findOneOfCharacterInCharset(const std::string& self, const std::string& set) {
    // Returns the position in self of the first character that occurs in set, ignoring case; e.g.
    // "hello" with set "LX" gives 2.
    for (std::size_t i = 0; i < self.size(); ++i)
        if (findNoCase(set, {self[i]}, 0) != kNotFound)
            return i;
    return kNotFound;
}

std::size_t _reverseFindCharacter(const std::string& self, char c) {
    return self.rfind(c);
}

std::string _leftStringWithLength(const std::string& self, std::size_t n) {
    return self.substr(0, n);
}
std::string _rightStringWithLength(const std::string& self, std::size_t n) {
    // n is clamped to the size; e.g. "abc" with n 5 gives "abc".
    return self.substr(self.size() - std::min(n, self.size()));
}
std::string _midStringWithStartPosition(const std::string& self, std::size_t start) {
    return self.substr(start);
}
std::string _midStringWithStartPositionLength(const std::string& self, std::size_t start,
                                              std::size_t length) {
    return self.substr(start, length);
}

std::size_t _findOneOfCharacterInCharsetStartReversed(const std::string& self, const std::string& set,
                                                      std::size_t start, bool reversed) {
    if (set.empty())
        return kNotFound;
    // size_t(-1) is the same value as std::string::npos, so this case returns kNotFound too.
    if (start >= self.size())
        return std::size_t(-1);
    if (!reversed) {
        for (std::size_t i = start; i < self.size(); ++i)
            if (std::size_t found = _findCharacter(set, self[i], 0); found != kNotFound)
                return found;
    } else {
        // "i-- > start" visits size - 1 down to start inclusive and never wraps below zero; e.g.
        // size 3 and start 1 visit 2, then 1.
        for (std::size_t i = self.size(); i-- > start;)
            if (std::size_t found = _findCharacter(set, self[i], 0); found != kNotFound)
                return found;
    }
    return kNotFound;
}

void empty(std::string& self) {
    self.clear();
}
void _insertCharacter(std::string& self, char c, std::size_t index) {
    self.insert(index, 1, c);
}
void _appendCharacter(std::string& self, char c) {
    self.push_back(c);
}
void _removeAllCharacters(std::string& self, char c) {
    // Removes every exact-case c in one pass.
    std::erase(self, c);
}
void _removeCharacterAtIndex(std::string& self, std::size_t index) {
    self.erase(index, 1);
}

void _removeLastCharacter(std::string& self) {
    // Empty text is left as it is.
    if (!self.empty())
        self.pop_back();
}

void _replaceCharacter(std::string& self, char c, char with) {
    // Matches c in either case and writes with exactly as given; e.g. "aXbx" with 'x' and '-'
    // gives "a-b-".
    for (char& x : self)
        if (sameNoCase(x, c))
            x = with;
}

void _replaceString(std::string& self, const std::string& s, const std::string& with) {
    // An empty s leaves the text unchanged.
    if (s.empty())
        return;
    std::string result;
    std::size_t from = 0;
    // Searches the unchanged self from just past each match, so text brought in by with is never
    // searched again and matches never overlap; e.g. "aXbxc" with "x" replaced by "-" gives
    // "a-b-c".
    for (std::size_t at = findNoCase(self, s, 0); at != kNotFound; at = findNoCase(self, s, from)) {
        result.append(self, from, at - from).append(with);
        from = at + s.size();
    }
    // Copies the tail after the last match, or the whole text when nothing matched.
    result.append(self, from);
    self = std::move(result);
}

void _setCharacter(std::string& self, char c, std::size_t index) {
    self[index] = c;
}

void _trimLeftCharacter(std::string& self, char c) {
    // Ignores case; e.g. "Aab" with 'a' gives "b".
    while (!self.empty() && sameNoCase(self[0], c))
        self.erase(0, 1);
}

void _trimLeftString(std::string& self, const std::string& s) {
    // Removes repeated case-insensitive prefixes; e.g. "AbabX" with "ab" gives "X".
    while (!s.empty() && findNoCase(self, s, 0) == 0)
        self.erase(0, s.size());
}

void _trimLeftCharacterBeforePosition(std::string& self, char c, std::size_t n) {
    std::size_t count = 0;
    // Exact matches only, at most n of them; e.g. "xxxa" with 'x' and n 2 gives "xa".
    while (count < n && count < self.size() && self[count] == c)
        ++count;
    self.erase(0, count);
}

void _trimLeftCharacterUntilMatchCharacter(std::string& self, char a, char b) {
    // Removes leading a while b is not at the front; e.g. "xxy" with 'x' and 'y' gives "y". When a
    // equals b, nothing is removed.
    while (!self.empty() && self[0] == a && _findCharacterCaseSensitive(self, b) != 0)
        self.erase(0, 1);
}

void _trimRightCharacter(std::string& self, char c) {
    // Exact match, unlike _trimLeftCharacter.
    while (!self.empty() && self.back() == c)
        self.pop_back();
}

void _trimRightString(std::string& self, const std::string& s) {
    // An rfind result equal to size minus s.size() means the text ends with s, compared exactly;
    // e.g. "abcbc" trimmed of "bc" gives "a".
    while (!s.empty() && self.size() >= s.size() && self.rfind(s) == self.size() - s.size())
        self.erase(self.size() - s.size());
}

} // namespace SearchAndReplaceExtensions
