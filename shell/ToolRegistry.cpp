/*
 * Indexes the given descriptions once: a map from tool index to one chosen description, plus the
 * same descriptions sorted by release order.
 */
#include "shell/ToolRegistry.h"

#include <algorithm>

ToolRegistry::ToolRegistry(std::vector<ToolDescription> descriptions)
    : mDescriptions(std::move(descriptions)) {
    for (const ToolDescription& d : mDescriptions) {
        // The pointers stay valid because mDescriptions is never changed after the move. A later
        // description for an index already taken replaces the kept one only when the kept one has
        // standIn set and the later one does not.
        auto [it, added] = mByIndex.emplace(d.facts.index, &d);
        if (!added && it->second->standIn && !d.standIn)
            it->second = &d;
    }
    for (const auto& [index, d] : mByIndex)
        mReleaseOrder.push_back(d);
    std::stable_sort(mReleaseOrder.begin(), mReleaseOrder.end(),
                     [](const ToolDescription* a, const ToolDescription* b) {
                         return a->facts.releaseOrder < b->facts.releaseOrder;
                     });
}

std::shared_ptr<const ToolRegistry> ToolRegistry::fromRegistrations() {
    return std::make_shared<const ToolRegistry>(registeredToolDescriptions());
}

const ToolDescription* ToolRegistry::find(int index) const {
    auto it = mByIndex.find(index);
    return it == mByIndex.end() ? nullptr : it->second;
}
