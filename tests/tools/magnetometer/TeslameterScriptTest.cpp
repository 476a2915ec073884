// The magnetometer driven through the program itself: a tap on the graph, "Export Data via Email",
// then Send on the mail sheet, leaves a mail in the outbox whose zip holds the log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/foundation/Files.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ZipEntries.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string decodeBase64(const std::string& text) {
    static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    int bits = 0, value = 0;
    for (char c : text) {
        const auto at = kAlphabet.find(c);
        if (at == std::string::npos)
            continue;
        value = value << 6 | int(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char(value >> bits & 0xff);
        }
    }
    return out;
}

TEST(TeslameterScript, ExportingTheLogLeavesAMailWithItsZipInTheOutbox) {
    testing_support::TempDir home;
    std::ofstream(home.file("script.txt"))
        << "wait 3\ntap 187 340\nwait 0.5\ntap 187 340\nwait 1\ntap 350 22\nwait 1\n";
    const std::string command =
        "METROVA_HOME='" + home.path() +
        "' " METROVA_TEST_BINARY_DIR
        "/metrova --headless --virtual-clock --device iphone6 --tool 10 --simulate-sensors "
        "--duration 8 --script '" +
        home.file("script.txt") + "' >/dev/null 2>'" + home.file("err") + "'";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0) << slurp(home.file("err"));
    const auto outbox = foundation::listFolder(home.file("Outbox"));
    ASSERT_EQ(outbox.size(), 1u) << slurp(home.file("err"));
    EXPECT_TRUE(outbox[0].ends_with(".eml"));
    const std::string mail = slurp(home.file("Outbox/" + outbox[0]));
    EXPECT_NE(mail.find("Metrova data"), std::string::npos);
    const auto name = mail.find("TeslameterData.zip");
    ASSERT_NE(name, std::string::npos);
    // The attachment's body: the base64 lines after the part's headers, up to the closing boundary.
    const auto body = mail.find("\r\n\r\n", name);
    const auto end = mail.find("\r\n--", body + 4);
    ASSERT_NE(body, std::string::npos);
    std::ofstream(home.file("attached.zip"), std::ios::binary)
        << decodeBase64(mail.substr(body + 4, end - body - 4));
    const auto entries = testing_support::readArchive(home.file("attached.zip"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "TeslameterData.csv");
    const std::string& csv = entries[0].content;
    EXPECT_EQ(csv.rfind("Date,Time,X-Axis,Y-Axis,Z-Axis,EMF,Unit\n", 0), 0u);
    // Every row has the header's seven fields.
    std::istringstream lines(csv);
    int rows = 0;
    for (std::string line; std::getline(lines, line); ++rows)
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 6) << line;
    EXPECT_GT(rows, 10);
}

} // namespace
