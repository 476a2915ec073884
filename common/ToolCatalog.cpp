#include "common/ToolCatalog.h"

#include "platform/foundation/Localization.h"
#include "common/ToolIndex.h"

namespace {

// The rules that differ from the plain ones.
constexpr ShellRules kRunsOn = {.forwardsPauseResume = false};
// The level tools and the seismometer start their sensors when created.
constexpr ShellRules kSensor = {.pausedWhenShownAgain = true};
// The tools from the stopwatch on count a screen view only when their screen is made.
constexpr ShellRules kQuiet = {.reportsScreenWhenShownAgain = false};
// The stopwatch counts wall-clock time: it runs on under the settings screen and in the background.
constexpr ShellRules kStopwatch = {.forwardsPauseResume = false, .reportsScreenWhenShownAgain = false};
// The timers' sessions (and their alarms) are written whenever the tool leaves the screen.
constexpr ShellRules kTimers = {.savesSessionOnPause = true};
// The meter's restart waits for the next turn, so that going to the background first wins.
constexpr ShellRules kMeter = {.resumesAtNextTurn = true, .reportsScreenWhenShownAgain = false};

// index, screen class, title, settings page, release order, rules
constexpr ToolFacts kTools[] = {
    {ToolProtractor, "ProtractorView", "Protractor", "ProtractorSettingsView", 0, kRunsOn},
    {ToolRuler, "RulerView", "Ruler", "RulerSettingsView", 1, kRunsOn},
    {ToolSpiritLevel, "SpiritLevelView", "Spirit Level", "SpiritLevelSettingsView", 3, kSensor},
    {ToolSurfaceLevel, "SurfaceLevelView", "Surface Level", "SurfaceLevelSettingsView", 2, kSensor},
    {ToolPlumbBob, "PlumbBobView", "Plumb Bob", "PlumbBobSettingsView", 4, kSensor},
    {ToolSeismometer, "SeismometerView", "Seismometer", "SeismometerSettingsView", 5, kSensor},
    {ToolStopwatch, "StopWatchView", "Stopwatch", "StopWatchSettingsView", 6, kStopwatch},
    {ToolTimer, "TimerView", "Timers", "TimerSettingsView", 7, kTimers},
    {ToolMetronome, "MetronomeView", "Metronome", "MetronomeSettingsView", 8, kQuiet},
    {ToolDecibel, "DecibelView", "Decibel", "DecibelSettingsView", 10, kMeter},
    {ToolTeslameter, "TeslameterView", "Teslameter", "TeslameterSettingsView", 9, kQuiet},
    {ToolCompass, "CompassView", "Compass", "CompassSettingsView", 11, kQuiet},
    {ToolAltimeter, "AltimeterView", "Altimeter", "AltimeterSettingsView", 12, kQuiet},
    {ToolBarometer, "BarometerView", "Barometer", "BarometerSettingsView", 13, kQuiet},
    {ToolFlashlight, "FlashlightView", "Flashlight", "FlashlightSettingsView", 14, kQuiet},
};

constexpr bool rowsFollowTheIndices() {
    for (int i = 0; i < int(std::size(kTools)); ++i)
        if (kTools[i].index != i)
            return false;
    return true;
}
static_assert(std::size(kTools) == kToolCount, "one row per tool");
static_assert(rowsFollowTheIndices(), "the rows stand in index order");

} // namespace

namespace ToolCatalog {

std::span<const ToolFacts> all() {
    return kTools;
}

const ToolFacts* find(int index) {
    return index >= 0 && index < int(std::size(kTools)) ? &kTools[index] : nullptr;
}

const ToolFacts* findBySettingsPage(std::string_view className) {
    for (const ToolFacts& tool : kTools)
        if (className == tool.settingsPage)
            return &tool;
    return nullptr;
}

std::string localizedTitle(int index) {
    const ToolFacts* tool = find(index);
    return tool ? foundation::localizedString(tool->title) : std::string();
}

} // namespace ToolCatalog
