#pragma once
// The tools the shell can create, by tool index: how to make each one's controller and the class
// name of its screen (reported as the screen's name to the usage analytics).

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

struct ToolDescription {
    const char* viewClassName;
    std::function<std::shared_ptr<ui::ViewController>()> create;
    // Whether a view is this tool's screen (a controller whose view is something else is rebuilt).
    std::function<bool(const ui::View*)> isToolView;
};

// For 0 to 14; nothing for other indices.
const ToolDescription* toolDescription(int index);
