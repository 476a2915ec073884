/*
 * Holds the microphone configuration and its decoded audio file behind one mutex.
 * configureMicrophone reads the file before taking the lock, and only when that read succeeds does
 * it replace both values together, so a reader never sees a configuration paired with another
 * file's audio.
 */
#include "platform/media/MicrophoneConfig.h"

#include <mutex>

#include "platform/media/WavFile.h"

namespace media {

namespace {
std::mutex gMicrophoneMutex;
MicrophoneConfig gMicrophoneConfig;
std::shared_ptr<const WavAudio> gAudioFile;
} // namespace

bool configureMicrophone(const MicrophoneConfig& config, std::string& error) {
    std::shared_ptr<WavAudio> audio;
    // An empty path leaves audio null, so configuredAudioFile() then returns null.
    if (!config.audioFile.empty()) {
        audio = std::make_shared<WavAudio>();
        std::string why;
        if (!readWavFile(config.audioFile, *audio, why)) {
            error = "cannot use the audio file: " + why;
            return false;
        }
    }
    std::lock_guard lock(gMicrophoneMutex);
    gMicrophoneConfig = config;
    gAudioFile = std::move(audio);
    return true;
}

const MicrophoneConfig& microphoneConfig() {
    std::lock_guard lock(gMicrophoneMutex);
    return gMicrophoneConfig;
}

std::shared_ptr<const WavAudio> configuredAudioFile() {
    std::lock_guard lock(gMicrophoneMutex);
    return gAudioFile;
}

} // namespace media
