// The metronome as the shell knows it.

#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/metronome/MetronomeViewController.h"
#include "tools/metronome/Setlist.h"

namespace {

ToolDescription describe() {
    ToolDescription d = ToolDescription::fromCatalog(ToolMetronome);
    d.create = [] { return std::make_shared<MetronomeViewController>(); };
    // The shell recognises the metronome's screen by its type.
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const MetronomeView*>(v) != nullptr; };
    // When the tool is released, Setlist::release is called with it.
    d.onRelease = [] { Setlist::release(); };
    return d;
}

const ToolDescriptionRegistration registration(describe());

} // namespace
