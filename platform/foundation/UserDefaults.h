#pragma once
// A small persistent store for values that live outside the settings file, kept in
// Library/Preferences/defaults.plist.

#include <string>

#include "platform/foundation/Value.h"

namespace foundation {

class UserDefaults {
public:
    static UserDefaults& standard();
    // Tests point the store at a fresh file.
    explicit UserDefaults(std::string path);

    const Value& objectForKey(const std::string& key);
    bool boolForKey(const std::string& key) { return objectForKey(key).boolValue(); }
    int intForKey(const std::string& key) { return objectForKey(key).intValue(); }
    std::string stringForKey(const std::string& key) { return objectForKey(key).stringValue(); }
    // Sets the value and writes the file.
    void setObject(const std::string& key, Value value);
    void removeObject(const std::string& key);
    const std::string& path() const { return mPath; }

private:
    void loadIfNeeded();
    bool save();
    std::string mPath;
    bool mLoaded = false;
    Dictionary mValues;
};

} // namespace foundation
