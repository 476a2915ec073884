#include <gtest/gtest.h>

#include "common/UIDeviceHardware.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/ScreenDensity.h"
#include "platform/foundation/SharedInstance.h"

namespace {

TEST(ScreenDensity, AMonitorsSizeGivesPointsPerInchAtTheWindowsZoom) {
    struct Case {
        double pixels, millimetres, pixelsPerPoint;
        std::optional<double> pointsPerInch;
    } cases[] = {
        // A 24-inch monitor, 1920 pixels over 531 mm (91.8 pixels an inch), at zoom 1 and 2.
        {1920, 531.36, 1, 1920 * 25.4 / 531.36},
        {1920, 531.36, 2, 1920 * 25.4 / 531.36 / 2},
        // A laptop panel of 2560 pixels over 294 mm drawn at two pixels a point.
        {2560, 294, 2, 2560 * 25.4 / 294 / 2},
        // No size reported, or one no monitor has: none, the profile's density stands.
        {1920, 0, 1, std::nullopt},
        {1920, -5, 1, std::nullopt},
        {1920, 5, 1, std::nullopt},
        {1920, 531, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = device::pointsPerInchOnDisplay(c.pixels, c.millimetres, c.pixelsPerPoint);
        ASSERT_EQ(got.has_value(), c.pointsPerInch.has_value()) << c.millimetres;
        if (got) {
            EXPECT_NEAR(*got, *c.pointsPerInch, 1e-9);
        }
    }
}

TEST(ScreenDensity, TheMeasuredDensityOverridesTheProfilesUntilReset) {
    const device::DeviceProfile saved = device::DeviceProfile::current();
    device::DeviceProfile::setCurrent("iphone6");
    EXPECT_FLOAT_EQ(UIDeviceHardware::getDeviceDPI(), 163);
    device::setMeasuredPointsPerInch(96.5);
    EXPECT_FLOAT_EQ(UIDeviceHardware::getDeviceDPI(), 96.5f);
    foundation::resetSharedInstances();
    EXPECT_FALSE(device::measuredPointsPerInch());
    EXPECT_FLOAT_EQ(UIDeviceHardware::getDeviceDPI(), 163);
    device::DeviceProfile::setCurrent(saved);
}

} // namespace
