// The tools the shell carries without a screen of their own yet. Each stand-in keeps the rules its
// tool has in the shell; a tool's own description for the same index replaces it.

#include "sources/Common/ToolDescription.h"
#include "sources/Common/ToolIndex.h"
#include "tools/carried/CarriedToolView.h"

namespace {

CarriedToolView* carriedView(ui::ViewController& controller) {
    return dynamic_cast<CarriedToolView*>(controller.view().get());
}

struct Carried {
    int index;
    const char* viewClassName;
    const char* title;
    int releaseOrder;
    bool landscape = false;
    // The ruler and the protractor keep running when the application pauses.
    bool forwardsPauseResume = true;
    // The level tools and the seismometer start their sensors when created.
    bool sensorTool = false;
    bool savesSession = false;
    bool savesSessionOnPause = false;
    // The level tools stop their sound timer before they are released.
    bool stopsTimer = false;
};

ToolDescription describe(const Carried& c) {
    ToolDescription d;
    d.index = c.index;
    d.viewClassName = c.viewClassName;
    d.create = [title = c.title, landscape = c.landscape] {
        return std::make_shared<CarriedToolViewController>(title, landscape);
    };
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const CarriedToolView*>(v) != nullptr; };
    d.releaseOrder = c.releaseOrder;
    d.standIn = true;
    d.forwardsPauseResume = c.forwardsPauseResume;
    d.pausedWhenShownAgain = c.sensorTool;
    // The tools up to the seismometer count a screen view each time they are shown.
    d.reportsScreenWhenShownAgain = c.index <= ToolSeismometer;
    d.savesSessionOnPause = c.savesSessionOnPause;
    if (c.savesSession)
        d.sessionSaver = [](ui::ViewController& controller) {
            if (auto* view = carriedView(controller))
                view->saveSession();
        };
    if (c.stopsTimer)
        d.timerStopper = [](ui::ViewController& controller) {
            if (auto* view = carriedView(controller))
                view->stopTimer();
        };
    return d;
}

std::vector<ToolDescriptionRegistration> registerAll() {
    // index, class, title, release order, landscape, pause forwarding, sensors, session, session on
    // pause, timer
    const Carried tools[] = {
        {ToolProtractor, "ProtractorView", "Protractor", 0, true, false},
        {ToolRuler, "RulerView", "Ruler", 1, true, false},
        {ToolSpiritLevel, "SpiritLevelView", "Spirit Level", 3, false, true, true, false, false, true},
        {ToolSurfaceLevel, "SurfaceLevelView", "Surface Level", 2, false, true, true, false, false, true},
        {ToolPlumbBob, "PlumbBobView", "Plumb Bob", 4, false, true, true, false, false, true},
        {ToolSeismometer, "SeismometerView", "Seismometer", 5, false, true, true},
        {ToolMetronome, "MetronomeView", "Metronome", 8},
        {ToolTeslameter, "TeslameterView", "Teslameter", 9},
        {ToolCompass, "CompassView", "Compass", 11},
        {ToolAltimeter, "AltimeterView", "Altimeter", 12},
        {ToolBarometer, "BarometerView", "Barometer", 13},
        {ToolFlashlight, "FlashlightView", "Flashlight", 14},
    };
    std::vector<ToolDescriptionRegistration> out;
    for (const Carried& c : tools)
        out.emplace_back(describe(c));
    return out;
}

const std::vector<ToolDescriptionRegistration> registrations = registerAll();

} // namespace
