// Writes the bundle's string tables, strings/<lang>.plist, each merged from the tables of that name in
// the shared resources and in the tools' (strings/<lang>.plist of each resource folder). The
// application looks a text up in one table per language, so a key may be given once across them.
#include "BundleStep.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

#include <iostream>
#include <map>

namespace {

constexpr const char* kFolder = "strings";

struct Merged {
    foundation::Dictionary table;
    std::map<std::string, std::string> where; // key -> the source that gave it
};

bool addSource(const std::string& source, Merged& into) {
    foundation::ReadFailure failure;
    const auto table = foundation::readDictionaryFile(source, &failure);
    if (!table) {
        std::cerr << "bundle: " << source << " "
                  << (failure.reason.empty() ? "is not a table of texts" : failure.reason) << "\n";
        return false;
    }
    for (const auto& [key, value] : *table) {
        if (const auto [first, added] = into.where.emplace(key, source); !added) {
            std::cerr << source << ": the text \"" << key << "\" is given twice: here and in "
                      << first->second << "\n";
            return false;
        }
        into.table.set(key, value);
    }
    return true;
}

bool writeTables(const bundle::Paths& paths) {
    std::map<std::string, Merged> tables; // by file name: "en.plist"
    for (const std::string& root : paths.roots) {
        const std::string folder = root + "/" + kFolder;
        for (const std::string& name : foundation::listFolder(folder))
            if (name.ends_with(".plist") && !addSource(folder + "/" + name, tables[name]))
                return false;
    }
    const std::string out = paths.bundle + "/" + kFolder;
    if (!foundation::createFolder(out)) {
        std::cerr << "bundle: cannot make " << out << "\n";
        return false;
    }
    // A table whose sources are gone must not linger in the bundle.
    for (const std::string& name : foundation::listFolder(out))
        if (name.ends_with(".plist") && !tables.count(name))
            foundation::removeFile(out + "/" + name);
    for (const auto& [name, merged] : tables) {
        const std::string file = out + "/" + name;
        if (!foundation::writePropertyList(file, foundation::Value(merged.table))) {
            std::cerr << "bundle: cannot write " << file << "\n";
            return false;
        }
    }
    return true;
}

bundle::StepRegistration sStrings("string tables", 15, writeTables);

} // namespace
