#pragma once
// The application's audio session: what it does with sound (category), whether it is active, the
// user's permission to record, and interruptions, posted on the default notification centre from
// the main run loop with the user information below.

#include <functional>
#include <memory>
#include <string>

namespace foundation {
class Timer;
}

namespace media {

inline constexpr const char* kAudioSessionInterruptionNotification = "AudioSessionInterruption";
// 1 when the interruption began, 0 when it ended.
inline constexpr const char* kAudioSessionInterruptionTypeKey = "InterruptionType";
// On an ended interruption: 1 when the application should resume its audio.
inline constexpr const char* kAudioSessionInterruptionOptionKey = "InterruptionOption";

class AudioSession {
public:
    enum class Category { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };
    enum class InterruptionType { Ended = 0, Began = 1 };

    static AudioSession& shared();

    // Both succeed on Linux; the error is for callers that log failures.
    bool setCategory(Category category, bool mixWithOthers, std::string& error);
    bool setActive(bool active, std::string& error);
    Category category() const { return mCategory; }
    bool mixesWithOthers() const { return mMixWithOthers; }
    bool isActive() const { return mActive; }

    bool canRequestRecordPermission() const { return true; }
    // The user's answer: yes unless the microphone was refused on the command line. The reply comes at
    // once, on the caller's thread; callers must not rely on which thread it is.
    void requestRecordPermission(const std::function<void(bool granted)>& reply);
    bool recordPermissionGranted() const;

    // Posts the notification at the main run loop's next turn.
    void postInterruption(InterruptionType type, bool shouldResume = false);
    // The capture device went away: the interruption begins, and it ends (should resume) when
    // available() holds again, checked every second on the main run loop.
    void captureDeviceLost(std::function<bool()> available);

private:
    Category mCategory = Category::SoloAmbient;
    bool mMixWithOthers = false;
    bool mActive = false;
    std::shared_ptr<foundation::Timer> mDeviceWatch;
};

} // namespace media
