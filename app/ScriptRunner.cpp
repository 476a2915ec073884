/*
 * Plays parsed script commands into a running application. Taps and drags become touches of finger
 * 0, a pinch goes to the window's zoom wheel, type and key go to the focused field, page goes to
 * the open-settings notification, and background, foreground and terminate go to the runner. After
 * each input mRunner.runFor advances the run with mPump, so the next command meets what the input
 * caused. run stops at the first failing command, prefixing its script line, and stops quietly
 * once termination is requested.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <cstdio>

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Window.h"
#include "settings/SettingsPageRegistry.h"
#include "common/NotificationNames.h"

namespace {

// How long a scripted finger rests on the screen for a tap, and how often a drag moves it.
constexpr double kTapSeconds = 0.05;
// A drag of 0.5 seconds moves in ceil(0.5 × 60) = 30 steps of 1/60 s.
constexpr double kDragStepsPerSecond = 60;

// %g drops trailing zeros: (12.5, 40), not (12.500000, 40.000000).
std::string formatPoint(graphics::Point p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", p.x, p.y);
    return text;
}

} // namespace

std::optional<std::string> ScriptRunner::run(const std::vector<ScriptCommand>& commands) {
    for (const auto& command : commands) {
        // Checked before each command, so once a terminate has been run the rest is skipped and
        // run returns no error.
        if (mRunner.shouldTerminate())
            break;
        if (auto error = runCommand(command))
            return "line " + std::to_string(command.line) + ": " + *error;
    }
    return std::nullopt;
}

// Only the upper edges are tested because the parser already refuses negative coordinates; a point
// exactly on the edge passes. On a screen of 375 x 667, a tap at 400 10 gives "(400, 10) lies
// outside the screen of 375 x 667 points".
std::optional<std::string> ScriptRunner::checkOnScreen(graphics::Point point) const {
    graphics::Size screen = mRunner.screenSize();
    if (point.x > screen.width || point.y > screen.height) {
        char size[64];
        std::snprintf(size, sizeof size, "%g x %g", screen.width, screen.height);
        return formatPoint(point) + " lies outside the screen of " + size + " points";
    }
    return std::nullopt;
}

std::optional<std::string> ScriptRunner::runCommand(const ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    switch (command.kind) {
    case Kind::Wait:
        mRunner.runFor(command.seconds, mPump);
        return std::nullopt;
    case Kind::Tap:
        if (auto error = checkOnScreen(command.from))
            return error;
        // The finger rests kTapSeconds and lifts at the same point, so the touch reads as a tap
        // rather than a drag.
        mRunner.touch(0, ui::TouchPhase::Began, command.from);
        mRunner.runFor(kTapSeconds, mPump);
        mRunner.touch(0, ui::TouchPhase::Ended, command.from);
        mRunner.runFor(0, mPump);
        return std::nullopt;
    case Kind::Drag: {
        if (auto error = checkOnScreen(command.from))
            return error;
        if (auto error = checkOnScreen(command.to))
            return error;
        // A drag of 0 seconds still takes one step, of zero time, straight to the end point.
        int steps = std::max(1, int(std::ceil(command.seconds * kDragStepsPerSecond)));
        mRunner.touch(0, ui::TouchPhase::Began, command.from);
        for (int i = 1; i <= steps; ++i) {
            mRunner.runFor(command.seconds / steps, mPump);
            // From (0, 0) to (100, 50) in 30 steps, step 15 has f = 0.5 and moves to (50, 25); the
            // last step lands exactly on to.
            double f = double(i) / steps;
            graphics::Point p{command.from.x + (command.to.x - command.from.x) * f,
                              command.from.y + (command.to.y - command.from.y) * f};
            mRunner.touch(0, ui::TouchPhase::Moved, p);
        }
        mRunner.touch(0, ui::TouchPhase::Ended, command.to);
        mRunner.runFor(0, mPump);
        return std::nullopt;
    }
    case Kind::Pinch:
        // Two fingers spreading or closing about the point, as the wheel with Ctrl does in a window.
        if (auto error = checkOnScreen(command.from))
            return error;
        mRunner.window().zoomWheel(command.from, command.factor);
        mRunner.runFor(0, mPump);
        return std::nullopt;
    case Kind::Snapshot: {
        std::string error;
        if (!mRunner.writeSnapshot(command.path, error))
            return error;
        return std::nullopt;
    }
    case Kind::Type:
    case Kind::Key: {
        ui::Window& window = mRunner.window();
        // Typing with no focused field would be lost, so it is refused with advice.
        if (!window.isTextInputWanted())
            return std::string("nothing takes typing: no text field has the focus (tap one first)");
        if (command.kind == Kind::Type)
            window.insertText(command.text);
        else
            window.keyDown(command.key, command.modifiers);
        mRunner.runFor(0, mPump);
        return std::nullopt;
    }
    case Kind::Page: {
        // Refuses an unknown class name or a settings screen that is not open, since nothing would
        // observe the post.
        if (!isSettingsPageRegistered(command.text))
            return "no settings page " + foundation::quotedForMessage(command.text) + " in this program";
        auto& centre = foundation::NotificationCenter::defaultCenter();
        if (centre.observerCount(kNotifyOpenSettings) == 0)
            return std::string("the settings screen is not up (tap its button first)");
        // The request names the page by its class name under the key "class".
        foundation::Dictionary request;
        request.set("class", foundation::Value(command.text));
        centre.post(kNotifyOpenSettings, foundation::Value(std::move(request)));
        mRunner.runFor(0, mPump);
        return std::nullopt;
    }
    case Kind::Background:
        mRunner.enterBackground();
        mRunner.runFor(0, mPump);
        return std::nullopt;
    case Kind::Foreground:
        mRunner.enterForeground();
        mRunner.runFor(0, mPump);
        return std::nullopt;
    case Kind::Terminate:
        // No time is run here; run sees shouldTerminate before the next command and ends.
        mRunner.requestTermination();
        return std::nullopt;
    }
    return std::nullopt;
}
