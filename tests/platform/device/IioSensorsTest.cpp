// The kernel's sensors read from fake sysfs trees: units, scale and offset, the mount matrix, which
// device is chosen, and trees that lie.
#include "platform/device/IioSensors.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/device/SensorFacilities.h"
#include "platform/device/SensorManager.h"
#include "platform/foundation/SharedInstance.h"
#include "tests/support/FakeIioTree.h"
#include "tests/support/TestSupport.h"

namespace {

using testing_support::FakeIioTree;

class IioSensorsTest : public testing_support::AppEnvironmentTest {
protected:
    void TearDown() override {
        foundation::resetSharedInstances();
        AppEnvironmentTest::TearDown();
    }
    std::string device(const std::string& name, const FakeIioTree::Attributes& attributes) {
        return mTree.device(name, attributes);
    }
    void set(const std::string& device, const std::string& file, const std::string& text) {
        mTree.set(device, file, text);
    }
    const std::string& root() const { return mTree.root(); }
    FakeIioTree mTree;
};

FakeIioTree::Attributes accelerometer(const std::string& x, const std::string& y, const std::string& z) {
    return FakeIioTree::accelerometer(x, y, z);
}

TEST_F(IioSensorsTest, ReadingsComeInTheToolsUnitsAndTheDevicesAxes) {
    // Lying face up the chip feels 1 g upwards (1000 counts of 9.8 mm/s²): the tools read −1 g on z.
    device("iio:device0", accelerometer("0", "0", "1000"));
    auto motion = device::findIioAccelerometer(root());
    ASSERT_TRUE(motion);
    EXPECT_EQ(motion->name(), "industrial I/O device iio:device0 (lis3dh)");
    EXPECT_TRUE(motion->isHardware());
    auto a = motion->read();
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->x, 0, 1e-12);
    EXPECT_NEAR(a->z, -1, 1e-9);

    // The readings follow the raw values; an axis's own scale and offset win over the shared ones.
    set("iio:device0", "in_accel_y_raw", "-510");
    EXPECT_NEAR(motion->read()->y, 0.51, 1e-9);
    set("iio:device0", "in_accel_y_offset", "10");
    set("iio:device0", "in_accel_y_scale", "0.01961330");
    a = device::findIioAccelerometer(root())->read();
    EXPECT_NEAR(a->y, 1, 1e-9);

    // A chip mounted turned a quarter about z: the device's x is the chip's y.
    set("iio:device0", "in_accel_mount_matrix", "0, 1, 0; -1, 0, 0; 0, 0, 1");
    a = device::findIioAccelerometer(root())->read();
    EXPECT_NEAR(a->x, 1, 1e-9);
    EXPECT_NEAR(a->y, 0, 1e-9);
    EXPECT_NEAR(a->z, -1, 1e-9);

    // The field in gauss (ready values) becomes microtesla; pressure stays in kilopascals.
    device("iio:device1",
           {{"in_magn_x_input", "0.2"}, {"in_magn_y_input", "-0.05"}, {"in_magn_z_input", "0.4"}});
    device("iio:device2", {{"in_pressure_raw", "101325"}, {"in_pressure_scale", "0.001"}});
    auto field = device::findIioMagnetometer(root())->read();
    EXPECT_NEAR(field->x, 20, 1e-9);
    EXPECT_NEAR(field->y, -5, 1e-9);
    EXPECT_NEAR(field->z, 40, 1e-9);
    EXPECT_NEAR(device::findIioBarometer(root())->read()->kilopascals, 101.325, 1e-9);
}

TEST_F(IioSensorsTest, TheScreensSensorComesBeforeTheKeyboardsAndDevicesInKernelOrder) {
    EXPECT_FALSE(device::findIioAccelerometer(root())) << "an empty tree has no sensor";
    EXPECT_FALSE(device::findIioAccelerometer(root() + "/absent"));
    device("iio:device10", accelerometer("0", "0", "1000"));
    EXPECT_EQ(device::findIioAccelerometer(root())->name(), "industrial I/O device iio:device10 (lis3dh)");
    device("iio:device2", accelerometer("0", "0", "1000"));
    set("iio:device2", "label", "accel-base");
    EXPECT_EQ(device::findIioAccelerometer(root())->name(), "industrial I/O device iio:device10 (lis3dh)");
    device("iio:device3", accelerometer("0", "0", "1000"));
    EXPECT_EQ(device::findIioAccelerometer(root())->name(), "industrial I/O device iio:device3 (lis3dh)");
    // A device with two axes only is no accelerometer.
    device("iio:device1", {{"in_accel_x_raw", "0"}, {"in_accel_y_raw", "0"}});
    EXPECT_EQ(device::findIioAccelerometer(root())->name(), "industrial I/O device iio:device3 (lis3dh)");
}

