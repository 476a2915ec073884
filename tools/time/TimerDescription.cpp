// The timers tool as the shell knows it.

#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/time/TimerViewController.h"

namespace {

TimerView* timerView(ui::ViewController& controller) {
    return dynamic_cast<TimerView*>(controller.view().get());
}

ToolDescription describeTimer() {
    ToolDescription d = ToolDescription::fromCatalog(ToolTimer);
    d.create = [] { return std::make_shared<TimerViewController>(); };
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const TimerView*>(v) != nullptr; };
    // The timers' sessions (and their alarms) are written whenever the tool leaves the screen: the
    // catalog's rules have the shell save them before each pause, too.
    d.sessionSaver = [](ui::ViewController& controller) {
        if (auto* view = timerView(controller))
            view->saveSession();
    };
    // Dropped for another tool, the timers keep running: their sessions are written (and the alarms
    // of the running ones set) before the rows and their models go.
    d.timerStopper = [](ui::ViewController& controller) {
        if (auto* view = timerView(controller)) {
            view->saveSession();
            view->stopTimer();
        }
    };
    return d;
}

const ToolDescriptionRegistration timerRegistration(describeTimer());

} // namespace
