#include "tools/decibel/DecibelCore.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/media/AudioBufferList.h"
#include "platform/media/AudioSession.h"
#include "platform/media/MicrophoneConfig.h"
#include "platform/media/MicrophoneInput.h"
#include "tools/decibel/DecibelBufferLevel.h"
#include "platform/foundation/SharedInstance.h"
#include "tools/decibel/DecibelNotifications.h"
#include "tools/decibel/DecibelSettings.h"

namespace {

constexpr double kPhoneMicrophoneOffset = 7.0;

// How late a reading may come so that the window's next frame takes it along instead of a wakeup of
// its own: what a reading changes is shown at that frame either way. One frame at 50 a second.
constexpr double kReadingWaitsForFrame = 0.02;

foundation::SharedInstance<DecibelCore> gSharedEngine{
    [] {
        auto engine = std::make_shared<DecibelCore>();
        engine->init();
        return engine;
    },
    [](DecibelCore& engine) { engine.shutDown(); }};
std::shared_ptr<DecibelDelegate> sUpdateObserver;

// The one capture stream of the process, and the engine whose callback it calls.
std::unique_ptr<media::MicrophoneInput> sAudioUnit;
const DecibelCore* sAudioUnitOwner = nullptr;

// Whether the engine was running when an audio interruption began.
bool sWasRunningAtInterruption = false;

} // namespace

std::shared_ptr<DecibelCore> DecibelCore::sharedInstance() {
    return gSharedEngine.get();
}

void DecibelCore::setUpdateObserver(std::shared_ptr<DecibelDelegate> observer) {
    sUpdateObserver = std::move(observer);
}

void DecibelCore::destroyInstance() {
    gSharedEngine.reset();
}

void DecibelCore::shutDown() {
    // The poll timer keeps the engine alive and the capture stream calls into it: both stop here,
    // whether or not the caller paused first, before anything of the engine is freed.
    disposeAudioUnit();
    mIsRunning = false;
    mInterruptionObserver.reset();
    mCalibrationObserver.reset();
    mDecibelData.setRecordDataEnabled(false);
    mDelegateArray.clear();
}

DecibelCore::~DecibelCore() {
    disposeAudioUnit();
}

void DecibelCore::init() {
    mCalibrationValue.store(decibelCalibrationSetting());
    auto& center = foundation::NotificationCenter::defaultCenter();
    mInterruptionObserver =
        center.addObserver(media::kAudioSessionInterruptionNotification,
                           [this](const foundation::Notification& n) { onInterruption(n); });
    // The settings page announces a new calibration; the levels follow it at once.
    mCalibrationObserver =
        center.addObserver(kNotifyDecibelCalibrationChanged, [this](const foundation::Notification&) {
            mCalibrationValue.store(decibelCalibrationSetting());
        });
}

void DecibelCore::initWithDelegate(const std::shared_ptr<DecibelDelegate>& delegate) {
    mInitialized = true;
    addDelegate(delegate);
    auto& session = media::AudioSession::shared();
    if (!session.canRequestRecordPermission()) {
        microphoneAccessGranted.store(true);
        initAudioUnit();
        startDecibel();
        delegatesPerformSelector(&DecibelDelegate::onMicrophoneInitSuccessful);
        return;
    }
    std::weak_ptr<DecibelCore> weak = weak_from_this();
    session.requestRecordPermission([weak](bool granted) {
        if (auto engine = weak.lock())
            engine->microphoneAccessGranted.store(granted);
        foundation::RunLoop::main().post([weak, granted] {
            if (auto engine = weak.lock())
                engine->onRequestRecordPermissionFinished(granted);
        });
    });
}

void DecibelCore::addDelegate(const std::shared_ptr<DecibelDelegate>& delegate) {
    if (!delegate ||
        std::find(mDelegateArray.begin(), mDelegateArray.end(), delegate) != mDelegateArray.end())
        return;
    mDelegateArray.push_back(delegate);
}

void DecibelCore::setDelegate(const std::shared_ptr<DecibelDelegate>& delegate) {
    mDelegateArray.clear();
    addDelegate(delegate);
}

