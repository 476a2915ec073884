#pragma once
// Keyed archives: an object's named fields in a binary property list of the keyed-archiver layout
// ($archiver, $version, $top, and $objects that refer to one another by UID). The writer builds one
// root object; the reader resolves the references back into plain values and refuses anything it
// cannot trust (a UID out of range, a cycle, an unknown class, a value of the wrong shape).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"

namespace foundation {

// A decoded root object: its class name and its fields. Object fields come back as values: a date
// as a Date, an array as an Array, a number or a string as itself, nothing ($null) as an absent key.
// A nested object that is none of those is refused when reading.
struct KeyedArchive {
    std::string className;
    Dictionary fields;
};

class KeyedArchiver {
public:
    explicit KeyedArchiver(std::string rootClassName);

    // Objects: a none value is stored as the archive's null; Date, Array, numbers and strings as
    // the matching archived objects.
    void encodeObject(const std::string& key, const Value& value);
    void encodeInt32(const std::string& key, std::int32_t value);
    void encodeDouble(const std::string& key, double value);
    void encodeBool(const std::string& key, bool value);

    Data encodedData() const;
    // Atomic: the old file stays whole when the write fails.
    bool writeToFile(const std::string& path) const;

private:
    struct Field {
        std::string key;
        enum class Kind { Object, Int32, Double, Bool } kind;
        Value value;
    };
    std::string mClassName;
    std::vector<Field> mFields;
};

// Limits on what a reader accepts: objects in $objects and the depth of references from the root.
struct KeyedArchiveLimits {
    std::size_t maxObjects = 1u << 16;
    int maxDepth = 16;
};

// Nothing, with the reason in error, for anything that is not a sound keyed archive.
std::optional<KeyedArchive> unarchive(const Data& bytes, std::string* error = nullptr,
                                      const KeyedArchiveLimits& limits = {});
// Reads and decodes a file; failure says whether it was missing, unreadable or malformed.
std::optional<KeyedArchive> unarchiveFile(const std::string& path, ReadFailure* failure = nullptr,
                                          const KeyedArchiveLimits& limits = {});

} // namespace foundation
