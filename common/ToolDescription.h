#pragma once
// How a tool presents itself to the shell that creates it: its facts from the tool catalog and the
// hooks of its own. Each tool's folder registers one description at start-up (a
// ToolDescriptionRegistration in its <Tool>Description.cpp); the program hands the shell a registry
// made of them, so that a new tool needs its folder and its description, nothing more.

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Value.h"
#include "common/ToolCatalog.h"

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
    // The catalog's facts of the tool (index, screen class, release order, the shell's rules).
    ToolFacts facts;
    // A stand-in gives way to a description of the tool's own for the same index.
    bool standIn = false;

    std::function<std::shared_ptr<ui::ViewController>()> create;
    // Whether a view is this tool's screen (a controller whose view is something else is rebuilt).
    std::function<bool(const ui::View*)> isToolView;

    // --- pause and resume ------------------------------------------------------------------------
    // After the tool's view has paused.
    std::function<void()> afterPause;

    // --- session, release, end -----------------------------------------------------------------
    // Writes the tool's session file (on going to the background, at the end, and before a pause
    // for a tool whose rules say so); empty for none.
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

    // A description with the catalog's facts of a tool index and nothing else yet; an index the
    // catalog lacks keeps only its number.
    static ToolDescription fromCatalog(int index);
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
