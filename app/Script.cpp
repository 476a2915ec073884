/*
 * Parses the text of an input script into ScriptCommand values, one for each line that holds a
 * command, and stops at the first bad line, giving its 1-based number. parseScript bounds the size
 * of the whole text and of each line, cuts '#' comments except on type lines, and hands each
 * remaining line to parseLine. parseLine looks the command up in kSyntax, checks the count of its
 * words and their ranges, and fills only the fields that this command uses. loadScript reads a
 * file under the same size bound and parses it.
 */
#include "app/Script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

namespace {

// A script is a few hundred short lines; anything far larger is not one, and is refused before it is
// read whole or parsed. A line has room for a snapshot path of PATH_MAX.
constexpr std::size_t kMaxScriptBytes = 1u << 20;
constexpr std::size_t kMaxLineBytes = 4096 + 64;
// Long enough for any run, short enough that a typo of many digits is caught.
constexpr double kMaxSeconds = 24 * 3600;
// Upper bound for X and Y in points; checkPoint also refuses negatives.
constexpr double kMaxCoordinate = 100000;

// Same rules as number in Options.cpp without a range: the whole word must be read and finite, so
// "1e2" passes while "nan", "5s" and "" fail. The empty test is needed because strtod on "" stops
// at the terminator.
std::optional<double> parseNumber(const std::string& word) {
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != 0 || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// The >> operator splits on any whitespace, so runs of blanks, tabs and the '\r' of a CRLF file
// never produce empty words.
std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Returns "" for a line of blanks only, which is how the callers spot lines with no command.
std::string trim(const std::string& s) {
    // The same blanks as the word splitter's.
    constexpr const char* kBlanks = " \t\r\n\v\f";
    auto b = s.find_first_not_of(kBlanks);
    if (b == std::string::npos)
        return "";
    auto e = s.find_last_not_of(kBlanks);
    return s.substr(b, e - b + 1);
}

struct Syntax {
    const char* name;
    ScriptCommand::Kind kind;
    const char* usage;
};

// Looked up by exact, case-sensitive name; the usage text is appended to every complaint about a
// command's values.
const Syntax kSyntax[] = {
    {"wait", ScriptCommand::Kind::Wait, "wait SECONDS"},
    {"tap", ScriptCommand::Kind::Tap, "tap X Y"},
    {"drag", ScriptCommand::Kind::Drag, "drag X1 Y1 X2 Y2 SECONDS"},
    {"pinch", ScriptCommand::Kind::Pinch, "pinch X Y FACTOR"},
    {"snapshot", ScriptCommand::Kind::Snapshot, "snapshot PATH"},
    {"type", ScriptCommand::Kind::Type, "type TEXT"},
    {"key", ScriptCommand::Kind::Key, "key NAME"},
    {"page", ScriptCommand::Kind::Page, "page CLASS"},
    {"background", ScriptCommand::Kind::Background, "background"},
    {"foreground", ScriptCommand::Kind::Foreground, "foreground"},
    {"terminate", ScriptCommand::Kind::Terminate, "terminate"},
};

struct KeyName {
    const char* name;
    ui::Key key;
    bool needsCtrl;
};

// needsCtrl marks the letters, which are known only with the Ctrl+ prefix; every other name is
// known only without it.
const KeyName kKeys[] = {
    {"Return", ui::Key::Return, false},
    {"BackSpace", ui::Key::BackSpace, false},
    {"Delete", ui::Key::Delete, false},
    {"Escape", ui::Key::Escape, false},
    {"Tab", ui::Key::Tab, false},
    {"Left", ui::Key::Left, false},
    {"Right", ui::Key::Right, false},
    {"Up", ui::Key::Up, false},
    {"Down", ui::Key::Down, false},
    {"Home", ui::Key::Home, false},
    {"End", ui::Key::End, false},
    {"A", ui::Key::A, true},
    {"C", ui::Key::C, true},
    {"V", ui::Key::V, true},
    {"X", ui::Key::X, true},
};

// Builds the list quoted in the unknown-key message, such as "Return, BackSpace, …, Ctrl+A,
// Ctrl+C, Ctrl+V, Ctrl+X".
std::string knownKeys() {
    std::string list;
    for (const auto& k : kKeys)
        list += std::string(list.empty() ? "" : ", ") + (k.needsCtrl ? "Ctrl+" : "") + k.name;
    return list;
}

// Parses one line that is not blank; returns an error text without the line number.
std::optional<std::string> parseLine(const std::string& line, ScriptCommand& out) {
    // words[0] exists because parseScript passes only lines that are not blank after trimming.
    auto words = splitWords(line);
    const Syntax* syntax = nullptr;
    for (const auto& s : kSyntax)
        if (words[0] == s.name)
            syntax = &s;
    if (!syntax)
        return "unknown command " + foundation::quotedForMessage(words[0]) +
               " (known: wait, tap, drag, snapshot, type, key, page, background, foreground, terminate)";
    out.kind = syntax->kind;
    auto usage = [&](const std::string& what) { return what + " (usage: " + syntax->usage + ")"; };

    if (out.kind == ScriptCommand::Kind::Snapshot) {
        // The path is everything after the word, trimmed, so "snapshot out/a b.png" keeps its
        // inner blank. Any '#' was already cut from this line as a comment.
        std::string path = trim(line.substr(line.find("snapshot") + 8));
        if (path.empty())
            return usage("snapshot needs a file path");
        out.path = path;
        return std::nullopt;
    }

    if (out.kind == ScriptCommand::Kind::Type) {
        // One blank separates the command from the text; the text keeps the rest as it stands.
        std::string text = line.substr(line.find("type") + 4);
        // Only the first blank goes, so "type  ab" types " ab" with one leading blank.
        if (!text.empty() && (text[0] == ' ' || text[0] == '\t'))
            text.erase(0, 1);
        // Removes the '\r' that a CRLF script leaves at the end of each line.
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
            text.pop_back();
        // A text of blanks only is refused, although blanks are otherwise typed as they stand.
        if (trim(text).empty())
            return usage("type needs the text to type");
        out.text = text;
        return std::nullopt;
    }
    if (out.kind == ScriptCommand::Kind::Page) {
        if (words.size() != 2)
            return usage("page takes 1 class name, not " + std::to_string(words.size() - 1));
        out.text = words[1];
        return std::nullopt;
    }
    if (out.kind == ScriptCommand::Kind::Key) {
        if (words.size() != 2)
            return usage("key takes 1 key name, not " + std::to_string(words.size() - 1));
        std::string name = words[1];
        // out.modifiers starts as KeyModifierNone and becomes Ctrl only with this prefix.
        if (name.rfind("Ctrl+", 0) == 0) {
            out.modifiers = ui::KeyModifierCtrl;
            name.erase(0, 5);
        }
        for (const auto& k : kKeys)
            if (name == k.name && (out.modifiers == ui::KeyModifierNone) == !k.needsCtrl) {
                out.key = k.key;
                return std::nullopt;
            }
        return "unknown key " + foundation::quotedForMessage(words[1]) + " (known: " + knownKeys() + ")";
    }

    // The remaining commands take numbers only. Background, foreground and terminate want none, so
    // "terminate now" fails with "terminate takes 0 values, not 1" plus its usage.
    std::size_t wanted = out.kind == ScriptCommand::Kind::Wait   ? 1
                         : out.kind == ScriptCommand::Kind::Tap  ? 2
                         : out.kind == ScriptCommand::Kind::Drag ? 5
                         : out.kind == ScriptCommand::Kind::Pinch ? 3
                                                                 : 0;
    std::size_t given = words.size() - 1;
    if (given != wanted)
        return usage(std::string(syntax->name) + " takes " + std::to_string(wanted) +
                     (wanted == 1 ? " value" : " values") + ", not " + std::to_string(given));
    // Every value is parsed before any range is checked, so a word that is not a number is
    // reported first.
    std::vector<double> values;
    for (std::size_t i = 1; i < words.size(); ++i) {
        auto v = parseNumber(words[i]);
        if (!v)
            return usage(foundation::quotedForMessage(words[i]) + " is not a number");
        values.push_back(*v);
    }
    // The seconds are the last word for both wait and drag, which is why the message quotes
    // words.back().
    auto checkSeconds = [&](double s) -> std::optional<std::string> {
        if (s < 0 || s > kMaxSeconds)
            return usage("seconds must be from 0 to " + std::to_string(int(kMaxSeconds)) + ", not " +
                         foundation::quotedForMessage(words.back()));
        return std::nullopt;
    };
    auto checkPoint = [&](double x, double y) -> std::optional<std::string> {
        if (x < 0 || y < 0 || x > kMaxCoordinate || y > kMaxCoordinate)
            return usage("coordinates must not be negative or huge");
        return std::nullopt;
    };
    switch (out.kind) {
    case ScriptCommand::Kind::Wait:
        out.seconds = values[0];
        return checkSeconds(out.seconds);
    case ScriptCommand::Kind::Tap:
        // A tap presses and lifts at one point, so from and to are equal.
        out.from = out.to = {values[0], values[1]};
        return checkPoint(values[0], values[1]);
    case ScriptCommand::Kind::Drag:
        out.from = {values[0], values[1]};
        out.to = {values[2], values[3]};
        out.seconds = values[4];
        if (auto e = checkPoint(values[0], values[1]))
            return e;
        if (auto e = checkPoint(values[2], values[3]))
            return e;
        return checkSeconds(out.seconds);
    case ScriptCommand::Kind::Pinch:
        out.from = out.to = {values[0], values[1]};
        out.factor = values[2];
        // The negated form also refuses NaN; below 1 zooms out, down to 0.01.
        if (!(out.factor >= 0.01 && out.factor <= 100))
            return usage("the factor must be from 0.01 to 100, not " + foundation::quotedForMessage(words[3]));
        return checkPoint(values[0], values[1]);
    // Background, foreground and terminate carry no values to check.
    default:
        return std::nullopt;
    }
}

} // namespace

ScriptParseResult parseScript(const std::string& text) {
    ScriptParseResult result;
    // The size is checked before anything is split or copied.
    if (text.size() > kMaxScriptBytes) {
        result.error = "the script is larger than " + foundation::describeSize(kMaxScriptBytes);
        return result;
    }
    // Every line counts, blank and comment lines too, so numbers in messages match an editor. Text
    // that ends with '\n' adds no empty last line, since the loop stops at text.size().
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        ++number;
        // Measured without the newline; a trailing '\r' counts toward the limit.
        if (end - start > kMaxLineBytes) {
            result.error = "line " + std::to_string(number) + ": longer than " +
                           std::to_string(kMaxLineBytes) + " bytes";
            return result;
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // The text that type types may hold "#" like any other character.
        const auto words = splitWords(line);
        const bool typesText = !words.empty() && words[0] == "type";
        // Everything from the first '#' to the end goes, so "tap 10 20 # note" keeps "tap 10 20 ".
        // A type line is left whole.
        if (auto hash = line.find('#'); hash != std::string::npos && !typesText)
            line.erase(hash);
        if (trim(line).empty())
            continue;
        ScriptCommand command;
        command.line = number;
        if (auto error = parseLine(line, command)) {
            result.error = "line " + std::to_string(number) + ": " + *error;
            return result;
        }
        result.commands.push_back(std::move(command));
    }
    return result;
}

ScriptParseResult loadScript(const std::string& path) {
    foundation::ReadFailure failure;
    // The reader gets the same byte limit; its failure.reason finishes the sentence "the script
    // file …".
    auto text = foundation::readTextFile(path, kMaxScriptBytes, &failure);
    if (!text) {
        ScriptParseResult result;
        result.error = "the script file " + failure.reason;
        return result;
    }
    return parseScript(*text);
}
