#pragma once
// Find, compare and cut operations on texts, and in-place editing of mutable texts. Positions and
// lengths count bytes of UTF-8, which for the application's texts (names, Morse text) are characters;
// case-insensitive means ASCII letters match either case. A search that finds nothing gives kNotFound.
// Positions and lengths outside the text are the caller's duty to avoid.

#include <cstddef>
#include <string>

namespace SearchAndReplaceExtensions {

inline constexpr std::size_t kNotFound = std::string::npos;

// Immutable texts.
bool isEmpty(const std::string& self);
int _compareToString(const std::string& self, const std::string& other);
int _compareNoCaseToString(const std::string& self, const std::string& other);
std::size_t _findCharacterCaseInsensitive(const std::string& self, char c);
std::size_t _findCharacterCaseSensitive(const std::string& self, char c);
std::size_t _findString(const std::string& self, const std::string& s);
std::size_t _findCharacter(const std::string& self, char c, std::size_t start);
std::size_t _findStringStartPosition(const std::string& self, const std::string& s, std::size_t start);
std::size_t _findLastString(const std::string& self, const std::string& s, std::size_t start);
std::size_t _findOneOfCharacterInCharset(const std::string& self, const std::string& set);
std::size_t _reverseFindCharacter(const std::string& self, char c);
std::string _leftStringWithLength(const std::string& self, std::size_t n);
std::string _rightStringWithLength(const std::string& self, std::size_t n);
std::string _midStringWithStartPosition(const std::string& self, std::size_t start);
std::string _midStringWithStartPositionLength(const std::string& self, std::size_t start, std::size_t length);
// Walks the text from start (or, reversed, from its end back to start) and gives the position in the
// set of the first character found there; kNotFound for an empty set or no match, -1 (as a position)
// when the walk covers no character.
std::size_t _findOneOfCharacterInCharsetStartReversed(const std::string& self, const std::string& set,
                                                      std::size_t start, bool reversed);

// Mutable texts.
void empty(std::string& self);
void _insertCharacter(std::string& self, char c, std::size_t index);
void _appendCharacter(std::string& self, char c);
void _removeAllCharacters(std::string& self, char c);
void _removeCharacterAtIndex(std::string& self, std::size_t index);
void _removeLastCharacter(std::string& self);
void _replaceCharacter(std::string& self, char c, char with);
void _replaceString(std::string& self, const std::string& s, const std::string& with);
void _setCharacter(std::string& self, char c, std::size_t index);
void _trimLeftCharacter(std::string& self, char c);
void _trimLeftString(std::string& self, const std::string& s);
void _trimLeftCharacterBeforePosition(std::string& self, char c, std::size_t n);
void _trimLeftCharacterUntilMatchCharacter(std::string& self, char a, char b);
void _trimRightCharacter(std::string& self, char c);
void _trimRightString(std::string& self, const std::string& s);

} // namespace SearchAndReplaceExtensions
