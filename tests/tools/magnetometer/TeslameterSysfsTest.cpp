// The magnetometer's screen on a machine with an industrial I/O magnetometer: the kernel's device tree
// is a fake one of the test's own, read by the real backend, and the screen follows its raw values.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/device/IioSensors.h"
#include "platform/device/SensorFacilities.h"
#include "platform/ui/Label.h"
#include "tests/support/FakeIioTree.h"
#include "tests/support/FakeSensorBackend.h"
#include "tests/tools/ToolWindowFixture.h"
#include "tools/magnetometer/TeslameterGraphView.h"
#include "tools/magnetometer/TeslameterHistory.h"
#include "tools/magnetometer/TeslameterViewController.h"

namespace {

class TeslameterSysfsTest : public ToolWindowTest<TeslameterViewController> {
protected:
    void chooseFacilities() override {
        // A compass chip as the kernel shows it: raw counts and one scale in gauss for the three axes.
        mTree.device("iio:device0", {{"name", "ak09911"},
                                     {"in_magn_x_raw", "180"},
                                     {"in_magn_y_raw", "240"},
                                     {"in_magn_z_raw", "0"},
                                     {"in_magn_scale", "0.001"}});
        device::magnetometerFacility().choose(
            [root = mTree.root()] { return device::findIioMagnetometer(root); });
        device::orientationFacility().chooseBackend(nullptr);
    }
    void setField(const char* x, const char* y, const char* z) {
        mTree.set("iio:device0", "in_magn_x_raw", x);
        mTree.set("iio:device0", "in_magn_y_raw", y);
        mTree.set("iio:device0", "in_magn_z_raw", z);
    }
    // Whether the graph's line passes near a point of the graph view (the pixels around it are bright).
    bool lineNear(double x, double y) {
        mWindow->render();
        const graphics::Image shown = mWindow->snapshot();
        const graphics::Point p = view().graphView()->convertPointToView({x, y}, nullptr);
        for (int dy = -2; dy <= 2; ++dy) {
            const std::uint32_t argb = shown.pixel(int(p.x * 2), int(p.y * 2) + dy);
            if (((argb >> 16) & 0xff) > 200 && ((argb >> 8) & 0xff) > 200 && (argb & 0xff) > 200)
                return true;
        }
        return false;
    }

    testing_support::FakeIioTree mTree;
};

TEST_F(TeslameterSysfsTest, TheReadOutsAndGraphFollowTheDevicesRawValues) {
    openWindow();
    run(1.05);
    ASSERT_TRUE(view().isMeasuring());
    // 180 and 240 thousandths of a gauss: 18 and 24 µT, 30 µT in all.
    EXPECT_EQ(view().magnitudeLabel()->text(), "30.0");
    EXPECT_EQ(view().xyzLabels()[0]->text(), "X:   18.0");
    EXPECT_EQ(view().xyzLabels()[1]->text(), "Y:   24.0");
    EXPECT_EQ(view().xyzLabels()[2]->text(), "Z:   0.0");
    const auto& history = view().history();
    ASSERT_EQ(history.sampleCount(), 5);

    setField("-360", "0", "480");
    run(1);
    EXPECT_EQ(view().magnitudeLabel()->text(), "60.0");
    EXPECT_EQ(view().xyzLabels()[0]->text(), "X:   -36.0");
    EXPECT_EQ(view().xyzLabels()[2]->text(), "Z:   48.0");
    ASSERT_EQ(history.sampleCount(), 10);
    EXPECT_DOUBLE_EQ(history.magnitude(0), 60);
    EXPECT_DOUBLE_EQ(history.magnitude(4), 60);
    EXPECT_DOUBLE_EQ(history.magnitude(5), 30);

    // On the graph: the newest stretch at 60 µT, the older one at 30 µT, and nothing between them
    // where the new stretch is drawn.
    const double h = view().graphView()->bounds().height();
    const int grid = view().graphView()->getGridHeight();
    const double newer = (history.xPosition(1) + history.xPosition(2)) / 2;
    const double older = (history.xPosition(6) + history.xPosition(7)) / 2;
    ASSERT_GT(older, 0);
    const double y60 = TeslameterGraphView::pointY(h, grid, 60),
                 y30 = TeslameterGraphView::pointY(h, grid, 30);
    ASSERT_GT(y60, 0);
    EXPECT_TRUE(lineNear(newer, y60));
    EXPECT_FALSE(lineNear(newer, y30));
    EXPECT_TRUE(lineNear(older, y30));

    // A device that cannot be read for a while: "NA", and the graph waits.
    setField("oops", "0", "480");
    run(1);
    EXPECT_EQ(view().magnitudeLabel()->text(), "NA");
    EXPECT_EQ(history.sampleCount(), 10);
    setField("0", "600", "800");
    run(0.25);
    EXPECT_EQ(view().magnitudeLabel()->text(), "100.0");
    EXPECT_EQ(history.sampleCount(), 11);
}

} // namespace
