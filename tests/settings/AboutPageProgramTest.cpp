// The About page in the program itself, not only in the test binary: on each device class a script
// flips to the settings screen, opens the page by its class name and takes a picture
// (about-program-<device>.png in the build folder). A page the program's own registry lacks makes the script
// fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/foundation/Files.h"
#include "platform/graphics/Image.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestSupport.h"

namespace {

struct DeviceCase {
    const char* device;
    // Where the meter's info button is on this device class, in points.
    double infoX, infoY;
    friend void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.device; }
};

class AboutPageProgramTest : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(AboutPageProgramTest, TheProgramOpensTheAboutPage) {
    const DeviceCase& c = GetParam();
    testing_support::TempDir run;
    const std::string before = run.file("before.png");
    const std::string about = std::string(METROVA_TEST_BINARY_DIR) + "/about-program-" + c.device + ".png";
    std::ofstream(run.file("script.txt"))
        << "wait 1\ntap " << c.infoX << " " << c.infoY << "\nwait 1\nsnapshot " << before
        << "\npage AboutView\nwait 1\nsnapshot " << about << "\ntap " << c.infoX << " " << c.infoY
        << "\nwait 2\n";
    const std::string command = "METROVA_HOME='" + run.path() + "' XDG_RUNTIME_DIR='" + run.path() +
                                "' " METROVA_TEST_BINARY_DIR "/metrova --headless --virtual-clock --device " +
                                c.device + " --script '" + run.file("script.txt") + "' >/dev/null 2>'" +
                                run.file("err") + "'";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0)
        << foundation::readTextFile(run.file("err")).value_or("");

    // The page slid in over the meter's settings page: most of the screen below the bar changed.
    const graphics::Image shown = graphics::Image::fromFile(about),
                          earlier = graphics::Image::fromFile(before);
    ASSERT_TRUE(shown && earlier);
    ASSERT_EQ(shown.pixelWidth(), earlier.pixelWidth());
    int changed = 0, all = 0;
    for (int y = shown.pixelHeight() / 8; y < shown.pixelHeight(); y += 4)
        for (int x = 0; x < shown.pixelWidth(); x += 4, ++all)
            changed += !testsupport::near(shown.pixel(x, y), earlier.pixel(x, y), 8);
    EXPECT_GT(changed, all / 3) << changed << " of " << all;
}

INSTANTIATE_TEST_SUITE_P(DeviceClasses, AboutPageProgramTest,
                         ::testing::Values(DeviceCase{"iphone", 291, 24}, DeviceCase{"iphone6", 346, 26},
                                           DeviceCase{"iphone6plus", 378, 32}, DeviceCase{"ipad", 716, 50}),
                         [](const auto& info) { return std::string(info.param.device); });

} // namespace
