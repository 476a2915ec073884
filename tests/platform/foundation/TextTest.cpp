/*
 * Tests the text-facing parts of the foundation layer: date patterns, lookup of localized strings
 * from property-list tables, reading preferred languages from a LanguageEnvironment or from the
 * process environment, choosing the bundle's table, and UserDefaults kept in a property-list file.
 * The localization tests change global state: the current table, the bundle override and
 * environment variables. The bundle test clears the override and the table when it ends.
 */
#include <gtest/gtest.h>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/ScopedLanguage.h"
#include "tests/support/TestSupport.h"

using namespace foundation;

namespace {

TEST(DateFormatter, FixedPatterns) {
    // 2026-03-04 05:06:07.089 UTC
    double t = 1772600767.089;
    // Tokens follow the usual date-pattern letters: MMM and MMMM give the short and full month
    // name, EEEE gives the weekday, and h gives the unpadded 12-hour hour with a for the marker.
    // Text in single quotes is copied as it stands.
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
    // Bad maps to a number, not a string, so its lookup falls back to the key, just as the absent
    // key Cancel does.
    ASSERT_TRUE(writePropertyList(dir.file("de.plist"), Value(Dictionary{{"Done", Value("Fertig")}, {"Bad", Value(3)}})));
    setLocalizationTable(dir.file("de.plist"));
    EXPECT_EQ(localizedString("Done"), "Fertig");
    EXPECT_EQ(localizedString("Cancel"), "Cancel");
    EXPECT_EQ(localizedString("Bad"), "Bad");
    // A path to a file that does not exist leaves no table, so every lookup returns its key.
    setLocalizationTable(dir.file("missing.plist"));
    EXPECT_EQ(localizedString("Done"), "Done");
}

TEST(Localization, PreferredLanguagesReadTheListThenTheLocaleInForce) {
    using Tags = std::vector<std::string>;
    struct Case {
        LanguageEnvironment env;
        Tags tags;
    };
    // A locale name loses its codeset after the dot and its modifier after @, and its underscore
    // becomes a dash, so de_DE.UTF-8@euro gives de-DE. C, POSIX, C.UTF-8, an empty value and an
    // environment with every field null give an empty list. An empty string counts as unset, so
    // {nullptr, "", "es_ES", "fr_FR"} gives es-ES.
    const Case cases[] = {
        {{nullptr, nullptr, nullptr, "en_US.UTF-8"}, {"en-US"}},
        {{nullptr, nullptr, nullptr, "de_DE@euro"}, {"de-DE"}},
        {{nullptr, nullptr, nullptr, "de_DE.UTF-8@euro"}, {"de-DE"}},
        {{nullptr, nullptr, nullptr, "C"}, {}},
        {{nullptr, nullptr, nullptr, "POSIX"}, {}},
        {{nullptr, nullptr, nullptr, "C.UTF-8"}, {}},
        {{nullptr, nullptr, nullptr, ""}, {}},
        {{}, {}},
        // The list comes first, then only the first locale variable that is set.
        {{"pt_BR:en", nullptr, nullptr, "fr_FR.UTF-8"}, {"pt-BR", "en", "fr-FR"}},
        {{"", "it_IT", "es_ES", "fr_FR"}, {"it-IT"}},
        {{nullptr, "", "es_ES", "fr_FR"}, {"es-ES"}},
        // Empty entries and "C" in the list name nothing; tags already written with dashes stay.
        {{":fr-FR::C:zh_Hans_CN", nullptr, nullptr, "C"}, {"fr-FR", "zh-Hans-CN"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(preferredLanguages(c.env), c.tags)
            << (c.env.language ? c.env.language : "-") << " / " << (c.env.lang ? c.env.lang : "-");

    // Without an argument the live environment is read: the LANGUAGE list first, then LC_MESSAGES,
    // giving pt-BR, en and de-DE.
    testing_support::ScopedLanguage scoped;
    setenv("LANGUAGE", "pt_BR:en", 1);
    setenv("LC_MESSAGES", "de_DE@euro", 1);
    EXPECT_EQ(preferredLanguages(), (Tags{"pt-BR", "en", "de-DE"}));
    // primaryLanguage keeps only the part before the first dash.
    EXPECT_EQ(primaryLanguage("pt-BR"), "pt");
    EXPECT_EQ(primaryLanguage("zh-Hans-CN"), "zh");
    EXPECT_EQ(primaryLanguage("en"), "en");
}

// The bundle's table is the one of the first preferred language that has one, else English.
TEST(Localization, LoadsTheTableOfTheFirstLanguageTheBundleHas) {
    testing_support::TempDir bundle;
    ASSERT_TRUE(createFolder(bundle.file("strings")));
    ASSERT_TRUE(
        writePropertyList(bundle.file("strings/en.plist"), Value(Dictionary{{"Done", Value("Done!")}})));
    ASSERT_TRUE(
        writePropertyList(bundle.file("strings/de.plist"), Value(Dictionary{{"Done", Value("Fertig")}})));
    // de_AT has no table of its own, but its primary language de does. For es:de, es has none, so
    // de is used. en_GB:de takes en first. C, an empty value and ../x name no table and end at
    // English.
    const std::pair<const char*, const char*> cases[] = {
        {"de_AT", "Fertig"}, {"es:de", "Fertig"}, {"en_GB:de", "Done!"}, {"es", "Done!"},
        {"C", "Done!"},      {"../x", "Done!"},   {"", "Done!"}};
    Paths::setBundleOverride(bundle.path());
    for (auto [language, expected] : cases) {
        testing_support::ScopedLanguage scoped;
        setenv("LANGUAGE", language, 1);
        loadLocalization();
        EXPECT_EQ(localizedString("Done"), expected) << language;
    }
    // Clearing the override and the table keeps this bundle's strings out of later lookups.
    Paths::setBundleOverride("");
    setLocalizationTable("");
}

TEST(UserDefaults, PersistsAcrossInstancesAndSurvivesACorruptFile) {
    testing_support::TempDir dir;
    std::string path = dir.file("defaults.plist");
    {
        // The inner scope ends this instance before the next one opens the same path, so the value
        // read back comes from the file.
        UserDefaults d(path);
        EXPECT_FALSE(d.boolForKey("used"));
        d.setObject("used", Value(true));
    }
    EXPECT_TRUE(UserDefaults(path).boolForKey("used"));
    // A truncated plist loads as empty rather than failing. The next setObject writes a whole file
    // again, which a fresh instance then reads.
    ASSERT_TRUE(writeFileAtomically(path, std::string("<plist><dict><key>x")));
    UserDefaults broken(path);
    EXPECT_FALSE(broken.boolForKey("used"));
    broken.setObject("n", Value(2));
    EXPECT_EQ(UserDefaults(path).intForKey("n"), 2);
}

} // namespace
