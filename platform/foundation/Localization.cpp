/*
 * Reads the user's languages from the environment, turns each into a tag such as "de-DE", and
 * loads the bundle's string table for the first language that has a file. localizedString answers
 * lookups from that table. The table is one process-wide dictionary guarded by a mutex and
 * replaced whole. Until loadLocalization or setLocalizationTable has run, every lookup returns its
 * key.
 */
#include "platform/foundation/Localization.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

namespace foundation {

namespace {
std::mutex gMutex;
Dictionary gTable;
} // namespace

LanguageEnvironment LanguageEnvironment::current() {
    return {std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
}

std::vector<std::string> preferredLanguages(const LanguageEnvironment& environment) {
    std::vector<std::string> raw;
    if (const char* list = environment.language; list && *list) {
        std::string s(list);
        // Using <= keeps a trailing empty field: "pt_BR:" yields "pt_BR" and then "", and the
        // empty entry is dropped below.
        for (std::size_t start = 0; start <= s.size();) {
            auto end = s.find(':', start);
            if (end == std::string::npos)
                end = s.size();
            raw.push_back(s.substr(start, end - start));
            start = end + 1;
        }
    }
    // Only the first set, non-empty one of the three is taken, so LC_ALL overrides LC_MESSAGES,
    // which overrides LANG.
    for (const char* v : {environment.lcAll, environment.lcMessages, environment.lang}) {
        if (v && *v) {
            raw.emplace_back(v);
            break;
        }
    }
    std::vector<std::string> tags;
    for (std::string code : raw) {
        // "de_DE.UTF-8@euro" -> "de-DE"
        code = code.substr(0, code.find_first_of(".@"));
        if (code.empty() || code == "C" || code == "POSIX")
            continue;
        std::replace(code.begin(), code.end(), '_', '-');
        tags.push_back(code);
    }
    return tags;
}

std::vector<std::string> preferredLanguages() {
    return preferredLanguages(LanguageEnvironment::current());
}

std::string primaryLanguage(const std::string& tag) {
    return tag.substr(0, tag.find('-'));
}

void setLocalizationTable(const std::string& plistPath) {
    auto d = readDictionaryFile(plistPath);
    std::lock_guard lock(gMutex);
    // A file that cannot be read or holds no dictionary leaves an empty table, so every lookup
    // then returns its key.
    gTable = d ? *d : Dictionary{};
}

void loadLocalization() {
    std::string path = Paths::bundleResource("strings/en.plist");
    for (const std::string& tag : preferredLanguages()) {
        const std::string name = primaryLanguage(tag) + ".plist";
        // The tag comes straight from the environment and is joined into a path, so a name that
        // isPlainFileName rejects is skipped.
        if (!isPlainFileName(name))
            continue;
        const std::string candidate = Paths::bundleResource("strings/" + name);
        if (fileExists(candidate)) {
            path = candidate;
            break;
        }
    }
    setLocalizationTable(path);
}

std::string localizedString(const std::string& key) {
    std::lock_guard lock(gMutex);
    const Value& v = gTable[key];
    if (v.kind() == Value::Kind::String)
        return v.stringValue();
    // A key that is missing or holds a non-string value yields the key itself.
    return key;
}

} // namespace foundation
