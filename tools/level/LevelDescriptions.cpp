// The spirit level and the surface level as the shell knows them.

#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/level/SpiritLevelViewController.h"
#include "tools/level/SurfaceLevelViewController.h"

namespace {

template <class Controller, class Screen> ToolDescription describe(int index) {
    ToolDescription d = ToolDescription::fromCatalog(index);
    d.create = [] { return std::make_shared<Controller>(); };
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const Screen*>(v) != nullptr; };
    // The beep's chain ends before the screen goes.
    d.timerStopper = [](ui::ViewController& controller) {
        if (auto* c = dynamic_cast<Controller*>(&controller); c && c->toolView())
            c->toolView()->beep().stop();
    };
    return d;
}

const ToolDescriptionRegistration
    spirit(describe<SpiritLevelViewController, SpiritLevelView>(ToolSpiritLevel));
const ToolDescriptionRegistration
    surface(describe<SurfaceLevelViewController, SurfaceLevelView>(ToolSurfaceLevel));

} // namespace
