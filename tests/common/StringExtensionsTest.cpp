/*
 * Checks the trailing-number name comparison and its sort, the plain predicates, the wrapped line
 * count and text measures against a system font, and the find, slice and in-place edit helpers of
 * SearchAndReplaceExtensions. Most tests are tables of cases run in a loop. Each failure message
 * names the inputs, so the failing row can be found. Search results are exact zero-based positions
 * or kNotFound, and comparisons are exactly -1, 0 or 1.
 */
#include "common/SearchAndReplaceExtensions.h"
#include "common/compare_additional.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace SearchAndReplaceExtensions;

TEST(CompareByName, NumbersAtTheEndsCompareAsNumbersWhenTheStemsAgree) {
    // Each row holds two names and the exact three-way result. "a1" against "a01" expects 0, so
    // leading zeros in a trailing number are ignored. "12" against "3" expects 1, so strings made
    // only of digits compare by value.
    struct Case {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"Sound 2", "Sound 10", -1},
        {"Sound 10", "Sound 2", 1},
        {"Wood 5.mp3", "Wood 6.mp3", -1},
        {"12", "3", 1},
        {"3", "12", -1},
        {"Beep", "Beep", 0},
        {"Alarm", "Beep", -1},
        {"a1", "a01", 0},
    };
    // The streamed names label the failing row, which EXPECT_EQ alone would show only as two
    // integers.
    for (const Case& c : cases)
        EXPECT_EQ(compare_additional::compareByName(c.a, c.b), c.result) << c.a << " / " << c.b;
}

// compareByName has cycles ("2" < "10" < "1a" < "2"), which would make a sort misbehave; sortByName is
// a strict weak ordering that keeps the numeric pairs.
TEST(CompareByName, SortingIsAStrictWeakOrderThatKeepsNumericPairs) {
    // Together these three results form a cycle, so compareByName on its own cannot serve as a
    // sort predicate.
    EXPECT_EQ(compare_additional::compareByName("2", "10"), -1);
    EXPECT_EQ(compare_additional::compareByName("10", "1a"), -1);
    EXPECT_EQ(compare_additional::compareByName("1a", "2"), -1);

    // The list mixes the cycle members, the numeric pairs and the names "a01" and "a1", which
    // compare equal by number.
    std::vector<std::string> names = {"Sound 10", "1a", "Wood 6.mp3", "Sound 2", "10", "2", "Sound 1",
                                      "a01",      "a1", "Wood 5.mp3", "Beep",    "12", "3"};
    const auto less = compare_additional::lessByName;
    // Irreflexivity is checked for every name and transitivity for every ordered triple (13 cubed,
    // 2197 of them). ASSERT stops at the first broken triple instead of reporting thousands.
    for (const auto& a : names) {
        EXPECT_FALSE(less(a, a));
        for (const auto& b : names)
            for (const auto& c : names)
                if (less(a, b) && less(b, c)) {
                    ASSERT_TRUE(less(a, c)) << a << " < " << b << " < " << c;
                }
    }
    // After the in-place sort, the pairs that compareByName orders numerically must keep that
    // order.
    compare_additional::sortByName(names);
    // Positions come from std::find. Every name passed is in the list, so neither iterator is
    // end().
    auto before = [&](const char* a, const char* b) {
        return std::find(names.begin(), names.end(), a) < std::find(names.begin(), names.end(), b);
    };
    EXPECT_TRUE(before("Sound 1", "Sound 2"));
    EXPECT_TRUE(before("Sound 2", "Sound 10"));
    EXPECT_TRUE(before("Wood 5.mp3", "Wood 6.mp3"));
    EXPECT_TRUE(before("3", "12"));
    EXPECT_TRUE(before("2", "10"));
}

TEST(CompareAdditional, PlainPredicates) {
    EXPECT_TRUE(compare_additional::lessThan("abc", "abd"));
    EXPECT_TRUE(compare_additional::lessThanOrEqual("abc", "abc"));
    EXPECT_TRUE(compare_additional::greaterThan("b", "a"));
    // Bytewise: 'B' sorts before 'a' in ASCII, so "B" is not greater than or equal to "a".
    EXPECT_FALSE(compare_additional::greaterThanOrEqual("B", "a")); // plain, case-sensitive
}

TEST(CompareAdditional, LineCountFollowsTheWrappedHeight) {
    const graphics::Font font = graphics::Font::systemFont(14);
    // Empty text takes no lines, and a short word fits on one line at width 100.
    EXPECT_EQ(compare_additional::lineCountForString("", 100, font), 0);
    EXPECT_EQ(compare_additional::lineCountForString("SOS", 100, font), 1);
    const std::string text = "Transmit this message in Morse code with the torch";
    const int narrow = compare_additional::lineCountForString(text, 80, font);
    EXPECT_GT(narrow, 2);
    // Doubling the width from 80 to 160 must take fewer lines than the narrow wrap.
    EXPECT_LT(compare_additional::lineCountForString(text, 160, font), narrow);
    // The single-line measure within a width stays one line high.
    const auto one = compare_additional::_sizeWithFontForWidthLineBreakMode(
        text, font, 80, graphics::LineBreakMode::WordWrap);
    // The tolerance absorbs floating rounding in the font's line height.
    EXPECT_NEAR(one.height, font.lineHeight(), 0.01);
    EXPECT_LE(one.width, 80);
    EXPECT_EQ(compare_additional::_sizeWithFont("", font), (graphics::Size{0, 0}));
}

