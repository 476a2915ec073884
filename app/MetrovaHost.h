#pragma once
// The host metrova runs: the application delegate, with the microphone set up from the command line.

#include <memory>
#include <optional>
#include <string>

#include "app/AppHost.h"

struct Options;
class AccelerationRecordSession;
class MetrovaAppDelegate;
class ToolRegistry;
namespace services {
class XdgMailClient;
}

class MetrovaHost : public AppHost {
public:
    // The host of a shell over these tools (the program's: ToolRegistry::fromRegistrations()).
    explicit MetrovaHost(std::shared_ptr<const ToolRegistry> tools) : mTools(std::move(tools)) {}
    // Checks the private temporary folder and removes files left by a killed save, then sets up the
    // microphone (an audio file, a refused permission, the virtual clock) and the printed levels;
    // false with a sentence in error when the folder or the audio file cannot be used.
    bool configure(const Options& options, std::string& error);
    std::shared_ptr<ui::ApplicationDelegate> makeDelegate() override;
    std::shared_ptr<ui::Window> window() const override;

private:
    std::shared_ptr<const ToolRegistry> mTools;
    // The application holds its delegate; the host only names its window, and so never keeps the
    // delegate past the end of the run.
    std::weak_ptr<MetrovaAppDelegate> mDelegate;
    // Asked whether the desktop has a mail program once the run loop is there: at once on the
    // virtual clock, else kMailQuestionDelay seconds into the run.
    static constexpr double kMailQuestionDelay = 1.0;
    std::shared_ptr<services::XdgMailClient> mMailClient;
    bool mPrintLevels = false;
    bool mVirtualClock = false;
    // The recording of the accelerometer asked for on the command line, kept until the run ends.
    std::optional<double> mRecordSeconds;
    int mRecordRate = 10;
    std::shared_ptr<AccelerationRecordSession> mRecordSession;
};
