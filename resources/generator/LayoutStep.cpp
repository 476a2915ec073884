// Turns the layout sources, layout/dimens.tsv of the shared resources and of each tool's, into the four
// per-class property lists. A tool's keys stand in the same tables as the shared ones, so a key may be
// given once across all of the sources.
//
// Each line of a source is a key and its value for each class, in the column order below; '#' starts
// a comment. A value with a decimal point is stored as a real, any other as an integer.
#include "BundleStep.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

#include <charconv>
#include <iostream>
#include <map>
#include <sstream>

namespace {

constexpr const char* kTables[] = {"dimens-iPhone", "dimens-iPhone6", "dimens-iPhone6Plus", "dimens-iPad"};
constexpr size_t kClasses = std::size(kTables);

bool isKey(const std::string& key) {
    if (key.empty())
        return false;
    for (char c : key)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

std::optional<foundation::Value> parseNumber(const std::string& text) {
    const char* end = text.data() + text.size();
    if (text.find('.') != std::string::npos) {
        double d = 0;
        auto [p, ec] = std::from_chars(text.data(), end, d);
        if (ec == std::errc() && p == end)
            return foundation::Value(d);
    } else {
        long long i = 0;
        auto [p, ec] = std::from_chars(text.data(), end, i);
        if (ec == std::errc() && p == end)
            return foundation::Value(i);
    }
    return std::nullopt;
}

using Tables = foundation::Dictionary[kClasses];

// Adds the keys of one source to the tables; where tells, for each key given so far, the source and
// line that gave it.
bool readSource(const std::string& source, Tables& tables, std::map<std::string, std::string>& where) {
    const auto text = foundation::readTextFile(source);
    if (!text) {
        std::cerr << "bundle: cannot read " << source << "\n";
        return false;
    }
    std::istringstream lines(*text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        std::string key;
        if (!(fields >> key))
            continue;
        auto fail = [&](const std::string& why) {
            std::cerr << source << ":" << number << ": " << why << "\n";
            return false;
        };
        if (!isKey(key))
            return fail("\"" + key + "\" is not an upper-case layout key");
        const std::string here = source + ":" + std::to_string(number);
        if (const auto [first, added] = where.emplace(key, here); !added)
            return fail("\"" + key + "\" is given twice: here and at " + first->second);
        for (size_t c = 0; c < kClasses; ++c) {
            std::string field;
            if (!(fields >> field))
                return fail("\"" + key + "\" needs a value for each of the " + std::to_string(kClasses) +
                            " classes");
            auto value = parseNumber(field);
            if (!value)
                return fail("\"" + field + "\" is not a number");
            tables[c].set(key, *value);
        }
        if (std::string extra; fields >> extra)
            return fail("\"" + key + "\" has more values than classes");
    }
    return true;
}

bool buildTables(const bundle::Paths& paths) {
    Tables tables;
    std::map<std::string, std::string> where;
    for (const std::string& root : paths.roots) {
        const std::string source = root + "/layout/dimens.tsv";
        // Only the shared table must exist: a tool may have no layout keys of its own.
        if (root != paths.resources && !foundation::fileExists(source))
            continue;
        if (!readSource(source, tables, where))
            return false;
    }
    for (size_t c = 0; c < kClasses; ++c) {
        const std::string file = paths.bundle + "/" + kTables[c] + ".plist";
        if (!foundation::writePropertyList(file, foundation::Value(tables[c]))) {
            std::cerr << "bundle: cannot write " << file << "\n";
            return false;
        }
    }
    return true;
}

bundle::StepRegistration sLayout("layout tables", 10, buildTables);

} // namespace
