#include "sources/Common/ToolRegistry.h"

#include <array>

#include "sources/Common/CarriedToolView.h"
#include "sources/Common/ToolIndex.h"
#include "tools/decibel/DecibelViewController.h"

namespace {

ToolDescription carried(const char* viewClassName, const char* title, bool landscape = false) {
    return {viewClassName,
            [title, landscape] { return std::make_shared<CarriedToolViewController>(title, landscape); },
            [](const ui::View* v) { return dynamic_cast<const CarriedToolView*>(v) != nullptr; }};
}

const std::array<ToolDescription, kToolCount>& registry() {
    static const std::array<ToolDescription, kToolCount> tools = {
        carried("ProtractorView", "Protractor", true), carried("RulerView", "Ruler", true),
        carried("SpiritLevelView", "Spirit Level"),    carried("SurfaceLevelView", "Surface Level"),
        carried("PlumbBobView", "Plumb Bob"),          carried("SeismometerView", "Seismometer"),
        carried("StopWatchView", "Stopwatch"),         carried("TimerView", "Timers"),
        carried("MetronomeView", "Metronome"),         {"DecibelView", [] { return std::make_shared<DecibelViewController>(); },
         [](const ui::View* v) { return dynamic_cast<const DecibelView*>(v) != nullptr; }},
        carried("TeslameterView", "Teslameter"),       carried("CompassView", "Compass"),
        carried("AltimeterView", "Altimeter"),         carried("BarometerView", "Barometer"),
        carried("FlashlightView", "Flashlight"),
    };
    return tools;
}

} // namespace

const ToolDescription* toolDescription(int index) {
    if (index < 0 || index >= kToolCount)
        return nullptr;
    return &registry()[std::size_t(index)];
}
