// The acceleration simulator's modes and its recorder, on the virtual clock with a fake sensor.

#include <gtest/gtest.h>

#include "platform/device/AccelerationFaker.h"
#include "platform/device/SensorFacilities.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SharedInstance.h"
#include "tests/support/FakeSensorBackend.h"
#include "tests/support/TestSupport.h"

namespace {

using device::Acceleration;
using device::AccelerationFaker;
using device::AccelerationFakerMode;

std::shared_ptr<const device::AccelerationRecording> threeSamples() {
    auto r = std::make_shared<device::AccelerationRecording>();
    r->samples = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    return r;
}

TEST(AccelerationFakerTest, Modes) {
    // A loop gives the last sample once more before it starts over: s0 s1 s2 s2 s0 s1 s2 s2.
    AccelerationFaker loop(AccelerationFakerMode::ReplayLoop, threeSamples());
    std::vector<int> order;
    for (int i = 0; i < 8; ++i) {
        const auto s = *loop.read();
        order.push_back(s.x == 1 ? 0 : s.y == 1 ? 1 : 2);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 2, 0, 1, 2, 2}));

    // Once: the last sample holds after the end.
    AccelerationFaker once(AccelerationFakerMode::ReplayOnce, threeSamples());
    for (int i = 0; i < 3; ++i)
        once.read();
    EXPECT_FALSE(once.finished());
    EXPECT_EQ(once.read()->z, 1);
    EXPECT_TRUE(once.finished());

    // Without a recording the replays are no sensor; random needs none.
    EXPECT_FALSE(AccelerationFaker(AccelerationFakerMode::ReplayLoop, nullptr).isAvailable());
    AccelerationFaker random(AccelerationFakerMode::Random, nullptr, 42);
    ASSERT_TRUE(random.isAvailable());
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 300; ++i) {
        const auto s = *random.read();
        for (double v : {s.x, s.y, s.z}) {
            ASSERT_TRUE(v == -1 || v == 0 || v == 1);
            ++seen[int(v) + 1];
        }
    }
    for (int n : seen)
        EXPECT_GT(n, 200);
}

class AccelerationRecorderTest : public testing_support::AppEnvironmentTest {
protected:
    void TearDown() override {
        foundation::resetSharedInstances();
        AppEnvironmentTest::TearDown();
    }
};

TEST_F(AccelerationRecorderTest, RecordsAtItsRateAndReportsAFailedSave) {
    auto motion = std::make_shared<testing_support::FakeSensorBackend<Acceleration>>();
    device::motionFacility().chooseBackend(motion);
    motion->set(Acceleration{0.1, -0.9, 0.2});
    device::AccelerationRecorder recorder;
    EXPECT_FALSE(recorder.setFrequency(0));
    EXPECT_FALSE(recorder.setFrequency(-5));
    EXPECT_EQ(recorder.frequency(), 10);
    ASSERT_TRUE(recorder.startRecord());
    loop().runFor(1.05);
    EXPECT_EQ(recorder.samples().size(), 10u);
    const std::string path = foundation::Paths::documents() + "/accdata.txt";
    ASSERT_TRUE(recorder.stopRecord(path));
    EXPECT_EQ(foundation::readFile(path)->size(), 4u + 24 * 10);
    std::string error;
    const auto back = device::readAccelerationRecording(path, error);
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->samples[3].y, -0.9);

    // Nothing recorded: a file of the count alone. A folder that is not there: the save fails.
    ASSERT_TRUE(recorder.startRecord());
    EXPECT_TRUE(recorder.stopRecord(path));
    EXPECT_EQ(foundation::readFile(path)->size(), 4u);
    ASSERT_TRUE(recorder.startRecord());
    loop().runFor(0.35);
    EXPECT_FALSE(recorder.stopRecord(home() + "/missing/accdata.txt"));
    EXPECT_EQ(foundation::readFile(path)->size(), 4u);

    motion->setAvailable(false);
    EXPECT_FALSE(recorder.startRecord());
}

} // namespace