void DecibelCore::addDelegates(std::initializer_list<std::shared_ptr<DecibelDelegate>> delegates) {
    for (const auto& d : delegates)
        addDelegate(d);
}

void DecibelCore::setDelegates(std::initializer_list<std::shared_ptr<DecibelDelegate>> delegates) {
    mDelegateArray.clear();
    addDelegates(delegates);
}

void DecibelCore::delegatesPerformSelector(void (DecibelDelegate::*selector)()) {
    // A listener may change the list while it is called: each index is read afresh, and the
    // listener is held while it runs.
    for (std::size_t i = 0; i < mDelegateArray.size(); ++i) {
        std::shared_ptr<DecibelDelegate> delegate = mDelegateArray[i];
        ((*delegate).*selector)();
    }
}

void DecibelCore::onRequestRecordPermissionFinished(bool granted) {
    if (granted) {
        initAudioUnit();
        delegatesPerformSelector(&DecibelDelegate::onMicrophoneInitSuccessful);
    } else {
        delegatesPerformSelector(&DecibelDelegate::onMicrophoneAccessDenied);
    }
}

void DecibelCore::initAudioUnit() {
    auto& session = media::AudioSession::shared();
    std::string error;
    if (!session.setCategory(media::AudioSession::Category::PlayAndRecord, true, error))
        foundation::logError("Couldn't set audio session category: " + error);
    if (!session.setActive(true, error))
        foundation::logError("Couldn't set audio session active: " + error);
    // A second stream would record in parallel with the first and outlive it: the one there is stays.
    if (sAudioUnit)
        return;
    mDeviceOffset.store(decibelDeviceIsTablet() ? 0.0 : kPhoneMicrophoneOffset);
    mBufferList = std::make_unique<media::AudioBufferList>(media::kMicrophoneBlockFrames);
    sAudioUnit = media::MicrophoneInput::create();
    sAudioUnitOwner = this;
    sAudioUnit->setInputCallback(decibelInputCallback, this);
    sAudioUnit->initialize();
}

void DecibelCore::startDecibel() {
    if (!mIsRunning) {
        if (!sAudioUnit)
            initAudioUnit();
        sAudioUnit->start();
        mIsRunning = true;
    }
    if (!mPollingTimer) {
        mPollingTimer = foundation::Timer::scheduled(decibelUpdateInterval(), true,
                                                     [self = shared_from_this()] { self->pollingDecibel(); });
        mPollingTimer->setTolerance(kReadingWaitsForFrame);
    }
}

void DecibelCore::pauseDecibel() {
    // A pause asked for while an interruption holds the engine takes over from it: the end of the
    // interruption must not start the microphone again (the application may be in the background).
    sWasRunningAtInterruption = false;
    if (mPollingTimer) {
        mPollingTimer->invalidate();
        mPollingTimer.reset();
    }
    if (mIsRunning) {
        disposeAudioUnit();
        mIsRunning = false;
    }
}

void DecibelCore::startStopDecibel() {
    if (mIsRunning)
        pauseDecibel();
    else
        startDecibel();
}

void DecibelCore::disposeAudioUnit() {
    if (mPollingTimer) {
        mPollingTimer->invalidate();
        mPollingTimer.reset();
    }
    if (sAudioUnit && sAudioUnitOwner == this) {
        sAudioUnit->stop();
        sAudioUnit->uninitialize();
        sAudioUnit.reset();
        sAudioUnitOwner = nullptr;
    }
    mBufferList.reset();
}

bool DecibelCore::hasPollingTimer() const {
    return mPollingTimer && mPollingTimer->isValid();
}

bool DecibelCore::hasAudioUnit() const {
    return sAudioUnit && sAudioUnitOwner == this;
}

