#pragma once
// Playback of short sound files: each SoundPlayer plays one file once. Players overlap freely; a
// playing player keeps itself alive until it has finished and told its delegate, on the main thread.
// Where the sound goes is a SoundOutput: the sound card through SDL2_mixer, silence on a machine
// without an audio device (sounds still take their time and finish), or a fake in tests.

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Facility.h"

namespace media {

class SoundPlayer;

class SoundPlayerDelegate {
public:
    virtual ~SoundPlayerDelegate() = default;
    virtual void soundPlayerDidFinishPlaying(SoundPlayer& /*player*/, bool /*successfully*/) {}
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts the file at a volume from 0 to 1. When it returns true, finished is called exactly once
    // on the main run loop's thread when the sound has ended; false means nothing will play.
    virtual bool start(const std::string& path, float volume,
                       std::function<void(bool successfully)> finished) = 0;
    // For messages: "SDL2_mixer", "silent", ...
    virtual std::string name() const = 0;
};

class SoundPlayer : public std::enable_shared_from_this<SoundPlayer> {
public:
    // nullptr when there is no such file.
    static std::shared_ptr<SoundPlayer> create(const std::string& path);

    void setDelegate(std::weak_ptr<SoundPlayerDelegate> delegate) { mDelegate = std::move(delegate); }
    void setVolume(float volume);
    float volume() const { return mVolume; }
    const std::string& path() const { return mPath; }
    bool isPlaying() const { return mPlaying; }
    // Returns at once; false when the sound cannot be played. A player already playing is left so.
    bool play();

    // The output every player uses: soundOutputFacility().shared(), silence where that is none.
    static SoundOutput& output();

    explicit SoundPlayer(std::string path) : mPath(std::move(path)) {}

private:
    void finished(bool successfully);
    std::string mPath;
    float mVolume = 1;
    bool mPlaying = false;
    std::weak_ptr<SoundPlayerDelegate> mDelegate;
};

// Where every player's sound goes, one output for the process: by default SDL2_mixer when an audio
// device opens, otherwise silence (said once on standard error). Tests choose a fake;
// releaseShared() ends the sounds still playing and lets the next use open the output again.
foundation::Facility<SoundOutput>& soundOutputFacility();

// The length in seconds of a WAV file, read from its header; 0 when it is not one.
double wavFileDuration(const std::string& path);
// The length in seconds of a WAV or an MPEG audio (MP3) file, the latter from its chain of frames;
// 0 when it is neither.
double soundFileDuration(const std::string& path);

} // namespace media
