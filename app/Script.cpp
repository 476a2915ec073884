#include "app/Script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/foundation/Files.h"

namespace {

// Long enough for any run, short enough that a typo of many digits is caught.
constexpr double kMaxSeconds = 24 * 3600;
constexpr double kMaxCoordinate = 100000;

std::optional<double> parseNumber(const std::string& word) {
    char* end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != 0 || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

struct Syntax {
    const char* name;
    ScriptCommand::Kind kind;
    const char* usage;
};

const Syntax kSyntax[] = {
    {"wait", ScriptCommand::Kind::Wait, "wait SECONDS"},
    {"tap", ScriptCommand::Kind::Tap, "tap X Y"},
    {"drag", ScriptCommand::Kind::Drag, "drag X1 Y1 X2 Y2 SECONDS"},
    {"snapshot", ScriptCommand::Kind::Snapshot, "snapshot PATH"},
    {"background", ScriptCommand::Kind::Background, "background"},
    {"foreground", ScriptCommand::Kind::Foreground, "foreground"},
    {"terminate", ScriptCommand::Kind::Terminate, "terminate"},
};

// Parses one line that is not blank; returns an error text without the line number.
std::optional<std::string> parseLine(const std::string& line, ScriptCommand& out) {
    auto words = splitWords(line);
    const Syntax* syntax = nullptr;
    for (const auto& s : kSyntax)
        if (words[0] == s.name)
            syntax = &s;
    if (!syntax)
        return "unknown command '" + words[0] +
               "' (known: wait, tap, drag, snapshot, background, foreground, terminate)";
    out.kind = syntax->kind;
    auto usage = [&](const std::string& what) { return what + " (usage: " + syntax->usage + ")"; };

    if (out.kind == ScriptCommand::Kind::Snapshot) {
        std::string path = trim(line.substr(line.find("snapshot") + 8));
        if (path.empty())
            return usage("snapshot needs a file path");
        out.path = path;
        return std::nullopt;
    }

    std::size_t wanted = out.kind == ScriptCommand::Kind::Wait   ? 1
                         : out.kind == ScriptCommand::Kind::Tap  ? 2
                         : out.kind == ScriptCommand::Kind::Drag ? 5
                                                                 : 0;
    std::size_t given = words.size() - 1;
    if (given != wanted)
        return usage(std::string(syntax->name) + " takes " + std::to_string(wanted) +
                     (wanted == 1 ? " value" : " values") + ", not " + std::to_string(given));
    std::vector<double> values;
    for (std::size_t i = 1; i < words.size(); ++i) {
        auto v = parseNumber(words[i]);
        if (!v)
            return usage("'" + words[i] + "' is not a number");
        values.push_back(*v);
    }
    auto checkSeconds = [&](double s) -> std::optional<std::string> {
        if (s < 0 || s > kMaxSeconds)
            return usage("seconds must be from 0 to " + std::to_string(int(kMaxSeconds)) + ", not " +
                         words.back());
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
    default:
        return std::nullopt;
    }
}

} // namespace

ScriptParseResult parseScript(const std::string& text) {
    ScriptParseResult result;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos)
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
    auto text = foundation::readTextFile(path);
    if (!text) {
        ScriptParseResult result;
        result.error = "cannot read the script file";
        return result;
    }
    return parseScript(*text);
}
