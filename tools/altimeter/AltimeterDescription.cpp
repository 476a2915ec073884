// The altimeter as the shell knows it.

#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/altimeter/AltimeterViewController.h"

namespace {

// Starts from the catalog entry for the altimeter and adds a factory for its controller and a test
// recognising its screen.
ToolDescription describe() {
    ToolDescription d = ToolDescription::fromCatalog(ToolAltimeter);
    d.create = [] { return std::make_shared<AltimeterViewController>(); };
    // The dynamic_cast also matches any view derived from AltimeterView.
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const AltimeterView*>(v) != nullptr; };
    return d;
}

const ToolDescriptionRegistration registration(describe());

} // namespace
