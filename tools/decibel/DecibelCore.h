#pragma once
// The level engine: turns the microphone's samples into sound levels in decibels and hands the
// current, average, peak and maximum levels to its listeners at the chosen update rate. One engine
// exists per process; its capture stream and that stream's buffer exist at most once.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "common/SettingsStore.h"
#include "tools/decibel/DecibelDataLog.h"
#include "tools/decibel/DecibelDelegate.h"

namespace foundation {
class Timer;
}
namespace media {
class AudioBufferList;
class MicrophoneInput;
} // namespace media

class DecibelCore : public std::enable_shared_from_this<DecibelCore> {
public:
    static std::shared_ptr<DecibelCore> sharedInstance();
    // Releases the shared engine, stopped first; the next sharedInstance() makes a new one. Resetting
    // every shared instance does the same.
    static void destroyInstance();
    // Stops everything that calls into the engine (poll timer, capture stream, observers) and lets go
    // of its listeners: the engine's last step before it is released.
    void shutDown();
    // Sees every update that the listeners get, whichever engine and listeners there are (the
    // printed levels of a run without a screen). Main thread only.
    static void setUpdateObserver(std::shared_ptr<DecibelDelegate> observer);

    DecibelCore() = default;
    ~DecibelCore();
    DecibelCore(const DecibelCore&) = delete;
    DecibelCore& operator=(const DecibelCore&) = delete;

    void init();
    // First use: registers the listener and asks for the microphone.
    void initWithDelegate(const std::shared_ptr<DecibelDelegate>& delegate);

    bool isInitialized() const { return mInitialized; }
    bool isRunning() const { return mIsRunning; }
    // Whether an audio interruption stopped the engine while it ran, and its end would restart it.
    bool isHeldByInterruption() const;
    bool isMicrophoneAccessGranted() const { return microphoneAccessGranted.load(); }

    void addDelegate(const std::shared_ptr<DecibelDelegate>& delegate);
    void setDelegate(const std::shared_ptr<DecibelDelegate>& delegate);
    void addDelegates(std::initializer_list<std::shared_ptr<DecibelDelegate>> delegates);
    void setDelegates(std::initializer_list<std::shared_ptr<DecibelDelegate>> delegates);
    void delegatesPerformSelector(void (DecibelDelegate::*selector)());

    void onRequestRecordPermissionFinished(bool granted);
    void initAudioUnit();
    void startDecibel();
    void pauseDecibel();
    void startStopDecibel();
    void pollingDecibel();

    void recordValue();
    void setRecordDataEnabled(bool enabled);
    // The data log's rows, or nothing while logging is off.
    const DecibelDataLog::Rows* decibelData() const { return mDecibelData.decibelData(); }
    const DecibelDataLog& dataLog() const { return mDecibelData; }

    void resetSessionData();
    void resetMaxValue() { mMaxValue = 0; }

    // Read-outs of the engine's state, for the meter and for tests.
    double currentValue() const { return mCurrentValue.load(); }
    double peakValue() const { return mPeakValue.load(); }
    double maxValue() const { return mMaxValue; }
    double calibrationValue() const { return mCalibrationValue.load(); }
    std::int64_t totalSampleValue() const { return mTotalSampleValue; }
    std::int64_t totalSampleCount() const { return mTotalSampleCount; }
    const std::vector<std::shared_ptr<DecibelDelegate>>& delegates() const { return mDelegateArray; }
    bool hasPollingTimer() const;
    bool hasAudioUnit() const;

    // The microphone's input callback, on the capture thread, with the engine as context.
    friend int decibelInputCallback(void* context, media::MicrophoneInput& input, std::size_t frameCount);

private:
    void onInterruption(const foundation::Notification& notification);
    // Stops the poll timer and the capture stream, then frees the stream and its buffer.
    void disposeAudioUnit();

    bool mRecordDataEnabled = false;
    std::shared_ptr<foundation::Timer> mPollingTimer;
    DecibelDataLog mDecibelData;
    bool mIsRunning = false;
    bool mInitialized = false;
    std::vector<std::shared_ptr<DecibelDelegate>> mDelegateArray;
    std::unique_ptr<media::AudioBufferList> mBufferList;
    // Written by the capture thread, read and cleared by the poll tick.
    std::atomic<double> mCurrentValue{0};
    std::atomic<double> mPeakValue{0};
    double mMaxValue = 0;
    std::atomic<double> mCalibrationValue{0};
    std::int32_t mPeakResetCount = 0;
    // The readings a peak is held for (two seconds at the update interval), worked out again only
    // after the settings change.
    std::int32_t mHoldTicks = 0;
    SettingsWatch mHoldTicksWatch;
    std::int64_t mTotalSampleValue = 0;
    std::int64_t mTotalSampleCount = 0;
    std::atomic<bool> microphoneAccessGranted{false};
    // The device's microphone offset, fixed when the capture stream is built.
    std::atomic<double> mDeviceOffset{0};
    foundation::ObserverToken mInterruptionObserver;
    foundation::ObserverToken mCalibrationObserver;
};

int decibelInputCallback(void* context, media::MicrophoneInput& input, std::size_t frameCount);
