// The seismometer as the shell knows it.

#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/seismometer/SeismometerViewController.h"

namespace {

// Takes the catalog entry for ToolSeismometer and adds the factory and a test for the tool's view.
ToolDescription describe() {
    ToolDescription d = ToolDescription::fromCatalog(ToolSeismometer);
    d.create = [] { return std::make_shared<SeismometerViewController>(); };
    // Also true for any class derived from SeismometerView.
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const SeismometerView*>(v) != nullptr; };
    return d;
}

// Registered during static initialisation, before main runs.
const ToolDescriptionRegistration registration(describe());

} // namespace
