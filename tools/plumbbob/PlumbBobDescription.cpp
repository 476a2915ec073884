// The plumb bob as the shell knows it.

#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/plumbbob/PlumbBobViewController.h"

namespace {

ToolDescription describe() {
    ToolDescription d = ToolDescription::fromCatalog(ToolPlumbBob);
    d.create = [] { return std::make_shared<PlumbBobViewController>(); };
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const PlumbBobView*>(v) != nullptr; };
    // The beep's chain ends before the screen goes.
    d.timerStopper = [](ui::ViewController& controller) {
        if (auto* c = dynamic_cast<PlumbBobViewController*>(&controller); c && c->toolView())
            c->toolView()->beep().stop();
    };
    return d;
}

const ToolDescriptionRegistration registration(describe());

} // namespace
