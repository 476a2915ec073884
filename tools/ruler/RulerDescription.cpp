// The ruler as the shell knows it: a screen with nothing running, so nothing to pause or save beyond
// the settings the shell writes.

#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/ruler/RulerViewController.h"

namespace {

ToolDescription describe() {
    ToolDescription d = ToolDescription::fromCatalog(ToolRuler);
    d.create = [] { return std::make_shared<RulerViewController>(); };
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const RulerView*>(v) != nullptr; };
    return d;
}

const ToolDescriptionRegistration registration(describe());

} // namespace
