#pragma once
// Plays an input script into a running application, through either front end.

#include <optional>
#include <string>
#include <vector>

#include "app/AppRunner.h"
#include "app/Script.h"

class ScriptRunner {
public:
    ScriptRunner(AppRunner& runner, AppRunner::Pump pump) : mRunner(runner), mPump(std::move(pump)) {}

    // Runs the commands in order until the end, a terminate command or the end of the run. A command
    // that cannot be carried out (a point off the screen, a snapshot that cannot be written) stops
    // the script; the result then says why, with the command's line.
    std::optional<std::string> run(const std::vector<ScriptCommand>& commands);

private:
    std::optional<std::string> runCommand(const ScriptCommand& command);
    std::optional<std::string> checkOnScreen(graphics::Point point) const;

    AppRunner& mRunner;
    AppRunner::Pump mPump;
};
