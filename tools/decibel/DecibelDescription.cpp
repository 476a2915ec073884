// The sound-level meter as the shell knows it.

#include "platform/media/AudioSession.h"
#include "common/GlobalInfo.h"
#include "common/ToolDescription.h"
#include "common/ToolIndex.h"
#include "tools/decibel/DecibelCore.h"
#include "tools/decibel/DecibelViewController.h"
#include "tools/decibel/DecibelWatchReadings.h"

namespace {

ToolDescription describe() {
    ToolDescription d = ToolDescription::fromCatalog(ToolDecibel);
    d.create = [] { return std::make_shared<DecibelViewController>(); };
    d.isToolView = [](const ui::View* v) { return dynamic_cast<const DecibelView*>(v) != nullptr; };
    d.afterPause = [] {
        // Started by the watch and paused for it: the microphone is given back to the system.
        if (gLaunchedInBackground && gPauseInBackground) {
            std::string error;
            media::AudioSession::shared().setActive(false, error);
        }
    };
    // The level engine goes with the meter, whether or not the meter's screen exists.
    d.onRelease = [] { DecibelCore::destroyInstance(); };
    d.onTerminate = [] {
        auto engine = DecibelCore::sharedInstance();
        engine->pauseDecibel();
        engine.reset();
        DecibelCore::destroyInstance();
    };
    d.answerWatchMessage = [] {
        WatchAnswer answer;
        auto engine = DecibelCore::sharedInstance();
        if (engine->isInitialized()) {
            engine->addDelegate(DecibelWatchReadings::sharedInstance());
            // Only a tool the shell paused itself is resumed: a meter the user stopped stays stopped.
            answer.resumeTool = !engine->isRunning();
        }
        answer.reply = DecibelWatchReadings::watchMessage();
        return answer;
    };
    return d;
}

const ToolDescriptionRegistration registration(describe());

} // namespace
