/*
 * Checks the device profiles: each built-in profile's screen size in points, its scales and model
 * name, the model identifier that systemInformation reports for it, what an unknown name does, and
 * setting a profile built by hand. setCurrent changes a single current profile shared by
 * everything. So the fixture saves that profile before each test and restores it afterwards,
 * keeping one test's choice out of the next.
 */
#include "platform/device/DeviceProfile.h"

#include <gtest/gtest.h>

using device::DeviceProfile;

namespace {

class DeviceProfileTest : public ::testing::Test {
protected:
    void SetUp() override { mSaved = DeviceProfile::current(); }
    void TearDown() override { DeviceProfile::setCurrent(mSaved); }
    DeviceProfile mSaved;
};

} // namespace

TEST_F(DeviceProfileTest, BuiltInProfilesDescribeTheFourClasses) {
    struct Case {
        const char* name;
        graphics::Size points;
        double scale, nativeScale;
        const char* modelName;
    } cases[] = {
        {"iphone", {320, 568}, 2, 2, "iPhone"},
        {"iphone6", {375, 667}, 2, 2, "iPhone"},
        {"iphone6plus", {414, 736}, 3, 2.608, "iPhone"},
        {"ipad", {768, 1024}, 2, 2, "iPad"},
    };
    // The count check makes adding a built-in profile without a row here fail the test.
    ASSERT_EQ(DeviceProfile::builtIn().size(), std::size(cases));
    for (const Case& c : cases) {
        ASSERT_TRUE(DeviceProfile::setCurrent(c.name)) << c.name;
        const DeviceProfile& p = DeviceProfile::current();
        EXPECT_EQ(p.screenSize, c.points) << c.name;
        EXPECT_EQ(p.scale, c.scale) << c.name;
        EXPECT_EQ(p.nativeScale, c.nativeScale) << c.name;
        EXPECT_EQ(p.modelName, c.modelName) << c.name;
        // systemInformation("hw.machine") follows whichever profile is current, so it is checked
        // once for each profile.
        EXPECT_EQ(device::systemInformation("hw.machine"), p.modelIdentifier);
    }
    EXPECT_EQ(device::systemInformation("hw.model"), "");
}

TEST_F(DeviceProfileTest, UnknownNameChangesNothing) {
    DeviceProfile::setCurrent("ipad");
    // A name that is not built in returns false and leaves the current profile as it was, here
    // still "ipad".
    EXPECT_FALSE(DeviceProfile::setCurrent("iphone7"));
    EXPECT_EQ(DeviceProfile::current().name, "ipad");
    EXPECT_EQ(DeviceProfile::named("nothing"), nullptr);
}

TEST_F(DeviceProfileTest, AnyProfileCanBeSet) {
    // Fields in order: name, modelIdentifier, modelName, screenSize in points, scale, nativeScale.
    DeviceProfile custom{"test", "iPhone2,1", "iPhone", {320, 480}, 1, 1};
    DeviceProfile::setCurrent(custom);
    EXPECT_EQ(DeviceProfile::current().modelIdentifier, "iPhone2,1");
    EXPECT_EQ(DeviceProfile::current().scale, 1);
}
