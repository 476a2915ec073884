// The meter driven through the program itself, as a user would: a tap on the graph, "Export Data via
// Email", then Send on the mail sheet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/foundation/Files.h"
#include "tests/support/TestSupport.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs metrova headless on the iPhone 6 class with its home in the folder; returns its exit status.
int runScript(const testing_support::TempDir& home, const std::string& script,
              const std::string& extra = {}) {
    std::ofstream(home.file("script.txt")) << script;
    const std::string command =
        "METROVA_HOME='" + home.path() +
        "' " METROVA_TEST_BINARY_DIR
        "/metrova --headless --virtual-clock --device iphone6 --duration 6 --script '" +
        home.file("script.txt") + "' " + extra + " >/dev/null 2>'" + home.file("err") + "'";
    return WEXITSTATUS(std::system(command.c_str()));
}

// Graph, then the menu's first entry, then (when the sheet is up) its Send button.
const char* kExportScript = "wait 2\ntap 187 200\nwait 0.5\ntap 187 210\nwait 1\ntap 350 22\nwait 1\n";

TEST(DecibelScript, ExportingByMailLeavesTheRunsLogInTheOutbox) {
    testing_support::TempDir home;
    ASSERT_EQ(runScript(home, kExportScript), 0) << slurp(home.file("err"));
    const auto outbox = foundation::listFolder(home.file("Outbox"));
    ASSERT_EQ(outbox.size(), 1u) << slurp(home.file("err"));
    const std::string mail = slurp(home.file("Outbox/" + outbox[0]));
    EXPECT_NE(mail.find("Metrova data"), std::string::npos);
    EXPECT_NE(mail.find("DecibelData.zip"), std::string::npos);
    EXPECT_NE(mail.find("application/zip"), std::string::npos);
    const std::string csv = slurp(home.file("tmp/DecibelData.csv"));
    EXPECT_EQ(csv.rfind("Date,Time,Level,Peak\n", 0), 0u);
    EXPECT_GT(std::count(csv.begin(), csv.end(), '\n'), 10);
}

TEST(DecibelScript, WithoutMailTheNoticeComesAndNothingIsSent) {
    testing_support::TempDir home;
    // The notice over the graph menu's place; its Close lets the meter run on.
    const std::string script = "wait 2\ntap 187 200\nwait 0.5\ntap 187 210\nwait 1\nsnapshot " +
                               home.file("notice.png") + "\ntap 187 390\nwait 1\n";
    ASSERT_EQ(runScript(home, script, "--no-mail"), 0) << slurp(home.file("err"));
    EXPECT_TRUE(foundation::listFolder(home.file("Outbox")).empty());
    EXPECT_TRUE(foundation::fileExists(home.file("notice.png")));
}

} // namespace
