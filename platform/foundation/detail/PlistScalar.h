#pragma once
// The one reading of the library's single-valued nodes (numbers, strings, data, dates) into values,
// for the property-list and keyed-archive readers alike.

#include <plist/plist.h>

#include <optional>

#include "platform/foundation/Value.h"

namespace foundation::detail {

// Nothing for a container, a reference or a node of no kind.
std::optional<Value> plistScalar(plist_t node);

} // namespace foundation::detail
