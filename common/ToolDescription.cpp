#include "common/ToolDescription.h"

namespace {

// Built on first use: registrations run during static initialisation, in no set order.
std::vector<ToolDescription>& registry() {
    static std::vector<ToolDescription> descriptions;
    return descriptions;
}

} // namespace

void registerToolDescription(ToolDescription description) {
    registry().push_back(std::move(description));
}

const std::vector<ToolDescription>& registeredToolDescriptions() {
    return registry();
}

ToolDescription ToolDescription::fromCatalog(int index) {
    ToolDescription d;
    if (const ToolFacts* facts = ToolCatalog::find(index))
        d.facts = *facts;
    else
        d.facts.index = index;
    return d;
}
