#include "platform/media/MicrophoneConfig.h"

#include <mutex>

#include "platform/media/WavFile.h"

namespace media {

namespace {
std::mutex gMutex;
MicrophoneConfig gConfig;
std::shared_ptr<const WavAudio> gAudioFile;
} // namespace

bool configureMicrophone(const MicrophoneConfig& config, std::string& error) {
    std::shared_ptr<WavAudio> audio;
    if (!config.audioFile.empty()) {
        audio = std::make_shared<WavAudio>();
        std::string why;
        if (!readWavFile(config.audioFile, *audio, why)) {
            error = "cannot use the audio file: " + why;
            return false;
        }
    }
    std::lock_guard lock(gMutex);
    gConfig = config;
    gAudioFile = std::move(audio);
    return true;
}

const MicrophoneConfig& microphoneConfig() {
    std::lock_guard lock(gMutex);
    return gConfig;
}

std::shared_ptr<const WavAudio> configuredAudioFile() {
    std::lock_guard lock(gMutex);
    return gAudioFile;
}

} // namespace media
