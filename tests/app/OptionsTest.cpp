#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

TEST(Options, ParsesFlagsAndValues) {
    auto r = parseOptions({"--headless", "--duration", "2.5", "--snapshot=m.png", "--device", "ipad",
                           "--virtual-clock", "--print-levels"});
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_DOUBLE_EQ(r.options.duration, 2.5);
    EXPECT_EQ(r.options.snapshot, "m.png");
    EXPECT_EQ(r.options.device, "ipad");
    EXPECT_TRUE(r.options.virtualClock);
    EXPECT_TRUE(r.options.printLevels);
}

TEST(Options, RejectsBadCommandLines) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},        {"--duration"}, {"--duration", "soon"}, {"--duration", "-1"}, {"--zoom", "nan"},
        {"--headless=yes"}, {"stray"},
    };
    for (const auto& args : cases) {
        auto r = parseOptions(args);
        EXPECT_TRUE(r.error) << args[0];
    }
}

TEST(Options, BadValuesAreQuotedWithControlBytesEscaped) {
    EXPECT_EQ(parseOptions({"--\x1b]0;x\x07"}).error, "unknown option '--\\x1b]0;x\\x07' (see --help)");
    // A long value is cut short in the message.
    const std::string error = *parseOptions({"--zoom", std::string(200, '9')}).error;
    EXPECT_LT(error.size(), 140u);
    EXPECT_TRUE(error.ends_with("999...'")) << error;
}

TEST(Options, HelpListsEveryOption) {
    std::string help = optionsHelp();
    for (const char* name : {"--help", "--headless", "--duration", "--script", "--device", "--audio-file"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
}

} // namespace
