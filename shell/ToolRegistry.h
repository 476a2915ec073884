#pragma once
// The tools a shell can create: one description per tool index, handed to the shell when it is made
// (the program's from the tools' registrations, a test's from its own fakes).

#include <map>
#include <memory>
#include <vector>

#include "common/ToolDescription.h"

class ToolRegistry {
public:
    // One description per index out of those given: a tool's own wins over a stand-in, otherwise
    // the first given.
    explicit ToolRegistry(std::vector<ToolDescription> descriptions);
    ToolRegistry(const ToolRegistry&) = delete;
    ToolRegistry& operator=(const ToolRegistry&) = delete;

    // Every description the tools registered at start-up (registerToolDescription).
    static std::shared_ptr<const ToolRegistry> fromRegistrations();

    // The description of a tool index; null for other indices.
    const ToolDescription* find(int index) const;
    // Every tool, by index.
    const std::map<int, const ToolDescription*>& byIndex() const { return mByIndex; }
    // Every tool, in the order the shell releases them (ties keep their index order).
    const std::vector<const ToolDescription*>& inReleaseOrder() const { return mReleaseOrder; }

private:
    std::vector<ToolDescription> mDescriptions;
    std::map<int, const ToolDescription*> mByIndex;
    std::vector<const ToolDescription*> mReleaseOrder;
};
