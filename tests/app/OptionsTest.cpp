/*
 * Exercises parseOptions and optionsHelp: each case passes a list of argument strings, then checks
 * either fields of the returned options or that the optional error is set and holds a given
 * phrase. A flag's value may be the next argument or follow '=', while a flag that takes no value
 * refuses an '=' suffix. Every case builds its own result, so the tests share no state.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

TEST(Options, ParsesFlagsAndValues) {
    // Bare flags, a value given as the next argument and one joined with '=' are mixed on one
    // command line; --camera-file takes a value while --deny-camera takes none.
    auto r = parseOptions({"--headless", "--duration", "2.5", "--snapshot=m.png", "--device", "ipad",
                           "--virtual-clock", "--print-levels", "--camera-file", "photo.jpg", "--deny-camera"});
    // The streamed message is evaluated only when the assertion fails, so error is dereferenced
    // only when it holds a text.
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_TRUE(r.options.headless);
    EXPECT_DOUBLE_EQ(r.options.duration, 2.5);
    EXPECT_EQ(r.options.snapshot, "m.png");
    EXPECT_EQ(r.options.device, "ipad");
    EXPECT_TRUE(r.options.virtualClock);
    EXPECT_TRUE(r.options.printLevels);
    EXPECT_EQ(r.options.cameraFile, "photo.jpg");
    EXPECT_TRUE(r.options.denyCamera);
}

TEST(Options, RejectsBadCommandLines) {
    // One fault each: an unknown flag, a missing value, a non-number, a negative duration, a NaN
    // zoom, a value on a bare flag, a stray positional word, and a negative or non-numeric start
    // time.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},        {"--duration"}, {"--duration", "soon"}, {"--duration", "-1"}, {"--zoom", "nan"},
        {"--headless=yes"}, {"stray"},  {"--start-time", "-5"},  {"--start-time", "tomorrow"},
    };
    for (const auto& args : cases) {
        auto r = parseOptions(args);
        EXPECT_TRUE(r.error) << args[0];
    }
}

TEST(Options, BadValuesAreQuotedWithControlBytesEscaped) {
    // ESC and BEL in the unknown flag come back as four-character \xNN escapes inside single
    // quotes, so the message holds no raw control bytes.
    EXPECT_EQ(parseOptions({"--\x1b]0;x\x07"}).error, "unknown option '--\\x1b]0;x\\x07' (see --help)");
    // A long value is cut short in the message.
    const std::string error = *parseOptions({"--zoom", std::string(200, '9')}).error;
    // The error is dereferenced directly, so the 200-digit zoom must be refused; its quoted copy
    // is cut with "..." before the closing quote, keeping the whole message under 140 bytes.
    EXPECT_LT(error.size(), 140u);
    EXPECT_TRUE(error.ends_with("999...'")) << error;
}

TEST(Options, ToolTakesEveryToolNumber) {
    // With no arguments tool holds no value.
    EXPECT_FALSE(parseOptions({}).options.tool);
    // 0 and 14 are the ends of the accepted range; 6 and 9 lie inside it.
    for (int n : {0, 6, 9, 14}) {
        auto r = parseOptions({"--tool", std::to_string(n)});
        ASSERT_FALSE(r.error) << *r.error;
        EXPECT_EQ(r.options.tool, n);
    }
    EXPECT_EQ(parseOptions({"--tool=7"}).options.tool, 7);
}

TEST(Options, ToolRefusesAnythingButAToolNumber) {
    EXPECT_TRUE(parseOptions({"--tool"}).error);
    // Tools are numbered 0 to 14, written as plain whole numbers.
    for (const char* value : {"15", "-1", "6.5", "six", "", " 6", "+6", "0x6", "99999999999999999999"}) {
        auto r = parseOptions({"--tool", value});
        // ASSERT ends the case before the next line dereferences error.
        ASSERT_TRUE(r.error) << value;
        EXPECT_NE(r.error->find("--tool expects a whole number from 0 to 14"), std::string::npos) << *r.error;
    }
}

TEST(Options, StartTimeSetsTheVirtualClocksWallTime) {
    EXPECT_FALSE(parseOptions({}).options.startTime);
    // The half second in a value this large must survive parsing for EXPECT_DOUBLE_EQ to pass.
    auto r = parseOptions({"--virtual-clock", "--start-time", "1767229200.5"});
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_DOUBLE_EQ(*r.options.startTime, 1767229200.5);
}

TEST(Options, HelpListsEveryOption) {
    std::string help = optionsHelp();
    // The check is a substring search, so a name is also found when it appears inside a longer
    // option name.
    for (const char* name : {"--help", "--headless", "--duration", "--script", "--device", "--audio-file", "--tool",
                             "--start-time", "--location", "--simulate-sensors", "--acceleration-file",
                             "--simulate-acceleration", "--record-acceleration", "--record-rate"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
}

} // namespace

TEST(Options, LocationTakesALatitudeALongitudeAndMaybeAnAltitude) {
    auto r = parseOptions({"--location", "48.85,2.35"});
    ASSERT_FALSE(r.error);
    ASSERT_TRUE(r.options.location);
    EXPECT_DOUBLE_EQ(r.options.location->coordinate.latitude, 48.85);
    EXPECT_DOUBLE_EQ(r.options.location->coordinate.longitude, 2.35);
    // With only two numbers the vertical accuracy is negative, which the test reads as an unknown
    // altitude; a third number sets the altitude and makes it 0.
    EXPECT_LT(r.options.location->verticalAccuracy, 0) << "no altitude given: unknown";
    r = parseOptions({"--location", "45.83,6.86,4808.5"});
    ASSERT_FALSE(r.error);
    EXPECT_DOUBLE_EQ(r.options.location->altitude, 4808.5);
    EXPECT_DOUBLE_EQ(r.options.location->verticalAccuracy, 0);
    // Refused in turn: one number, a latitude of 95, words, an empty altitude after a trailing
    // comma, a word altitude, an altitude of 1e6, and four numbers; all share one message.
    for (const char* bad :
         {"48.85", "95,2", "a,b", "48.85,2.35,", "48.85,2.35,high", "48.85,2.35,1e6", "1,2,3,4"}) {
        auto wrong = parseOptions({"--location", bad});
        ASSERT_TRUE(wrong.error) << bad;
        EXPECT_NE(wrong.error->find("--location needs a latitude"), std::string::npos) << *wrong.error;
    }
}

TEST(Options, TorchIsSimulatedOnlyWhenAsked) {
    EXPECT_FALSE(parseOptions({}).options.simulatedTorch);
    auto r = parseOptions({"--torch", "sim"});
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_TRUE(r.options.simulatedTorch);
    // The match is exact and case-sensitive, so "SIM" and the empty string fail like any unknown
    // word.
    for (const char* bad : {"real", "", "SIM"}) {
        auto wrong = parseOptions({"--torch", bad});
        ASSERT_TRUE(wrong.error) << bad;
        EXPECT_NE(wrong.error->find("--torch knows only sim"), std::string::npos) << *wrong.error;
    }
}

TEST(Options, SensorsAreSimulatedOrReplayedOnlyWhenAsked) {
    EXPECT_FALSE(parseOptions({}).options.simulateSensors);
    EXPECT_TRUE(parseOptions({}).options.accelerationFile.empty());
    // --location may be combined with the sensor flags; its altitude is still read.
    auto r = parseOptions({"--simulate-sensors", "--acceleration-file", "accdata.txt", "--location", "1,2,300"});
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_TRUE(r.options.simulateSensors);
    EXPECT_EQ(r.options.accelerationFile, "accdata.txt");
    EXPECT_DOUBLE_EQ(r.options.location->altitude, 300);
    EXPECT_TRUE(parseOptions({"--simulate-sensors=yes"}).error);
    EXPECT_TRUE(parseOptions({"--acceleration-file"}).error);
}

TEST(Options, AccelerationSimulatorAndRecorderTakeOnlyTheirValues) {
    EXPECT_FALSE(parseOptions({}).options.accelerationSimulator);
    EXPECT_FALSE(parseOptions({}).options.recordAcceleration);
    // The test compares the optional with these numbers, so random, loop and once map to 0, 1 and
    // 2.
    const std::pair<const char*, int> modes[] = {{"random", 0}, {"loop", 1}, {"once", 2}};
    for (const auto& [name, mode] : modes)
        EXPECT_EQ(parseOptions({"--simulate-acceleration", name}).options.accelerationSimulator, mode)
            << name;
    auto r = parseOptions({"--record-acceleration", "2.5", "--record-rate", "50"});
    ASSERT_FALSE(r.error) << *r.error;
    EXPECT_DOUBLE_EQ(*r.options.recordAcceleration, 2.5);
    EXPECT_EQ(r.options.recordRate, 50);
    // Mode names are case-sensitive and must be present; the recording length must be a positive
    // number, and the refused rates 0, -1, 101 and 2.5 surround the accepted 50.
    const std::vector<std::vector<std::string>> refused = {{"--simulate-acceleration", "Random"},
                                                           {"--simulate-acceleration", ""},
                                                           {"--simulate-acceleration"},
                                                           {"--record-acceleration", "0"},
                                                           {"--record-acceleration", "-3"},
                                                           {"--record-acceleration", "nan"},
                                                           {"--record-rate", "0"},
                                                           {"--record-rate", "-1"},
                                                           {"--record-rate", "101"},
                                                           {"--record-rate", "2.5"}};
    // args[1] is guarded because one refused case has no value.
    for (const auto& args : refused)
        EXPECT_TRUE(parseOptions(args).error) << args[0] << " " << (args.size() > 1 ? args[1] : "");
}
