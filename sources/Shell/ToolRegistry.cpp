#include "sources/Shell/ToolRegistry.h"

#include <algorithm>
#include <map>

namespace {

// One description per index, settled on first use (after static initialisation has registered all).
const std::map<int, const ToolDescription*>& byIndex() {
    static const std::map<int, const ToolDescription*> tools = [] {
        std::map<int, const ToolDescription*> out;
        for (const ToolDescription& d : registeredToolDescriptions()) {
            auto [it, added] = out.emplace(d.index, &d);
            if (!added && it->second->standIn && !d.standIn)
                it->second = &d;
        }
        return out;
    }();
    return tools;
}

} // namespace

const ToolDescription* toolDescription(int index) {
    auto it = byIndex().find(index);
    return it == byIndex().end() ? nullptr : it->second;
}

const std::vector<const ToolDescription*>& toolsInReleaseOrder() {
    static const std::vector<const ToolDescription*> order = [] {
        std::vector<const ToolDescription*> out;
        for (const auto& [index, d] : byIndex())
            out.push_back(d);
        std::stable_sort(out.begin(), out.end(), [](const ToolDescription* a, const ToolDescription* b) {
            return a->releaseOrder < b->releaseOrder;
        });
        return out;
    }();
    return order;
}
