#include <gtest/gtest.h>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestSupport.h"

using namespace foundation;

namespace {

TEST(DateFormatter, FixedPatterns) {
    // 2026-03-04 05:06:07.089 UTC
    double t = 1772600767.089;
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy:MM:dd:HH:mm:ss.SSS", "2026:03:04:05:06:07.089"},
        {"yyyy:MM:dd", "2026:03:04"},
        {"HH:mm:ss.SSS", "05:06:07.089"},
        {"d MMM yy, h:mm a", "4 Mar 26, 5:06 AM"},
        {"EEEE 'at' HH'h'", "Wednesday at 05h"},
        {"MMMM", "March"},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(DateFormatter(pattern, true).format(t), expected) << pattern;
}

TEST(Localization, MissingEntryShowsTheKey) {
    testing_support::TempDir dir;
    ASSERT_TRUE(writePropertyList(dir.file("de.plist"), Value(Dictionary{{"Done", Value("Fertig")}, {"Bad", Value(3)}})));
    setLocalizationTable(dir.file("de.plist"));
    EXPECT_EQ(localizedString("Done"), "Fertig");
    EXPECT_EQ(localizedString("Cancel"), "Cancel");
    EXPECT_EQ(localizedString("Bad"), "Bad");
    setLocalizationTable(dir.file("missing.plist"));
    EXPECT_EQ(localizedString("Done"), "Done");
}

TEST(UserDefaults, PersistsAcrossInstancesAndSurvivesACorruptFile) {
    testing_support::TempDir dir;
    std::string path = dir.file("defaults.plist");
    {
        UserDefaults d(path);
        EXPECT_FALSE(d.boolForKey("used"));
        d.setObject("used", Value(true));
    }
    EXPECT_TRUE(UserDefaults(path).boolForKey("used"));
    ASSERT_TRUE(writeFileAtomically(path, std::string("<plist><dict><key>x")));
    UserDefaults broken(path);
    EXPECT_FALSE(broken.boolForKey("used"));
    broken.setObject("n", Value(2));
    EXPECT_EQ(UserDefaults(path).intForKey("n"), 2);
}

} // namespace
