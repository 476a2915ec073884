#pragma once
// The tools the shell can create: the registered descriptions, one per tool index.

#include <map>
#include <vector>

#include "sources/Common/ToolDescription.h"

// The description of a tool index (a tool's own before a stand-in); nothing for other indices.
const ToolDescription* toolDescription(int index);
// Every tool, in the order the shell releases them.
const std::vector<const ToolDescription*>& toolsInReleaseOrder();

// One description per index out of those given: a tool's own wins over a stand-in, otherwise the
// first registered.
std::map<int, const ToolDescription*> resolveToolDescriptions(const std::vector<ToolDescription>& registered);
// The given tools ordered by their place in the release order (ties keep their index order).
std::vector<const ToolDescription*> releaseOrderOf(const std::map<int, const ToolDescription*>& tools);
