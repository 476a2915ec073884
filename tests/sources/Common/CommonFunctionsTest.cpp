// The shared helper functions: language test, folder listing, number helpers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/foundation/Files.h"
#include "sources/Common/CommonFunctions.h"
#include "tests/TestSupport.h"

namespace {

using testing_support::TempDir;

// Sets the language variables for one test and restores them after.
class LanguageEnvironment {
public:
    // Saves each of the four variables that is set, then unsets all of them, so every case starts
    // with no language in the environment.
    LanguageEnvironment() {
        for (const char* var : kVars)
            if (const char* v = std::getenv(var))
                mSaved.emplace_back(var, v);
        clear();
    }
    // Unsets whatever the test set before restoring the saved values, so a variable that was
    // originally unset stays unset. It also resets the bundle override the test installed.
    ~LanguageEnvironment() {
        clear();
        for (auto& [var, value] : mSaved)
            setenv(var.c_str(), value.c_str(), 1);
        foundation::Paths::setBundleOverride("");
    }
    void clear() {
        for (const char* var : kVars)
            unsetenv(var);
    }

private:
    // These are the only variables saved and cleared. Any other locale variable is left as the
    // process had it.
    static constexpr const char* kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> mSaved;
};

TEST(CommonFunctions, EnglishUserInterfaceFollowsTheFirstDecidingLanguage) {
    // The bundle holds a top-level fr.lproj, a de string table under strings/, and an it.lproj
    // nested under sub/. Only the first two count as localisations.
    TempDir bundle;
    foundation::createFolder(bundle.file("fr.lproj"));
    foundation::createFolder(bundle.file("strings"));
    std::ofstream(bundle.file("strings/de.plist")) << "";
    foundation::createFolder(bundle.file("sub"));
    foundation::createFolder(bundle.file("sub/it.lproj")); // not at the top: does not count
    struct Case {
        const char* language; // LANGUAGE
        const char* lang;     // LANG
        bool english;
    };
    // Trace for the last case: zh_Hans_CN has no localisation, so LANG decides next. Its French is
    // localised, so the result is not English.
    const Case cases[] = {
        {"fr_FR:en", "", false},    // French is localised
        {"es_ES:en_GB", "", true},  // Spanish is not: English decides
        {"", "de_DE.UTF-8", false}, // the platform's own string tables count too
        {"it", "", true},           // only top-level localisations count
        {"", "C", true},            // no language at all
        {"", "", true},
        {"zh_Hans_CN", "fr_FR.UTF-8", false}, // zh-Hans is not localised; the locale in force is next
    };
    // A fresh environment guard per case undoes that case's variables at the end of each
    // iteration. The override is set after the guard is built, because the guard's destructor
    // clears it.
    for (const auto& c : cases) {
        LanguageEnvironment env;
        foundation::Paths::setBundleOverride(bundle.path());
        if (*c.language)
            setenv("LANGUAGE", c.language, 1);
        if (*c.lang)
            setenv("LANG", c.lang, 1);
        EXPECT_EQ(isEnglishUserInterface(), c.english) << c.language << " / " << c.lang;
    }
    // Without the French localisation, English decides.
    LanguageEnvironment env;
    // An empty bundle has no localisations, so French is skipped and the next entry, en, decides.
    // The hyphenated fr-FR form is used here.
    TempDir plain;
    foundation::Paths::setBundleOverride(plain.path());
    setenv("LANGUAGE", "fr-FR:en", 1);
    EXPECT_TRUE(isEnglishUserInterface());
}

TEST(CommonFunctions, ListsFilesByExactExtensionRecursively) {
    TempDir dir;
    // Both subfolders are created before every file, including the ones at the top level.
    for (const char* name : {"a.mp3", "b.MP3", "sub/c.mp3", "sub/deeper/d.mp3", "e.wav"}) {
        foundation::createFolder(dir.file("sub"));
        foundation::createFolder(dir.file("sub/deeper"));
        std::ofstream(dir.file(name)) << "x";
    }
    // The stale entry is gone afterwards, so the list is replaced, not appended to. b.MP3 is left
    // out because the extension match is case-sensitive, and e.wav because its extension differs.
    // Paths come back relative to the folder.
    std::vector<std::string> list = {"stale"};
    EXPECT_TRUE(listFilesWithExtension(std::string("mp3"), list, dir.path()));
    EXPECT_EQ(list, (std::vector<std::string>{"a.mp3", "sub/c.mp3", "sub/deeper/d.mp3"}));

    list = {"kept"};
    // With no extension the call reports failure and leaves the list as it was.
    EXPECT_FALSE(listFilesWithExtension(std::nullopt, list, dir.path()));
    EXPECT_EQ(list, std::vector<std::string>{"kept"});

    // A missing folder is not a failure: the call succeeds with an empty list.
    EXPECT_TRUE(listFilesWithExtension(std::string("mp3"), list, dir.file("missing")));
    EXPECT_TRUE(list.empty());
}

TEST(CommonFunctions, NumberHelpers) {
    EXPECT_EQ(signOf(0.0f), 1);
    // signOf follows the sign bit, not a comparison with zero: 0.0f gives 1 but -0.0f gives -1.
    EXPECT_EQ(signOf(-0.0f), -1);
    EXPECT_EQ(signOf(-7.5f), -1);
    EXPECT_EQ(signOf(2), 1);
    // From the table: 4 becomes 6 and -4 becomes -6, while 3 and -3 stay put. 0, 0.1 and NaN all
    // give 3.
    const std::pair<float, float> rounding[] = {{4, 6},    {-4, -6}, {3, 3},  {0, 3},
                                                {0.1f, 3}, {-3, -3}, {NAN, 3}};
    for (auto [in, out] : rounding)
        EXPECT_EQ(roundToMultipleOfThree(in), out) << in;
}

TEST(CommonFunctions, ClearedRecordIsAllZero) {
    // Every field starts non-zero so that each one being zeroed afterwards is visible.
    AccelerationRecord r{1, 2, 3, "2026:01:01:00:0", 7};
    clearAccelerationRecord(r);
    EXPECT_EQ(r.x + r.y + r.z, 0);
    EXPECT_EQ(r.axisMask, 0);
    // Checks every byte of the stamp, not just the first, so a partly cleared buffer fails.
    for (char c : r.timeStamp)
        EXPECT_EQ(c, 0);
}

TEST(CommonFunctions, NoHeadingWithoutACompass) {
    // The flag is set first so the test shows the update clearing it. It is set back to true
    // afterwards for the tests that follow.
    gHeadingAvailable = true;
    updateHeadingAvailable();
    EXPECT_FALSE(gHeadingAvailable);
    gHeadingAvailable = true;
}

} // namespace
