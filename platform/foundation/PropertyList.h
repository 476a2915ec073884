#pragma once
// Property lists: read in XML or binary form, written as XML.

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace foundation {

// Parses a property list; anything that is not one (empty, truncated, garbage) gives nothing.
std::optional<Value> parsePropertyList(const Data& bytes);
std::optional<Value> readPropertyList(const std::string& path);
// A property list whose root is a dictionary, or nothing.
std::optional<Dictionary> readDictionaryFile(const std::string& path);

std::string propertyListXml(const Value& value);
Data propertyListBinary(const Value& value);
// Writes atomically: the old file stays whole when the write fails.
bool writePropertyList(const std::string& path, const Value& value);

} // namespace foundation
