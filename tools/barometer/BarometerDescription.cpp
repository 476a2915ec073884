// The barometer as the shell knows it.

#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/barometer/BarometerViewController.h"

namespace {

// Starts from the catalog entry for the barometer and adds a factory for its controller and a test
// recognising its screen.
ToolDescription describe() {
    ToolDescription d = ToolDescription::fromCatalog(ToolBarometer);
    d.create = [] { return std::make_shared<BarometerViewController>(); };
    // The dynamic_cast also matches any view derived from BarometerView.
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const BarometerView*>(v) != nullptr; };
    return d;
}

const ToolDescriptionRegistration registration(describe());

} // namespace
