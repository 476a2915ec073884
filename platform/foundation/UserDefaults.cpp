/*
 * Keeps a dictionary of values mirrored in a property-list file. The standard store is a shared
 * instance made on first use with an empty path; its file under the library folder is found on
 * first access. Every access loads the file once, and each set or remove rewrites the whole file.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SharedInstance.h"

namespace foundation {

namespace {
// Made on first use, so that it reads the file of the home folder in force then.
SharedInstance<UserDefaults> gStandard{[] { return std::make_shared<UserDefaults>(""); }};
} // namespace

UserDefaults& UserDefaults::standard() {
    return *gStandard.get();
}

UserDefaults::UserDefaults(std::string path) : mPath(std::move(path)) {}

void UserDefaults::loadIfNeeded() {
    if (mPath.empty()) {
        std::string folder = joinPath(Paths::library(), "Preferences");
        createFolder(folder);
        mPath = joinPath(folder, "defaults.plist");
    }
    if (mLoaded)
        return;
    mLoaded = true;
    // A missing, unreadable or malformed file, or one whose root is not a dictionary, leaves the
    // store empty, and the next save replaces that file.
    if (auto d = readDictionaryFile(mPath))
        mValues = std::move(*d);
}

const Value& UserDefaults::objectForKey(const std::string& key) {
    loadIfNeeded();
    return mValues[key];
}

void UserDefaults::setObject(const std::string& key, Value value) {
    loadIfNeeded();
    mValues.set(key, std::move(value));
    save();
}

void UserDefaults::removeObject(const std::string& key) {
    loadIfNeeded();
    mValues.remove(key);
    save();
}

bool UserDefaults::save() {
    bool ok = writePropertyList(mPath, Value(mValues));
    if (!ok)
        logError("could not write " + mPath);
    return ok;
}

} // namespace foundation
