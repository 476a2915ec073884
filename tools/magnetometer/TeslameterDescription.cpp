// The magnetometer as the shell knows it.

#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/magnetometer/TeslameterViewController.h"

namespace {

// Starts from the catalog entry for ToolTeslameter, then adds a factory for the screen's
// controller and a test that recognises the tool's view by its type.
ToolDescription describe() {
    ToolDescription d = ToolDescription::fromCatalog(ToolTeslameter);
    d.create = [] { return std::make_shared<TeslameterViewController>(); };
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const TeslameterView*>(v) != nullptr; };
    return d;
}

// Registers the description while this file's statics are initialised.
const ToolDescriptionRegistration registration(describe());

} // namespace
