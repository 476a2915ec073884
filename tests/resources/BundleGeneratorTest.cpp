// The bundle generator gathers the layout keys and texts of the shared resources and of every tool's
// resources/ folder into one set of tables, so a key given twice would silently take one of two values:
// the build stops instead and names both places.
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

#include "platform/foundation/Files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testing_support::TempDir;

// One file written into the case's temporary source tree before the generator runs.
struct File {
    std::string path; // inside the source tree of the case
    std::string text;
};

struct Case {
    const char* name;
    std::vector<File> files;
    std::string key;
    // Places of dimens.tsv entries carry ":line", counting from 1; plist texts are named by file
    // only.
    std::vector<std::string> places; // inside the source tree: the two that give the key
};

std::string table(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + body +
           "</dict>\n</plist>\n";
}

const std::string kShared = "resources/layout/dimens.tsv";
const std::string kSharedKeys = "# shared\nGENERAL_BUTTON_SPACE 11 11 12 16\nCOMMON_FONT_SIZE 12 13 14 20\n";

const Case kCases[] = {
    {"a tool's layout key that the shared table gives",
     {{kShared, kSharedKeys},
      {"tools/meter/resources/layout/dimens.tsv", "METER_MARGIN 1 2 3 4\nCOMMON_FONT_SIZE 1 2 3 4\n"}},
     "COMMON_FONT_SIZE",
     {"tools/meter/resources/layout/dimens.tsv:2", "resources/layout/dimens.tsv:3"}},
    {"one layout key in two tools, one a part of a tool",
     {{kShared, kSharedKeys},
      {"tools/meter/resources/layout/dimens.tsv", "METER_MARGIN 1 2 3 4\n"},
      {"tools/meter/camera/resources/layout/dimens.tsv", "\n\nMETER_MARGIN 5 6 7 8\n"}},
     "METER_MARGIN",
     {"tools/meter/camera/resources/layout/dimens.tsv:3", "tools/meter/resources/layout/dimens.tsv:1"}},
    {"a text in the shared table and in a tool's",
     {{kShared, kSharedKeys},
      {"resources/strings/en.plist", table("<key>Done</key><string>Done</string>\n")},
      {"tools/clock/resources/strings/en.plist",
       table("<key>Lap</key><string>Lap</string>\n<key>Done</key><string>Finished</string>\n")}},
     "Done",
     {"tools/clock/resources/strings/en.plist", "resources/strings/en.plist"}},
};

// Googletest prints a failing case by its name through this overload, not as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class BundleGeneratorTest : public ::testing::TestWithParam<Case> {};

TEST_P(BundleGeneratorTest, AKeyGivenTwiceFailsTheBuildNamingBothPlaces) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.name);
    TempDir tree;
    // Each file's folder is created before it is written, since the paths nest several levels
    // deep.
    for (const auto& [path, text] : c.files) {
        const std::string file = tree.file(path);
        ASSERT_TRUE(foundation::createFolder(file.substr(0, file.rfind('/'))));
        ASSERT_TRUE(foundation::writeFileAtomically(file, text));
    }
    ASSERT_TRUE(foundation::createFolder(tree.file("tools")));
    ASSERT_TRUE(foundation::createFolder(tree.file("bundle/fonts")));
    // The real bundle's fonts.conf is copied into the case's output folder before the generator
    // runs.
    const auto fonts = foundation::readTextFile(std::string(METROVA_TEST_BUNDLE) + "/fonts/fonts.conf");
    ASSERT_TRUE(fonts);
    ASSERT_TRUE(foundation::writeFileAtomically(tree.file("bundle/fonts/fonts.conf"), *fonts));

    testing_support::Child generator;
    // The generator gets the output folder, the shared resources and the tools folder of the
    // temporary tree; leak reporting is switched off, and its error output goes to errors.txt,
    // which the checks below read.
    ASSERT_TRUE(generator.spawn({std::string(METROVA_TEST_BINARY_DIR) + "/metrova_bundle_generator",
                                 tree.file("bundle"), tree.file("resources"), tree.file("tools")},
                                testing_support::environmentWith({"ASAN_OPTIONS=detect_leaks=0"}),
                                tree.file("errors.txt")));
    // A duplicate key must end the generator with status 1 within 60 seconds.
    EXPECT_EQ(generator.wait(std::chrono::seconds(60)), 1);
    const std::string errors = foundation::readTextFile(tree.file("errors.txt")).value_or("");
    // The key must appear quoted in the message, e.g. "Done".
    EXPECT_NE(errors.find("\"" + c.key + "\""), std::string::npos) << errors;
    // Each place is looked for as a full path inside the temporary tree, so both files must be
    // named in full.
    for (const std::string& place : c.places)
        EXPECT_NE(errors.find(tree.file(place)), std::string::npos) << place << " is not named in:\n"
                                                                    << errors;
}

// Test names are the case index, 0 to 2; the cases' names appear through SCOPED_TRACE and PrintTo.
INSTANTIATE_TEST_SUITE_P(Cases, BundleGeneratorTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
