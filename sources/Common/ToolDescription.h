#pragma once
// How a tool presents itself to the shell that creates it. Each tool's folder registers one
// description at start-up (a ToolDescriptionRegistration in its <Tool>Description.cpp); the shell
// knows tools only through these, so that a new tool needs its folder and its description, nothing
// more.

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Value.h"

namespace ui {
class View;
class ViewController;
} // namespace ui

// What a tool makes of a message from the paired watch.
struct WatchAnswer {
    // The shell resumes the tool on screen (one it paused itself) before it replies.
    bool resumeTool = false;
    foundation::Dictionary reply;
};

struct ToolDescription {
    // The tool's index in the settings file (kGeneralLastUsedTool).
    int index = -1;
    // The class name of its screen, reported as the screen's name to the usage analytics.
    const char* viewClassName = "";
    std::function<std::shared_ptr<ui::ViewController>()> create;
    // Whether a view is this tool's screen (a controller whose view is something else is rebuilt).
    std::function<bool(const ui::View*)> isToolView;
    // Place in the order in which the shell releases tools, lowest first.
    int releaseOrder = 0;
    // A stand-in gives way to a description of the tool's own for the same index.
    bool standIn = false;

    // --- pause and resume ------------------------------------------------------------------------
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
    // After the tool's view has paused.
    std::function<void()> afterPause;

    // --- session, release, end -----------------------------------------------------------------
    // Writes the tool's session file (on going to the background, at the end); empty for none.
    std::function<void(ui::ViewController&)> sessionSaver;
    // Stops the tool's timer before the shell releases its controller; empty for none.
    std::function<void(ui::ViewController&)> timerStopper;
    // Whenever the shell releases the tool, whether or not its screen exists.
    std::function<void()> onRelease;
    // When the application ends, before the settings are saved.
    std::function<void()> onTerminate;

    // --- watch link --------------------------------------------------------------------------------
    // Answers a message from the paired watch; empty for tools the watch does not read.
    std::function<WatchAnswer()> answerWatchMessage;
};

void registerToolDescription(ToolDescription description);
// Every description registered, in the order of registration.
const std::vector<ToolDescription>& registeredToolDescriptions();

// Registers a description during static initialisation: one at namespace scope per tool.
struct ToolDescriptionRegistration {
    explicit ToolDescriptionRegistration(ToolDescription description) {
        registerToolDescription(std::move(description));
    }
};
