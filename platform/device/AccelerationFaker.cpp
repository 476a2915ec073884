/*
 * Produces fake accelerometer readings, either from a seeded xorshift generator or from a
 * recording stepped on one sample per read. It also records samples from a MotionManager and
 * writes them through writeAccelerationRecording.
 */
#include "platform/device/AccelerationFaker.h"

namespace device {

AccelerationFaker::AccelerationFaker(AccelerationFakerMode mode,
                                     std::shared_ptr<const AccelerationRecording> recording,
                                     std::uint32_t seed)
    : mMode(mode), mRecording(std::move(recording)), mState(seed ? seed : 1) {}

bool AccelerationFaker::isAvailable() const {
    return mMode == AccelerationFakerMode::Random || (mRecording && !mRecording->samples.empty());
}

std::optional<Acceleration> AccelerationFaker::read() {
    if (mMode == AccelerationFakerMode::Random) {
        auto axis = [this] {
            // xorshift32: the same run of samples for the same seed.
            mState ^= mState << 13;
            mState ^= mState >> 17;
            mState ^= mState << 5;
            // The state modulo 3, less 1, gives -1, 0 or +1 g on each axis.
            return double(int(mState % 3) - 1);
        };
        const double x = axis(), y = axis(), z = axis();
        mAcceleration = {x, y, z};
        return mAcceleration;
    }
    // A replay without samples reads nothing at all.
    if (!isAvailable())
        return std::nullopt;
    const auto& samples = mRecording->samples;
    if (mIndex < samples.size()) {
        mAcceleration = samples[mIndex++];
    } else if (mMode == AccelerationFakerMode::ReplayLoop) {
        // The end of the loop gives the last sample once more, then starts over.
        mIndex = 0;
    } else if (!mFinished) {
        mFinished = true;
        if (mEndHandler)
            mEndHandler();
    }
    return mAcceleration;
}

std::string AccelerationFaker::name() const {
    switch (mMode) {
    case AccelerationFakerMode::Random:
        return "random samples";
    case AccelerationFakerMode::ReplayLoop:
        return "a recording, looped";
    default:
        return "a recording, once";
    }
}

AccelerationRecorder::~AccelerationRecorder() {
    // The update callback holds this, so updates must stop before the recorder goes.
    if (mMotionManager)
        mMotionManager->stopUpdates();
}

bool AccelerationRecorder::setFrequency(int perSecond) {
    if (perSecond <= 0)
        return false;
    mFrequency = perSecond;
    return true;
}

bool AccelerationRecorder::startRecord() {
    mSamples.clear();
    mMotionManager = MotionManager::create();
    if (!mMotionManager->isAvailable()) {
        mMotionManager.reset();
        return false;
    }
    // The interval is the inverse of the rate: 10 samples a second ask for an update every 0.1 s.
    mMotionManager->setUpdateInterval(1.0 / mFrequency);
    mMotionManager->startUpdates([this](const std::optional<Acceleration>& sample) {
        if (mRecording)
            mSamples.push_back(sample.value_or(Acceleration{}));
    });
    mRecording = true;
    return true;
}

bool AccelerationRecorder::stopRecord(const std::string& path) {
    if (mMotionManager)
        mMotionManager->stopUpdates();
    mMotionManager.reset();
    mRecording = false;
    // Without a start, mSamples is empty, and the file gets a count of 0 and no samples.
    const bool saved = writeAccelerationRecording(path, mSamples);
    mSamples.clear();
    return saved;
}

} // namespace device
