/*
 * Checks how excludeApplicationFilesFromBackup marks entries in a temporary Documents and Library
 * pair, reading each mark back with services::isExcludedFromBackup. Before each test the fixture
 * builds both folders and a file outside them, and it skips the test when the file system cannot
 * take the mark. One test runs the exclusion once over prepared entries and checks each result.
 * The other passes a missing folder and an empty library path.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/foundation/Files.h"
#include "platform/services/BackupExclusion.h"
#include "common/BackupExclusion.h"
#include "tests/support/TestSupport.h"

using namespace foundation;

namespace {

struct BackupExclusionTest : ::testing::Test {
    // Declared before the paths below, since their initialisers call dir.file and members are
    // built in declaration order.
    testing_support::TempDir dir;
    std::string documents = dir.file("Documents");
    std::string library = dir.file("Library");
    std::string outside = dir.file("outside.txt");

    void SetUp() override {
        createFolder(documents);
        createFolder(library);
        writeFileAtomically(outside, std::string("not ours"));
        // An empty probe file shows whether marking works here at all, before any assertion relies
        // on it.
        writeFileAtomically(dir.file("probe"), std::string());
        if (!services::excludeFromBackup(dir.file("probe")))
            GTEST_SKIP() << "this file system keeps no extended attributes";
    }
    void touch(const std::string& path) { ASSERT_TRUE(writeFileAtomically(path, std::string("x"))); }
};

TEST_F(BackupExclusionTest, UserFilesAndTimerSessionsLeaveTheBackupSettingsAndSessionsStay) {
    // Each name is paired with whether it should end up marked; the capital-S settings file
    // expects the opposite of its lowercase twin.
    const std::vector<std::pair<std::string, bool>> documentEntries = {
        {"settings_1.3.0.dat", false},  {"stopwatch_4.0.1b11.dat", false}, {"calib_plumb.dat", false},
        {"metro_dat_2.3.0.dat", false}, {"timer_cell_3.dat", false},       {"timer_4.0.1b11_0.dat", true},
        {"my recording.csv", true},     {"Settings_1.3.0.dat", true},
    };
    for (const auto& [name, excluded] : documentEntries)
        touch(joinPath(documents, name));
    createFolder(joinPath(documents, "Inbox"));
    touch(joinPath(documents, "Inbox/stays.txt"));
    touch(joinPath(library, "settings_1.3.0.dat"));
    touch(joinPath(library, "local_notifications.plist"));
    // A link the user put there must not carry the mark to a file outside the folder.
    ASSERT_EQ(::symlink(outside.c_str(), joinPath(documents, "link").c_str()), 0);

    // Runs once, after every entry and the link exist, so every later check sees the same single
    // pass.
    excludeApplicationFilesFromBackup(documents, library);

    for (const auto& [name, excluded] : documentEntries)
        EXPECT_EQ(services::isExcludedFromBackup(joinPath(documents, name)), excluded) << name;
    EXPECT_TRUE(services::isExcludedFromBackup(joinPath(documents, "Inbox")));
    EXPECT_FALSE(services::isExcludedFromBackup(joinPath(documents, "Inbox/stays.txt"))) << "top level only";
    EXPECT_TRUE(services::isExcludedFromBackup(joinPath(library, "settings_1.3.0.dat")))
        << "no exception there";
    EXPECT_TRUE(services::isExcludedFromBackup(joinPath(library, "local_notifications.plist")));
    EXPECT_FALSE(services::isExcludedFromBackup(outside));
}

TEST_F(BackupExclusionTest, MissingFoldersAndFilesAreLeftAlone) {
    // An empty library path and a missing documents folder must both pass without error.
    excludeApplicationFilesFromBackup(dir.file("none"), "");
    // The file under the missing folder cannot be marked afterwards, so the exclusion did not
    // create that folder.
    EXPECT_FALSE(services::excludeFromBackup(dir.file("none/file")));
    EXPECT_FALSE(services::isExcludedFromBackup(dir.file("none/file")));
}

} // namespace
