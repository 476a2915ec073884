// The tools the shell carries without a screen of their own yet. Each stand-in takes its tool's facts
// and rules from the tool catalog; a tool's own description for the same index replaces it, and its
// row here goes when that description comes.

#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/carried/CarriedToolView.h"

namespace {

struct Carried {
    int index;
    // The ruler and the protractor lie across the screen.
    bool landscape = false;
};

ToolDescription describe(const Carried& c) {
    ToolDescription d = ToolDescription::fromCatalog(c.index);
    d.standIn = true;
    d.create = [title = d.facts.title, landscape = c.landscape] {
        return std::make_shared<CarriedToolViewController>(title, landscape);
    };
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const CarriedToolView*>(v) != nullptr; };
    return d;
}

std::vector<ToolDescriptionRegistration> registerAll() {
    const Carried tools[] = {
        {ToolProtractor, true}, {ToolRuler, true}, {ToolSpiritLevel}, {ToolSurfaceLevel}, {ToolPlumbBob},
        {ToolMetronome},        {ToolTeslameter},  {ToolCompass},     {ToolFlashlight},
    };
    std::vector<ToolDescriptionRegistration> out;
    for (const Carried& c : tools)
        out.emplace_back(describe(c));
    return out;
}

const std::vector<ToolDescriptionRegistration> registrations = registerAll();

} // namespace
