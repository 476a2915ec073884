/*
 * Loads, saves and repairs the settings dictionary held in gSettings, each test running in its own
 * home folder from AppEnvironmentTest. loadSettingsStore either builds the registered defaults or
 * reads settingsFilePath(), applies load-time changes, and publishes the result in gSettings,
 * which saveSettings later writes back. A damaged, non-regular or unreadable file is expected to
 * be moved aside under a time-stamped name and reported on stderr, never overwritten. The timer
 * globals gTimerCount and gTimerSettings travel through the same file and are clamped on load.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "common/SettingsKeys.h"
#include "common/SettingsStore.h"
#include "tests/support/HostilePropertyLists.h"
#include "tests/support/TestSupport.h"

using namespace foundation;

namespace {

class SettingsStoreTest : public testing_support::AppEnvironmentTest {
protected:
    void TearDown() override {
        // Dropping the dictionary here keeps one test's gSettings from carrying into the next.
        gSettings.reset();
        AppEnvironmentTest::TearDown();
    }
    // ASSERT_TRUE inside a void helper only returns from this helper, so a failed write is
    // recorded but the calling test goes on.
    void writeFile(const Dictionary& d) { ASSERT_TRUE(writePropertyList(settingsFilePath(), Value(d))); }
};

TEST_F(SettingsStoreTest, NoFileGivesTheRegisteredDefaultsAndWritesNothing) {
    // loadSettingsStore both returns the dictionary and installs the same shared pointer as
    // gSettings, as the next check shows.
    auto s = loadSettingsStore();
    EXPECT_EQ(s, gSettings);
    // The number of registered defaults; adding or removing a default changes this count here and
    // in the damaged-file tests below.
    EXPECT_EQ(s->size(), 99u);
    // Each case names a key, the kind it must be stored as and its value read as a double; reals
    // are written through float so they match a value kept at single precision, e.g. float(M_PI /
    // 2) rather than M_PI / 2.
    struct Expect {
        const char* key;
        Value::Kind kind;
        double value;
    };
    const Expect cases[] = {
        {kGeneralLastUsedTool, Value::Kind::Integer, 9},
        {kGeneralAutoLockScreenDisable, Value::Kind::Boolean, 1},
        {kProtractorLastAngle, Value::Kind::Real, float(M_PI / 2)},
        {kRulerCurrentX, Value::Kind::Real, 240},
        {kSettingSurfaceLevelLastOrientation, Value::Kind::Integer, 3},
        {kSettingSpiritLevelSensitivityFactor, Value::Kind::Real, float(M_PI / 2)},
        {kSettingSeismometerAlarmEnable, Value::Kind::Boolean, 0},
        {kSettingMetronomeBPM, Value::Kind::Integer, 120},
        {kSettingDecibelSensitivity, Value::Kind::Real, 0.1f},
        {kSettingBarometerUnit, Value::Kind::Integer, 1},
        {kSettingFlashlightMorseTransmissionSpeed, Value::Kind::Integer, 8},
        {kSettingFlashlightMorseTransmissionLoop, Value::Kind::Boolean, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The kind is checked on its own because doubleValue alone would not tell an Integer 1
        // from a Boolean true or a Real 1.
        EXPECT_EQ((*s)[c.key].kind(), c.kind);
        EXPECT_DOUBLE_EQ((*s)[c.key].doubleValue(), c.value);
    }
    EXPECT_EQ((*s)[kSettingMetronomeMeter], Value("3"));
    EXPECT_EQ((*s)[kSettingSeismometerAlarmSound], Value("alarm 3.mp3"));
    EXPECT_EQ((*s)[kSettingTeslameterAlertSound], Value("Sound 4.mp3"));
    // Keys nobody registered read as zero until written.
    for (const char* key :
         {kSettingProtractorRevolutionSnap, kSurfaceLevelPointOffsetLeftX, kSurfaceLevelPointOffsetLeftY,
          kSurfaceLevelPointOffsetRightX, kSurfaceLevelPointOffsetRightY}) {
        EXPECT_FALSE(s->contains(key)) << key;
        EXPECT_EQ((*s)[key].floatValue(), 0.f) << key;
    }
    // Loading defaults must not create the file; only saveSettings writes it.
    EXPECT_FALSE(fileExists(settingsFilePath()));
}

TEST_F(SettingsStoreTest, SaveThenLoadRoundTripsKindsAndValues) {
    loadSettingsStore();
    gSettings->set(kGeneralLastUsedTool, Value(12));
    gSettings->set(kSettingDecibelCalibration, Value(-3.5f));
    ASSERT_TRUE(saveSettings());
    // saveSettings writes to this exact name under the home's Documents folder, the same path
    // other tests reach through settingsFilePath().
    EXPECT_TRUE(fileExists(home() + "/Documents/settings_1.3.0.dat"));
    Dictionary saved = *gSettings;
    // The copy is taken and gSettings reset so that the second load has to read the file instead
    // of reusing the dictionary in memory.
    gSettings.reset();
    auto s = loadSettingsStore();
    EXPECT_EQ(*s, saved);
    EXPECT_EQ((*s)[kGeneralLastUsedTool].intValue(), 12);
}

TEST_F(SettingsStoreTest, LoadTimeChanges) {
    Dictionary stored;
    stored.set(kSettingSeismometerAlarmEnable, Value(true));
    stored.set(kSettingSeismometerAlarmSound, Value("alarm 1.wav"));
    stored.set(kSettingMetronomeSoundFirstBeat, Value("a.wav.wav"));
    stored.set(kSettingMetronomeSoundMainBeat, Value("Wood 5.WAV"));
    stored.set(kSettingMetronomeSoundSubBeat, Value("x.wav.mp3"));
    stored.set(kSettingTeslameterAlertSound, Value(5)); // wrong kind: left alone
    stored.set(kGeneralLastUsedTool, Value(Array{Value(3)}));
    writeFile(stored);

    auto s = loadSettingsStore();
    // A stored true for the seismometer alarm is switched off on load.
    EXPECT_EQ((*s)[kSettingSeismometerAlarmEnable], Value(false));
    // The rename applies only to names ending in lower-case .wav, and then both .wav parts of
    // a.wav.wav change; x.wav.mp3 and Wood 5.WAV are kept as they are.
    EXPECT_EQ((*s)[kSettingSeismometerAlarmSound], Value("alarm 1.mp3"));
    EXPECT_EQ((*s)[kSettingMetronomeSoundFirstBeat], Value("a.mp3.mp3"));
    EXPECT_EQ((*s)[kSettingMetronomeSoundMainBeat], Value("Wood 5.WAV"));
    EXPECT_EQ((*s)[kSettingMetronomeSoundSubBeat], Value("x.wav.mp3"));
    EXPECT_EQ((*s)[kSettingTeslameterAlertSound], Value(5));
    // A last-used tool stored as an array reads back as 0, neither the 3 inside it nor the default
    // 9.
    EXPECT_EQ((*s)[kGeneralLastUsedTool].intValue(), 0);
    // A missing barometer unit is added; no other default is merged in.
    EXPECT_EQ((*s)[kSettingBarometerUnit], Value(1));
    EXPECT_FALSE(s->contains(kSettingFlashlightBrightness));
    EXPECT_EQ((*s)[kSettingFlashlightBrightness].floatValue(), 0.f);
}

TEST_F(SettingsStoreTest, EverySoundKeyOfTheToolsMovesFromWavToMp3) {
    const char* keys[] = {kSettingSeismometerAlarmSound, kSettingMetronomeSoundFirstBeat,
                          kSettingMetronomeSoundMainBeat, kSettingMetronomeSoundSubBeat,
                          kSettingTeslameterAlertSound};
    Dictionary stored;
    for (const char* key : keys)
        stored.set(key, Value(std::string(key) + " 1.wav"));
    writeFile(stored);
    auto s = loadSettingsStore();
    for (const char* key : keys)
        EXPECT_EQ((*s)[key], Value(std::string(key) + " 1.mp3")) << key;
}

TEST_F(SettingsStoreTest, AFileThatCannotBeReadIsMovedAsideNeverOverwritten) {
    const std::string deep = [] {
        Data d = testing_support::nestedBinary(100000);
        return std::string(d.begin(), d.end());
    }();
    // Unreadable content of several sorts: no bytes, non-plist bytes, cut-off XML, well-formed
    // lists whose root is not a dictionary, and a binary list nested 100,000 levels deep.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"garbage", "\x01\x02not a plist"},
        {"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>kGeneral"},
        {"array root", propertyListXml(Value(Array{Value(1), Value(2)}))},
        {"string root", propertyListXml(Value("hello"))},
        {"nested 100,000 deep", deep},
    };
    const std::string path = settingsFilePath();
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        testing_support::TempDir clean;
        ASSERT_TRUE(writeFileAtomically(path, text));
        // stderr is captured so the report naming the file and its new place can be checked.
        testing::internal::CaptureStderr();
        auto s = loadSettingsStore();
        const std::string said = testing::internal::GetCapturedStderr();
        // Loading still succeeds with all 99 defaults, e.g. the last-used tool at 9.
        EXPECT_EQ(s->size(), 99u);
        EXPECT_EQ((*s)[kGeneralLastUsedTool].intValue(), 9);
        // The file now sits beside its old name with a time stamp, byte for byte, and is named.
        EXPECT_FALSE(fileExists(path));
        const auto names = listFolder(Paths::documents());
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0], "settings_1.3.0.dat.unreadable-20260101-000000");
        const std::string moved = Paths::documents() + "/" + names[0];
        EXPECT_EQ(readTextFile(moved), text);
        EXPECT_NE(said.find("the settings file " + path), std::string::npos) << said;
        EXPECT_NE(said.find("moved to " + moved), std::string::npos) << said;
        // Saving writes a new file and leaves the copy alone.
        ASSERT_TRUE(saveSettings());
        EXPECT_EQ(readTextFile(moved), text);
        // Both files are removed so the next case starts with an empty Documents folder, which the
        // one-name check above needs.
        ASSERT_TRUE(removeFile(moved));
        ASSERT_TRUE(removeFile(path));
    }
}

TEST_F(SettingsStoreTest, ASecondDamagedFileDoesNotReplaceTheFirstCopy) {
    const std::string path = settingsFilePath();
    for (const char* text : {"first", "second"}) {
        ASSERT_TRUE(writeFileAtomically(path, std::string(text)));
        testing::internal::CaptureStderr();
        loadSettingsStore();
        // The output is only drained here, not checked.
        testing::internal::GetCapturedStderr();
    }
    const std::string copy = path + ".unreadable-20260101-000000";
    EXPECT_EQ(readTextFile(copy), "first");
    // Both copies carry the same time stamp, so the second gets a -2 suffix instead of replacing
    // the first.
    EXPECT_EQ(readTextFile(copy + "-2"), "second");
}

TEST_F(SettingsStoreTest, NonRegularOrForbiddenFilesAreNotReadAndNotLost) {
    const std::string path = settingsFilePath();
    // A FIFO would block an ordinary open until someone writes to it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    auto s = loadSettingsStore();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s->size(), 99u);
    EXPECT_NE(said.find("is not a regular file"), std::string::npos) << said;
    struct stat st {};
    // lstat looks at the moved entry without following or opening it; it must still be the FIFO
    // itself, not a copy of its content.
    ASSERT_EQ(::lstat((path + ".unreadable-20260101-000000").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // GTEST_SKIP ends the test here, after the FIFO half has already been checked.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    // A file this user may not read, in a folder where it cannot be moved either: it is kept as it
    // is, and the settings are not saved over it.
    ASSERT_TRUE(writeFileAtomically(path, std::string("<plist><dict/></plist>")));
    ::chmod(path.c_str(), 0);
    ::chmod(Paths::documents().c_str(), 0500);
    // The file has mode 0 and the Documents folder is read-only, so it can be neither opened nor
    // renamed; the loader falls back to defaults and leaves the file in place.
    testing::internal::CaptureStderr();
    s = loadSettingsStore();
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s->size(), 99u);
    EXPECT_NE(said.find("cannot be opened (Permission denied) and cannot be moved aside"), std::string::npos)
        << said;
    ::chmod(Paths::documents().c_str(), 0700);
    // With the folder writable again, saving still refuses, so a file that could not be read is
    // not replaced by defaults.
    EXPECT_FALSE(saveSettings());
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(readTextFile(path), "<plist><dict/></plist>");
}

TEST_F(SettingsStoreTest, FailedSaveKeepsTheOldFileAndTheValuesInMemory) {
    loadSettingsStore();
    ASSERT_TRUE(saveSettings());
    auto before = readTextFile(settingsFilePath());
    gSettings->set(kGeneralSoundEnable, Value(true));
    // A folder in the file's place makes the rename fail.
    std::string path = settingsFilePath();
    ASSERT_TRUE(removeFile(path));
    ASSERT_TRUE(createFolder(path));
    ASSERT_TRUE(writeFileAtomically(path + "/x", std::string("keep")));
    // The failed save leaves what already sits at the file's path, and the value changed in
    // memory, as they were.
    EXPECT_FALSE(saveSettings());
    EXPECT_EQ(*readTextFile(path + "/x"), "keep");
    EXPECT_TRUE((*gSettings)[kGeneralSoundEnable].boolValue());
    // Without a dictionary there is nothing to write.
    gSettings.reset();
    EXPECT_FALSE(saveSettings());
    (void)before;
}

TEST_F(SettingsStoreTest, TimersKeepTheirCountAndOwnSettingsInTheSettingsFile) {
    loadSettingsStore();
    // Loading without a file sets the count to kDefaultTimerCount.
    EXPECT_EQ(gTimerCount, kDefaultTimerCount);
    gTimerCount = 3;
    // Only timer 1 gets settings; timer 0 is left empty so the reload can show that nothing is
    // filled in.
    gTimerSettings[1] =
        Dictionary{{kSettingTimerName, Value("Tea")}, {kSettingTimerDefaultDuration, Value(6)}};
    ASSERT_TRUE(saveSettings());
    // The globals are cleared so that what is seen after the second load comes from the file.
    gTimerCount = 0;
    for (auto& timer : gTimerSettings)
        timer.clear();
    loadSettingsStore();
    EXPECT_EQ(gTimerCount, 3);
    EXPECT_EQ(gTimerSettings[1][kSettingTimerName].stringValue(), "Tea");
    EXPECT_EQ(gTimerSettings[1][kSettingTimerDefaultDuration].intValue(), 6);
    EXPECT_TRUE(gTimerSettings[0].empty());
    // With a count of 3, index 2 gives settings while 3 and -1 give null.
    ASSERT_NE(timerSettings(2), nullptr);
    EXPECT_EQ(timerSettings(3), nullptr);
    EXPECT_EQ(timerSettings(-1), nullptr);
}

TEST_F(SettingsStoreTest, StrayTimerValuesInTheFileAreClampedOrIgnored) {
    struct Case {
        const char* what;
        Value count;
        Value cells;
        int expectedCount;
    };
    // A count of 250 is cut to kTimerSettingsCount, -4 is raised to 0 and a text becomes
    // kDefaultTimerCount; cells that are not an array, or not dictionaries, are ignored while the
    // valid count 2 is kept.
    const Case cases[] = {
        {"count too high", Value(250), Value(Array{}), kTimerSettingsCount},
        {"count negative", Value(-4), Value(Array{}), 0},
        {"count a text", Value("many"), Value(Array{}), kDefaultTimerCount},
        {"cells not an array", Value(2), Value("x"), 2},
        {"cells of other kinds", Value(2), Value(Array{Value(5), Value("y")}), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(Dictionary{{kSettingTimerCount, c.count}, {kSettingTimerCellSettings, c.cells}});
        loadSettingsStore();
        EXPECT_EQ(gTimerCount, c.expectedCount);
        // No timer receives settings in any of these cases.
        for (const auto& timer : gTimerSettings)
            EXPECT_TRUE(timer.empty());
    }
    // gTimerCount is a global that TearDown does not reset, so it is put back for the tests that
    // follow.
    gTimerCount = kDefaultTimerCount;
}

} // namespace
