#pragma once
// A sensor for tests: it reads what the test pushes (the last value holds until the next), says
// whether it is started, and can be made missing or unreadable. Put in place with its facility:
//
//     auto motion = std::make_shared<testing_support::FakeSensorBackend<device::Acceleration>>();
//     device::motionFacility().chooseBackend(motion);
//     motion->set(device::Acceleration{0, 0, -1});

#include <deque>
#include <optional>
#include <string>

#include "platform/device/SensorBackend.h"

namespace testing_support {

template <class Sample> class FakeSensorBackend : public device::SensorBackend<Sample> {
public:
    // The reading from now on; none reads as a failure.
    void set(std::optional<Sample> sample) { mQueue.assign(1, sample); }
    // Readings in turn, each read once, after those queued; the last one is read again until another
    // comes.
    void push(std::optional<Sample> sample) { mQueue.push_back(sample); }
    void setAvailable(bool available) { mAvailable = available; }
    void setHardware(bool hardware) { mHardware = hardware; }

    bool isAvailable() const override { return mAvailable; }
    void start() override { ++mStarts, mStarted = true; }
    void stop() override { ++mStops, mStarted = false; }
    std::optional<Sample> read() override {
        ++mReads;
        if (mQueue.size() > 1) {
            auto sample = mQueue.front();
            mQueue.pop_front();
            return sample;
        }
        return mQueue.empty() ? std::nullopt : mQueue.front();
    }
    std::string name() const override { return "fake"; }
    bool isHardware() const override { return mHardware; }

    bool started() const { return mStarted; }
    int starts() const { return mStarts; }
    int stops() const { return mStops; }
    int reads() const { return mReads; }

private:
    std::deque<std::optional<Sample>> mQueue;
    bool mAvailable = true;
    bool mHardware = true;
    bool mStarted = false;
    int mStarts = 0, mStops = 0, mReads = 0;
};

} // namespace testing_support