TEST(SearchAndReplace, FindsPlainlyOrIgnoringCase) {
    const std::string text = "Hello World";
    // The case-sensitive search misses 'w' because the text holds 'W'. The case-insensitive one
    // finds it at index 6.
    EXPECT_EQ(_findCharacterCaseSensitive(text, 'w'), kNotFound);
    EXPECT_EQ(_findCharacterCaseInsensitive(text, 'w'), 6u);
    EXPECT_EQ(_findString(text, "World"), 6u);
    EXPECT_EQ(_findString(text, "world"), kNotFound);
    // Starting at 5 skips the 'o' at 4, and uppercase "O" still matches the 'o' at 7, so this
    // search ignores case; the same holds for 'L' matching the 'l' at 9.
    EXPECT_EQ(_findStringStartPosition(text, "O", 5), 7u);
    EXPECT_EQ(_findCharacter(text, 'L', 4), 9u);
    // An empty needle counts as not found.
    EXPECT_EQ(_findLastString(text, "", 0), kNotFound);
    EXPECT_EQ(_findOneOfCharacterInCharset(text, "xwz"), 6u);
    // The reverse search finds the last 'o' at 7, not the one at 4.
    EXPECT_EQ(_reverseFindCharacter(text, 'o'), 7u);
    EXPECT_EQ(_compareNoCaseToString("abc", "ABD"), -1);
    EXPECT_EQ(_compareNoCaseToString("ABC", "abc"), 0);
    // Case-sensitive: 'A' is below 'a', so "ABC" compares as less than "abc".
    EXPECT_EQ(_compareToString("ABC", "abc"), -1);
    EXPECT_EQ(_leftStringWithLength(text, 5), "Hello");
    EXPECT_EQ(_rightStringWithLength(text, 5), "World");
    EXPECT_EQ(_midStringWithStartPosition(text, 6), "World");
    EXPECT_EQ(_midStringWithStartPositionLength(text, 1, 3), "ell");
    // The position in the set of the first receiver character found there.
    EXPECT_EQ(_findOneOfCharacterInCharsetStartReversed("abc", "xcb", 0, false), 2u);
    // Reversed, the receiver is scanned from its end: 'c' is found first, at set position 1.
    // Forward, 'b' comes first, at set position 2.
    EXPECT_EQ(_findOneOfCharacterInCharsetStartReversed("abc", "xcb", 0, true), 1u);
    EXPECT_EQ(_findOneOfCharacterInCharsetStartReversed("abc", "", 0, false), kNotFound);
    EXPECT_EQ(_findOneOfCharacterInCharsetStartReversed("abc", "xyz", 0, false), kNotFound);
    // A start equal to the length of "abc" yields the all-ones size_t.
    EXPECT_EQ(_findOneOfCharacterInCharsetStartReversed("abc", "a", 3, false), std::size_t(-1));
}

TEST(SearchAndReplace, EditsInPlace) {
    // Each row is text, an in-place edit and the expected text. The rows show that the character
    // trims, trimLeftString, replaceString and replaceCharacter ignore case. Trims repeat until no
    // match is left. A position bound limits trimming to the characters before it. A replacement
    // is not searched again, so "a" becomes "aa" only once per match. Removing the last character
    // of an empty string leaves it empty.
    struct Case {
        const char* before;
        std::function<void(std::string&)> edit;
        const char* after;
    } cases[] = {
        {"xXxa", [](std::string& s) { _trimLeftCharacter(s, 'x'); }, "a"},
        {"xxxa", [](std::string& s) { _trimLeftCharacterBeforePosition(s, 'x', 2); }, "xa"},
        {"cabab", [](std::string& s) { _trimRightString(s, "ab"); }, "c"},
        {"", [](std::string& s) { _removeLastCharacter(s); }, ""},
        {"abc", [](std::string& s) { _removeLastCharacter(s); }, "ab"},
        {"AbAbc", [](std::string& s) { _trimLeftString(s, "ab"); }, "c"},
        {"aaab", [](std::string& s) { _trimLeftCharacterUntilMatchCharacter(s, 'a', 'b'); }, "b"},
        {"abca", [](std::string& s) { _trimRightCharacter(s, 'a'); }, "abc"},
        {"banana", [](std::string& s) { _removeAllCharacters(s, 'a'); }, "bnn"},
        {"Dot dot DOT", [](std::string& s) { _replaceString(s, "dot", "-"); }, "- - -"},
        {"a a", [](std::string& s) { _replaceString(s, "a", "aa"); }, "aa aa"},
        {"Aba", [](std::string& s) { _replaceCharacter(s, 'a', '.'); }, ".b."},
        {"ac", [](std::string& s) { _insertCharacter(s, 'b', 1); }, "abc"},
        {"ab", [](std::string& s) { _appendCharacter(s, 'c'); }, "abc"},
        {"abc", [](std::string& s) { _removeCharacterAtIndex(s, 1); }, "ac"},
        {"abc", [](std::string& s) { _setCharacter(s, 'x', 2); }, "abx"},
        {"abc", [](std::string& s) { empty(s); }, ""},
    };
    for (const Case& c : cases) {
        // Each row edits a fresh copy, so one row's result cannot leak into the next.
        std::string text = c.before;
        c.edit(text);
        EXPECT_EQ(text, c.after) << c.before;
    }
    EXPECT_TRUE(isEmpty(""));
}
