#pragma once
// What tools, the settings screen and the kit's pop-ups may ask of the shell that holds them. The
// shell sits above them all and sets gAppDelegate when it launches; below it nothing knows its class.

#include <memory>

namespace ui {
class ViewController;
class Window;
} // namespace ui

class ToolHost {
public:
    virtual ~ToolHost() = default;
    // Flips from the tool whose controller this is to the settings screen.
    virtual void switchToSettingsFromTool(const std::shared_ptr<ui::ViewController>& controller) = 0;
    // Flips from the settings screen back to the tool under it.
    virtual void switchFromSettingsToTool() = 0;
    virtual std::shared_ptr<ui::Window> getMainWindow() const = 0;
    // Makes another tool the current one (the stopwatch's and the timers' switch buttons). Call it
    // after the current event: it releases the tool that asks.
    virtual void switchToTool(int /*index*/) {}

    // The tool menu's steps, each called after the current event. Creates (or keeps) the chosen tool
    // below the menu, makes it the current one and saves the choice.
    virtual void precreateTool(int /*index*/) {}
    // Hides the tool that the opened menu now covers.
    virtual void hideCurrentTool() {}
    // Resumes the current tool (the menu has gone).
    virtual void resume() {}
};

// The running shell, or null before its launch and after its end.
extern std::shared_ptr<ToolHost> gAppDelegate;
