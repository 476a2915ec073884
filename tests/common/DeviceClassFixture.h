#pragma once
// Runs a test as a chosen device (identifier, model name, screen scale), restoring the device profile,
// the iPad flag, the layout table and the bundle folder afterwards.

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Files.h"
#include "common/Dimens.h"
#include "common/UIDeviceHardware.h"

#include <gtest/gtest.h>

class DeviceClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedProfile = device::DeviceProfile::current();
        mSavedIpad = gIsIpad;
        mSavedDimens = gDimens;
    }
    void TearDown() override {
        device::DeviceProfile::setCurrent(mSavedProfile);
        gIsIpad = mSavedIpad;
        gDimens = mSavedDimens;
        foundation::Paths::setBundleOverride("");
    }
    // Becomes the device, as start-up would: the profile, then the launch-time iPad flag.
    static void become(const std::string& identifier, double scale, double nativeScale = 0,
                       const std::string& modelName = "") {
        const std::string model = !modelName.empty()               ? modelName
                                  : identifier.starts_with("iPad") ? "iPad"
                                                                   : "iPhone";
        device::DeviceProfile::setCurrent(device::DeviceProfile{
            "test", identifier, model, {320, 480}, scale, nativeScale > 0 ? nativeScale : scale});
        gIsIpad = UIDeviceHardware::isIpad();
    }
    static void becomeBuiltIn(const std::string& name) {
        device::DeviceProfile::setCurrent(name);
        gIsIpad = UIDeviceHardware::isIpad();
    }

private:
    device::DeviceProfile mSavedProfile;
    bool mSavedIpad = false;
    foundation::Dictionary mSavedDimens;
};
