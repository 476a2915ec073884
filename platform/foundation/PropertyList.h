#pragma once
// Property lists: read in XML or binary form, written as XML.

#include <optional>
#include <string>

#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"

namespace foundation {

// Every property list from outside (settings, watch frames, saved sessions, setlists) is measured
// before the library parses it: the library's readers recurse once per level of nesting and
// allocate per object, so a small file nested a hundred thousand deep would exhaust the stack.
// No file of this application nests more than a few levels.
constexpr std::size_t kMaxPropertyListBytes = 4u << 20;
constexpr int kMaxPropertyListDepth = 64;

struct PropertyListLimits {
    std::size_t maxBytes = kMaxPropertyListBytes;
    int maxDepth = kMaxPropertyListDepth;
};

// Checks size, structure and nesting without building anything; false with the reason in error.
bool checkPropertyListShape(const Data& bytes, const PropertyListLimits& limits, std::string& error);
// Parses a property list; anything that is not one (empty, truncated, garbage, too large, nested
// too deep, referring to itself) gives nothing, with the reason in error when one is given.
std::optional<Value> parsePropertyList(const Data& bytes, std::string* error = nullptr,
                                       const PropertyListLimits& limits = {});
// Reads and parses a file; failure says whether the file was missing, unreadable or malformed.
std::optional<Value> readPropertyList(const std::string& path, ReadFailure* failure = nullptr,
                                      const PropertyListLimits& limits = {});
// A property list whose root is a dictionary, or nothing.
std::optional<Dictionary> readDictionaryFile(const std::string& path, ReadFailure* failure = nullptr);

std::string propertyListXml(const Value& value);
Data propertyListBinary(const Value& value);
// Writes atomically: the old file stays whole when the write fails.
bool writePropertyList(const std::string& path, const Value& value);

} // namespace foundation