void DecibelCore::pollingDecibel() {
    // A capture stream read on this thread hands over what it heard since the last reading now.
    if (sAudioUnit && sAudioUnitOwner == this)
        sAudioUnit->catchUp();
    double current = mCurrentValue.load();
    // A level that is not a number is not above 0.
    if (current > 0) {
        double peak = mPeakValue.load();
        if (mMaxValue < peak)
            mMaxValue = peak;
        recordValue();
        if (mIsRunning) {
            mTotalSampleValue = std::int64_t(std::trunc(double(mTotalSampleValue) + current));
            mTotalSampleCount += 1;
            auto average = float(mTotalSampleValue / mTotalSampleCount);
            for (std::size_t i = 0; i < mDelegateArray.size(); ++i) {
                std::shared_ptr<DecibelDelegate> delegate = mDelegateArray[i];
                delegate->updateWithCurrentValue(float(current), average, float(peak), float(mMaxValue));
            }
            if (sUpdateObserver)
                sUpdateObserver->updateWithCurrentValue(float(current), average, float(peak),
                                                        float(mMaxValue));
        }
    }
    if (!mHoldTicksWatch.unchanged()) {
        mHoldTicks = std::int32_t(std::lround(2.0 / decibelUpdateInterval()));
        mHoldTicksWatch.seen();
    }
    if (mPeakResetCount >= mHoldTicks) {
        mPeakResetCount = 0;
        mPeakValue.store(0);
    } else {
        mPeakResetCount += 1;
    }
}

void DecibelCore::recordValue() {
    if (!mRecordDataEnabled)
        return;
    mDecibelData.recordValue(foundation::RunLoop::main().clock().wallTime(), mCurrentValue.load(),
                             mPeakValue.load());
}

void DecibelCore::setRecordDataEnabled(bool enabled) {
    mRecordDataEnabled = enabled;
    mDecibelData.setRecordDataEnabled(enabled);
}

void DecibelCore::resetSessionData() {
    mCurrentValue.store(0);
    mPeakValue.store(0);
    mMaxValue = 0;
    mTotalSampleValue = 0;
    mTotalSampleCount = 0;
    mDecibelData.removeAllRows();
    delegatesPerformSelector(&DecibelDelegate::onSessionDataReset);
}

void DecibelCore::onInterruption(const foundation::Notification& notification) {
    const foundation::Dictionary& info = notification.userInfo;
    if (!info.contains(media::kAudioSessionInterruptionTypeKey))
        return;
    auto type =
        media::AudioSession::InterruptionType(info[media::kAudioSessionInterruptionTypeKey].intValue());
    if (type == media::AudioSession::InterruptionType::Began) {
        const bool wasRunning = mIsRunning || sWasRunningAtInterruption;
        pauseDecibel();
        sWasRunningAtInterruption = wasRunning;
    } else if (type == media::AudioSession::InterruptionType::Ended) {
        const bool resume = sWasRunningAtInterruption;
        sWasRunningAtInterruption = false;
        if (info[media::kAudioSessionInterruptionOptionKey].intValue() == 1 && resume)
            startDecibel();
    }
}

bool DecibelCore::isHeldByInterruption() const {
    return sWasRunningAtInterruption;
}

int decibelInputCallback(void* context, media::MicrophoneInput& input, std::size_t frameCount) {
    auto* core = static_cast<DecibelCore*>(context);
    media::AudioBufferList* buffer = core->mBufferList.get();
    if (!buffer)
        return media::MicrophoneInput::kRenderNoData;
    int status = input.render(buffer->data(), buffer->frameCapacity(), frameCount);
    // A failed render leaves the buffer as it was; its level is still read, never past its end.
    DecibelBufferLevel level =
        measureDecibelBuffer(buffer->data(), std::min(frameCount, buffer->frameCapacity()));
    double offset = core->mDeviceOffset.load(std::memory_order_relaxed);
    double calibration = core->mCalibrationValue.load(std::memory_order_relaxed);
    core->mCurrentValue.store(calibration + (level.last + offset), std::memory_order_relaxed);
    double candidate = calibration + (level.best + offset);
    double peak = core->mPeakValue.load(std::memory_order_relaxed);
    while (peak < candidate &&
           !core->mPeakValue.compare_exchange_weak(peak, candidate, std::memory_order_relaxed)) {
    }
    return status;
}
