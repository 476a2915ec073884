// The protractor as the shell knows it: a screen with no sensor and nothing running.

#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/protractor/ProtractorViewController.h"

namespace {

ToolDescription describe() {
    ToolDescription d = ToolDescription::fromCatalog(ToolProtractor);
    d.create = [] { return std::make_shared<ProtractorViewController>(); };
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const ProtractorView*>(v) != nullptr; };
    return d;
}

const ToolDescriptionRegistration registration(describe());

} // namespace
