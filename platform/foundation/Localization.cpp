#include "platform/foundation/Localization.h"

#include <cstdlib>
#include <mutex>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

namespace foundation {

namespace {
std::mutex gMutex;
Dictionary gTable;

std::string userLanguage() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v)
            continue;
        std::string s(v);
        // "de_DE.UTF-8" or "de:en" -> "de"
        auto cut = s.find_first_of("_.:@");
        s = s.substr(0, cut);
        if (s == "C" || s == "POSIX" || s.empty())
            return "en";
        return s;
    }
    return "en";
}
} // namespace

void setLocalizationTable(const std::string& plistPath) {
    auto d = readDictionaryFile(plistPath);
    std::lock_guard lock(gMutex);
    gTable = d ? *d : Dictionary{};
}

void loadLocalization() {
    std::string lang = userLanguage();
    if (!isPlainFileName(lang + ".plist"))
        lang = "en";
    std::string path = Paths::bundleResource("strings/" + lang + ".plist");
    if (!fileExists(path))
        path = Paths::bundleResource("strings/en.plist");
    setLocalizationTable(path);
}

std::string localizedString(const std::string& key) {
    std::lock_guard lock(gMutex);
    const Value& v = gTable[key];
    if (v.kind() == Value::Kind::String)
        return v.stringValue();
    return key;
}

} // namespace foundation
