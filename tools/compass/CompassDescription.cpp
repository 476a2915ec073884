// The compass as the shell knows it.

#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/compass/CompassViewController.h"

namespace {

// Takes the compass's facts from the catalog, creates it through its own controller, and
// recognises its screen by type.
ToolDescription describe() {
    ToolDescription d = ToolDescription::fromCatalog(ToolCompass);
    d.create = [] { return std::make_shared<CompassViewController>(); };
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const CompassView*>(v) != nullptr; };
    return d;
}

// Registered during static initialisation.
const ToolDescriptionRegistration registration(describe());

} // namespace
