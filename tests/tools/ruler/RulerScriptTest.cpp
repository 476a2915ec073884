// The ruler and the protractor driven through the program itself, as a user would: opened with
// --tool 1 and --tool 0 on the iPhone 6 class, the hand dragged, a length and an angle typed on the
// keypad; the settings file the program leaves holds where they ended.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "common/SettingsKeys.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestSupport.h"

namespace {

std::string errors(const testing_support::TempDir& home) {
    return foundation::readTextFile(home.file("err")).value_or("");
}

int runScript(const testing_support::TempDir& home, int tool, const std::string& script) {
    std::ofstream(home.file("script.txt")) << script;
    const std::string command = "METROVA_HOME='" + home.path() +
                                "' " METROVA_TEST_BINARY_DIR
                                "/metrova --headless --virtual-clock --device iphone6 --tool " +
                                std::to_string(tool) + " --script '" + home.file("script.txt") +
                                "' >/dev/null 2>'" + home.file("err") + "'";
    return WEXITSTATUS(std::system(command.c_str()));
}

foundation::Dictionary settingsLeft(const testing_support::TempDir& home) {
    const auto plist = foundation::readPropertyList(home.path() + "/Documents/settings_1.3.0.dat");
    return plist ? plist->dictionaryValue() : foundation::Dictionary();
}

class RulerScriptTest : public testing_support::AppEnvironmentTest {};

// On the iPhone 6 the landscape screen is turned into the window: a point (x, y) of the ruler is at
// (375 - y, x) of the window. The hand starts at x 240 across the middle of the strip.
TEST_F(RulerScriptTest, TheHandIsDraggedAndALengthTyped) {
    testing_support::TempDir home;
    const std::string script = "wait 0.5\n"
                               "drag 187 240 187 340 0.5\n"
                               "wait 0.5\n"
                               "snapshot " +
                               home.file("dragged.png") +
                               "\n"
                               // The primary read-out, then 2, 5 and Done on the keypad that slides in.
                               "tap 349 130\n"
                               "wait 0.6\n"
                               "snapshot " +
                               home.file("keypad.png") +
                               "\n"
                               "tap 282 292\n"
                               "tap 218 292\n"
                               "tap 125 455\n"
                               "wait 1\n"
                               "snapshot " +
                               home.file("typed.png") +
                               "\n"
                               "terminate\n";
    ASSERT_EQ(runScript(home, 1, script), 0) << errors(home);
    EXPECT_TRUE(foundation::fileExists(home.file("dragged.png")));
    EXPECT_TRUE(foundation::fileExists(home.file("typed.png")));
    const foundation::Dictionary settings = settingsLeft(home);
    // 25 cm at 163 points an inch is 1604.3 points: page 2 of 667 points, 270.3 points into it.
    EXPECT_EQ(settings[kRulerCurrentPage].intValue(), 2);
    EXPECT_NEAR(settings[kRulerCurrentX].doubleValue(), 25 * 163 / 2.54 - 2 * 667, 0.01);
}

TEST_F(RulerScriptTest, TheProtractorsHandIsDraggedAndAnAngleTyped) {
    testing_support::TempDir home;
    // The protractor's centre is the middle of the window's left edge; a drag from straight up (to
    // the right, in the window) a quarter turn towards the screen's top turns the hand to 0.
    const std::string script = "wait 0.5\n"
                               "drag 200 333 200 150 0.5\n"
                               "wait 0.5\n"
                               "snapshot " +
                               home.file("dragged.png") +
                               "\n"
                               "tap 347 110\n"
                               "wait 0.6\n"
                               "snapshot " +
                               home.file("keypad.png") +
                               "\n"
                               // 4, 5 and Done on the keypad that slid up: 45 degrees.
                               "tap 205 192\n"
                               "tap 205 286\n"
                               "tap 90 473\n"
                               "wait 1\n"
                               "snapshot " +
                               home.file("typed.png") +
                               "\n"
                               "terminate\n";
    ASSERT_EQ(runScript(home, 0, script), 0) << errors(home);
    EXPECT_TRUE(foundation::fileExists(home.file("dragged.png")));
    EXPECT_TRUE(foundation::fileExists(home.file("typed.png")));
    const foundation::Dictionary settings = settingsLeft(home);
    EXPECT_NEAR(settings[kProtractorLastAngle].doubleValue(), 3.14159265358979 / 4, 1e-6);
}

} // namespace
