#pragma once
// The input scripts that drive a run: one command a line, "#" starts a comment, coordinates in
// points of the window.
//
//   wait SECONDS
//   tap X Y
//   drag X1 Y1 X2 Y2 SECONDS
//   snapshot PATH
//   type TEXT          (the rest of the line, "#" included, typed into the field that has the focus)
//   key NAME           (Return, BackSpace, Delete, Escape, Tab, Left, Right, Up, Down, Home, End,
//                       or Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X)
//   page CLASS         (opens the settings page of that class name on the settings screen that is up,
//                       as a row of the settings list does)
//   background | foreground | terminate

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/TextInput.h"

struct ScriptCommand {
    enum class Kind { Wait, Tap, Drag, Pinch, Snapshot, Type, Key, Page, Background, Foreground, Terminate };
    Kind kind = Kind::Wait;
    // 1-based line of the script, for messages about the command.
    int line = 0;
    double seconds = 0;
    // How much a pinch zooms: above 1 in, below 1 out.
    double factor = 1;
    graphics::Point from;
    graphics::Point to;
    std::string path;
    // What type types; the class name that page opens.
    std::string text;
    ui::Key key = ui::Key::Return;
    unsigned modifiers = ui::KeyModifierNone;
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    // "line N: what is wrong" for the first bad line; the commands are then incomplete.
    std::optional<std::string> error;
};

ScriptParseResult parseScript(const std::string& text);
// Reads and parses a script file; a file that cannot be read is an error too.
ScriptParseResult loadScript(const std::string& path);
