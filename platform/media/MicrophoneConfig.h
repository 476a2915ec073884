#pragma once
// How the microphone is heard on this machine, set once from the command line.

#include <memory>
#include <string>

namespace media {

struct WavAudio;

inline constexpr int kMicrophoneSampleRate = 44100;
inline constexpr std::size_t kMicrophoneBlockFrames = 1024;

struct MicrophoneConfig {
    // A WAV file heard, looped, instead of the microphone.
    std::string audioFile;
    // The user refuses the microphone, so that the refused path can be seen.
    bool denyPermission = false;
    // Blocks from a file or the built-in recording arrive as run-loop timers at their due times,
    // so that a run under the virtual clock is reproducible.
    bool virtualClock = false;
    // The recording heard on a machine without a microphone; empty: sounds/ambient.wav of the bundle.
    std::string builtInRecording;
};

// Takes the configuration; an audio file that cannot be read is refused with the reason in error
// (the application then stops with status 2). The file is read here, once.
bool configureMicrophone(const MicrophoneConfig& config, std::string& error);
const MicrophoneConfig& microphoneConfig();
// The decoded audio file of the configuration, if any.
std::shared_ptr<const WavAudio> configuredAudioFile();

} // namespace media
