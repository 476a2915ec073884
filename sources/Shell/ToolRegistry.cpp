/*
 * Resolves the registered tool descriptions into one per index and orders them for release. Both
 * results are computed once, on first use, and kept in function statics. The map holds pointers
 * into the vector it was built from.
 */
#include "sources/Shell/ToolRegistry.h"

#include <algorithm>

namespace {

// Settled on first use, once static initialisation has registered every tool.
const std::map<int, const ToolDescription*>& byIndex() {
    // Built on the first lookup, so every tool registered during static initialisation is already
    // in the list.
    static const auto tools = resolveToolDescriptions(registeredToolDescriptions());
    return tools;
}

} // namespace

std::map<int, const ToolDescription*>
resolveToolDescriptions(const std::vector<ToolDescription>& registered) {
    std::map<int, const ToolDescription*> out;
    for (const ToolDescription& d : registered) {
        auto [it, added] = out.emplace(d.index, &d);
        if (!added && it->second->standIn && !d.standIn)
            it->second = &d;
    }
    return out;
}

std::vector<const ToolDescription*> releaseOrderOf(const std::map<int, const ToolDescription*>& tools) {
    std::vector<const ToolDescription*> out;
    for (const auto& [index, d] : tools)
        out.push_back(d);
    // stable_sort keeps ascending index order among equal releaseOrder values, because the map
    // yields its entries by index.
    std::stable_sort(out.begin(), out.end(), [](const ToolDescription* a, const ToolDescription* b) {
        return a->releaseOrder < b->releaseOrder;
    });
    return out;
}

const ToolDescription* toolDescription(int index) {
    auto it = byIndex().find(index);
    // Null for an index that no description was registered for.
    return it == byIndex().end() ? nullptr : it->second;
}

const std::vector<const ToolDescription*>& toolsInReleaseOrder() {
    // Computed once, from the same resolved map as the lookups.
    static const auto order = releaseOrderOf(byIndex());
    return order;
}
