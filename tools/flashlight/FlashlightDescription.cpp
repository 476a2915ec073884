// The flashlight as the shell knows it.

#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/flashlight/FlashlightViewController.h"

namespace {

// Builds the flashlight's entry for the shell from its catalogue record, adding a factory that
// makes a new FlashlightViewController on each call and a test that a view belongs to the tool
// when it is a FlashlightView.
ToolDescription describe() {
    ToolDescription d = ToolDescription::fromCatalog(ToolFlashlight);
    d.create = [] { return std::make_shared<FlashlightViewController>(); };
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const FlashlightView*>(v) != nullptr; };
    return d;
}

const ToolDescriptionRegistration registration(describe());

} // namespace
