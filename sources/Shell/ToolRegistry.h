#pragma once
// The tools the shell can create: the registered descriptions, one per tool index.

#include <vector>

#include "sources/Common/ToolDescription.h"

// The description of a tool index (a tool's own before a stand-in); nothing for other indices.
const ToolDescription* toolDescription(int index);
// Every tool, in the order the shell releases them.
const std::vector<const ToolDescription*>& toolsInReleaseOrder();
