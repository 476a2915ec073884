// The stopwatch as the shell knows it. The model counts wall-clock time, so the shell forwards no
// pause or resume (the catalog's rules): the stopwatch runs on under the settings screen and in the
// background, and its session is written when the application leaves the foreground or ends.

#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/time/StopWatchViewController.h"

namespace {

ToolDescription describe() {
    ToolDescription d = ToolDescription::fromCatalog(ToolStopwatch);
    d.create = [] { return std::make_shared<StopWatchViewController>(); };
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const StopWatchView*>(v) != nullptr; };
    d.sessionSaver = [](ui::ViewController& controller) {
        if (auto view = std::dynamic_pointer_cast<StopWatchView>(controller.view()))
            view->saveSession();
    };
    return d;
}

const ToolDescriptionRegistration registration(describe());

} // namespace
