#pragma once
// The level engine opened without the meter screen, for runs without a screen: it asks for the
// microphone as the meter does, starts once the microphone may be used, and may print every update.

#include <cstdio>
#include <memory>
#include <string>

class DecibelCore;

struct DecibelHeadlessOptions {
    // As --audio-file, --deny-microphone and --virtual-clock.
    std::string audioFile;
    bool denyMicrophone = false;
    bool virtualClock = false;
    // As --print-levels: every update on out.
    bool printLevels = false;
    std::FILE* out = stdout;
    // The device profile is a tablet (no microphone offset).
    bool tablet = false;
};

// Returns the shared engine, or nothing when the audio file cannot be used (error says why; the
// application then exits with status 2). Levels flow once the main run loop runs.
std::shared_ptr<DecibelCore> openDecibelEngine(const DecibelHeadlessOptions& options, std::string& error);

// Pauses and releases the shared engine: the microphone is let go.
void closeDecibelEngine();