TEST_F(IioSensorsTest, HostileAttributesAreRefusedWithTheirReasonOrReadAsNoReading) {
    // A scale that is not a number, or 0, would turn every reading into nonsense: the device is
    // passed over, and the reason says which attribute and what it holds.
    const struct {
        const char* file;
        const char* text;
        const char* reason;
    } refusals[] = {
        {"in_accel_scale", "fast", "its in_accel_scale is 'fast', not a number"},
        {"in_accel_scale", "0", "its in_accel_scale is '0', not a usable scale"},
        {"in_accel_scale", "inf", "its in_accel_scale is 'inf', not a number"},
        {"in_accel_z_offset", "1e999", "its in_accel_z_offset is '1e999', not a number"},
        {"in_accel_x_scale", "0.01 0.02", "its in_accel_x_scale is '0.01 0.02', not a number"},
    };
    for (const auto& c : refusals) {
        FakeIioTree tree;
        tree.device("iio:device0", accelerometer("0", "0", "1000"));
        tree.set("iio:device0", c.file, c.text);
        std::vector<std::string> refused;
        EXPECT_FALSE(device::findIioAccelerometer(tree.root(), &refused)) << c.file << " " << c.text;
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_NE(refused[0].find("industrial I/O device iio:device0 (lis3dh): "), std::string::npos)
            << refused[0];
        EXPECT_NE(refused[0].find(c.reason), std::string::npos) << refused[0];
    }

    // Readings that cannot be had are no reading, never a wrong one, and never hang: a raw value
    // that is text, overflows, or is far too long; a FIFO or a folder in place of an attribute.
    device("iio:device0", accelerometer("0", "0", "1000"));
    auto motion = device::findIioAccelerometer(root());
    ASSERT_TRUE(motion);
    for (const std::string& raw :
         std::vector<std::string>{"twelve", "1e999", std::string(200, '1'), "", "12\n13"}) {
        set("iio:device0", "in_accel_x_raw", raw);
        EXPECT_FALSE(motion->read()) << raw;
    }
    set("iio:device0", "in_accel_x_raw", "5");
    EXPECT_TRUE(motion->read());
    ::unlink(mTree.file("iio:device0/in_accel_x_raw").c_str());
    ASSERT_EQ(::mkfifo(mTree.file("iio:device0/in_accel_x_raw").c_str(), 0600), 0);
    EXPECT_FALSE(motion->read());
    EXPECT_FALSE(device::findIioAccelerometer(root())) << "a FIFO is no attribute";

    // A pressure that is not above 0 is no reading; a mount matrix that cannot be read, or that
    // would zero every reading, leaves the chip's axes.
    device("iio:device1", {{"in_pressure_input", "-3"}});
    EXPECT_FALSE(device::findIioBarometer(root())->read());
    device("iio:device2", accelerometer("0", "0", "1000"));
    for (const char* matrix : {"1, 0; 0, 1", "0, 0, 0; 0, 0, 0; 0, 0, 0", "nan, 0, 0; 0, 1, 0; 0, 0, 1"}) {
        set("iio:device2", "in_accel_mount_matrix", matrix);
        auto a = device::findIioAccelerometer(root())->read();
        ASSERT_TRUE(a) << matrix;
        EXPECT_NEAR(a->z, -1, 1e-9) << matrix;
    }
}

// The real backend, found in a tree of the test's own, delivers through its manager on the virtual
// clock at the interval asked for.
TEST_F(IioSensorsTest, AFakeSysfsAccelerometerDeliversThroughItsManager) {
    device("iio:device0", accelerometer("0", "-1000", "0"));
    device::motionFacility().choose([root = root()] { return device::findIioAccelerometer(root); });
    auto manager = device::MotionManager::create();
    ASSERT_TRUE(manager->isAvailable());
    manager->setUpdateInterval(0.05);
    std::vector<std::pair<double, device::Acceleration>> got;
    manager->startUpdates([&](const std::optional<device::Acceleration>& a) {
        ASSERT_TRUE(a);
        got.push_back({loop().now(), *a});
    });
    loop().runFor(0.2);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_NEAR(got[0].first, 0.05, 1e-9);
    EXPECT_NEAR(got[3].first, 0.2, 1e-9);
    EXPECT_NEAR(got[0].second.y, 1, 1e-9) << "held upside down";
    EXPECT_DOUBLE_EQ(got[3].second.timestamp, got[3].first);
    set("iio:device0", "in_accel_y_raw", "1000");
    loop().runFor(0.05);
    EXPECT_NEAR(got.back().second.y, -1, 1e-9);
}

} // namespace
