#pragma once
// The acceleration simulator and recorder, a developer's aid for the accelerometer tools. As a motion
// backend it stands in for the sensor in one of three modes: random samples (each axis −1, 0 or +1 g
// alike), a recording replayed in a loop, or a recording replayed once (the last sample then holds).
// The recorder takes the samples of the motion facility in force at a rate and writes them as a
// recording (accdata.txt, the format --acceleration-file replays).

#include "platform/device/AccelerationRecording.h"
#include "platform/device/SensorBackend.h"
#include "platform/device/SensorManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace device {

enum class AccelerationFakerMode { Random = 0, ReplayLoop = 1, ReplayOnce = 2 };

class AccelerationFaker final : public SensorBackend<Acceleration> {
public:
    // A recording is needed by the replays only; without one (or an empty one) they have no sensor.
    AccelerationFaker(AccelerationFakerMode mode, std::shared_ptr<const AccelerationRecording> recording,
                      std::uint32_t seed = 1);
    bool isAvailable() const override;
    std::optional<Acceleration> read() override;
    std::string name() const override;
    // A replay once that has given its last sample.
    bool finished() const { return mFinished; }
    // Called once, on the reading after a replay once's last sample (which that reading repeats).
    void setEndHandler(std::function<void()> handler) { mEndHandler = std::move(handler); }

private:
    AccelerationFakerMode mMode;
    std::shared_ptr<const AccelerationRecording> mRecording;
    std::uint32_t mState;
    std::size_t mIndex = 0;
    Acceleration mAcceleration;
    bool mFinished = false;
    std::function<void()> mEndHandler;
};

class AccelerationRecorder {
public:
    AccelerationRecorder() = default;
    ~AccelerationRecorder();
    AccelerationRecorder(const AccelerationRecorder&) = delete;
    AccelerationRecorder& operator=(const AccelerationRecorder&) = delete;

    // Samples a second; a rate of 0 or less is refused (false) and the rate in force kept.
    bool setFrequency(int perSecond);
    int frequency() const { return mFrequency; }
    // Empties the recording and starts taking samples; false without a sensor.
    bool startRecord();
    // Stops and writes the recording (atomically) to the path; false when it could not be written,
    // and the old file is then whole. The samples are let go of either way.
    bool stopRecord(const std::string& path);
    bool isRecording() const { return mRecording; }
    const std::vector<Acceleration>& samples() const { return mSamples; }

private:
    int mFrequency = 10;
    bool mRecording = false;
    std::shared_ptr<MotionManager> mMotionManager;
    std::vector<Acceleration> mSamples;
};

} // namespace device
