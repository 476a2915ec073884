/*
 * Keeps the shared audio session's category, mix flag and active flag as plain fields, answers
 * record permission from the microphone configuration, and posts interruption notifications by
 * queuing them on the main run loop. A lost capture device begins an interruption and starts a
 * repeating one-second timer that ends it, with resume set, once the caller's check passes.
 */
#include "platform/media/AudioSession.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/media/MicrophoneConfig.h"

namespace media {

namespace {
foundation::SharedInstance<AudioSession> gShared{[] { return std::make_shared<AudioSession>(); }};
}

AudioSession& AudioSession::shared() {
    return *gShared.get();
}

bool AudioSession::setCategory(Category category, bool mixWithOthers, std::string&) {
    mCategory = category;
    mMixWithOthers = mixWithOthers;
    return true;
}

bool AudioSession::setActive(bool active, std::string&) {
    mActive = active;
    return true;
}

bool AudioSession::recordPermissionGranted() const {
    return !microphoneConfig().denyPermission;
}

void AudioSession::requestRecordPermission(const std::function<void(bool)>& reply) {
    if (reply)
        reply(recordPermissionGranted());
}

void AudioSession::postInterruption(InterruptionType type, bool shouldResume) {
    foundation::Dictionary info{{kAudioSessionInterruptionTypeKey, foundation::Value(int(type))}};
    // Only an ended interruption carries the option key, set to 1 when the application should
    // resume and 0 otherwise.
    if (type == InterruptionType::Ended)
        info.set(kAudioSessionInterruptionOptionKey, foundation::Value(shouldResume ? 1 : 0));
    foundation::RunLoop::main().post([info] {
        foundation::NotificationCenter::defaultCenter().post(kAudioSessionInterruptionNotification, {}, info);
    });
}

void AudioSession::captureDeviceLost(std::function<bool()> available) {
    postInterruption(InterruptionType::Began);
    // An earlier watch is stopped first, so that two timers never both post an end for one loss.
    if (mDeviceWatch)
        mDeviceWatch->invalidate();
    mDeviceWatch = foundation::Timer::scheduled(
        1.0, true, [this, available = std::move(available)](foundation::Timer& t) {
            if (!available())
                return;
            // The timer stops itself before posting, so the end is posted once.
            t.invalidate();
            postInterruption(InterruptionType::Ended, true);
        });
}

} // namespace media
