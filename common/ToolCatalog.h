#pragma once
// Every tool the shell carries, in one table: what the shell, the tool menu and the settings list know
// of a tool before any of its code runs. A tool's own description and its stand-in both start from
// its row (ToolDescription::fromCatalog), so that the menu, the settings list and the shell never
// disagree on a tool's name, its page or the rules it lives by.

#include <span>
#include <string>
#include <string_view>

// How the shell treats a tool as the application pauses, resumes and shows it again.
struct ShellRules {
    // Whether the shell forwards pause and resume to the tool (tools that measure nothing over time
    // keep running).
    bool forwardsPauseResume = true;
    // The resume waits for the next turn, so that a pause that comes first (the application went to
    // the background) wins.
    bool resumesAtNextTurn = false;
    // A tool that starts its sensors on creation is paused when it is shown again, until the shell
    // resumes it.
    bool pausedWhenShownAgain = false;
    // Whether showing an existing screen again counts as a screen view.
    bool reportsScreenWhenShownAgain = true;
    // The tool writes its session before it pauses.
    bool savesSessionOnPause = false;
};

struct ToolFacts {
    // The tool's index in the settings file (kGeneralLastUsedTool) and its place on the menu wheel
    // and in the settings list.
    int index = -1;
    // The class name of its screen, reported as the screen's name to the usage analytics.
    const char* viewClassName = "";
    // Its name as the menu and the settings list show it, before translation.
    const char* title = "";
    // The class name of its settings page: the settings list opens the page by it, and the page
    // registers itself under it.
    const char* settingsPage = "";
    // Place in the order in which the shell releases tools, lowest first.
    int releaseOrder = 0;
    ShellRules rules;
};

namespace ToolCatalog {

// Every tool, by index from 0 (kToolCount of them).
std::span<const ToolFacts> all();
// The facts of a tool index; null for any other (the settings screen's index included).
const ToolFacts* find(int index);
// The tool whose settings page has this class name, or null.
const ToolFacts* findBySettingsPage(std::string_view className);
// The tool's title in the user's language; empty for an index that is no tool.
std::string localizedTitle(int index);

} // namespace ToolCatalog
