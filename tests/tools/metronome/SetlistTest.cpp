// The setlist: records read from a file that is outside input, written so that they read back, the
// defaults of a new list, and a file that is not a setlist kept rather than written over.
#include "tools/metronome/Setlist.h"

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestSupport.h"

namespace {

// Each test works on a fresh copy of the list in the documents folder, and that folder must exist
// before any load tries to write there.
class SetlistTest : public testing_support::AppEnvironmentTest {
protected:
    void SetUp() override {
        AppEnvironmentTest::SetUp();
        foundation::createFolder(foundation::Paths::documents(), 0700);
    }
    void TearDown() override {
        // Drops the shared list so the next test's load reads the file again instead of reusing
        // this one.
        Setlist::release();
        AppEnvironmentTest::TearDown();
    }
    // Builds a property-list array of string values, so a test can write records straight to the
    // setlist file.
    static foundation::Array strings(const std::vector<std::string>& texts) {
        foundation::Array a;
        for (const auto& t : texts)
            a.emplace_back(t);
        return a;
    }
};

// A record is name, tempo, meter, sub-beat and subdivision joined by '-'. An empty name still
// parses. A name that itself holds a '-' gives six pieces and is refused.
TEST(SetlistEntry, OnlyFiveValidPiecesMakeARecord) {
    const auto good = SetlistEntry::parse("Song 2-120-6-8-2");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->name, "Song 2");
    EXPECT_EQ(good->bpm, 120);
    EXPECT_EQ(good->meter, 6);
    EXPECT_EQ(good->subBeat, 8);
    EXPECT_EQ(good->subdivision, 2);
    EXPECT_TRUE(SetlistEntry::parse("-40-1-2-1"));

    // The out-of-range cases are taken from just outside each accepted value: tempo 39 and 209,
    // meter 0 and 14, sub-beat 3 and 16, subdivision 0 and 5. Also refused are stray signs,
    // spaces, letters and a number too long to fit.
    const char* bad[] = {
        "",                    "Song",                 "Song-120-3-4",     "Song-120-3-4-1-9",
        "Up-beat-120-3-4-1",   "Song-39-3-4-1",        "Song-209-3-4-1",   "Song-120-0-4-1",
        "Song-120-14-4-1",     "Song-120-3-3-1",       "Song-120-3-16-1",  "Song-120-3-4-0",
        "Song-120-3-4-5",      "Song-12x-3-4-1",       "Song- 120-3-4-1",  "Song-120-3-4-",
        "Song-99999999999-3-4-1", "Song-+120-3-4-1",
    };
    for (const char* record : bad)
        EXPECT_FALSE(SetlistEntry::parse(record)) << record;
}

TEST(SetlistEntry, EveryNameWrittenReadsBack) {
    // Each pair is the typed name and the name read back. Dashes become spaces, and the name is
    // cut at 31 bytes, so the last case loses only its final character.
    const std::pair<std::string, std::string> names[] = {
        {"Up-beat", "Up beat"},
        {"---", "   "},
        {"A name far longer than thirty-one characters", "A name far longer than thirty o"},
        {"Caf\xc3\xa9 au lait tonight, take two!", "Caf\xc3\xa9 au lait tonight, take two"},
    };
    for (const auto& [typed, stored] : names) {
        SetlistEntry entry{typed, 96, 7, 8, 3};
        const auto back = SetlistEntry::parse(entry.record());
        ASSERT_TRUE(back) << typed;
        EXPECT_EQ(back->name, stored);
        EXPECT_EQ(back->bpm, 96);
        EXPECT_EQ(back->subdivision, 3);
    }
}

TEST_F(SetlistTest, ANewListStartsWithTheDefaultsAndWritesThem) {
    // With no file, load fills in three defaults and writes them out. The default name is one past
    // the count: "Song 4".
    auto list = Setlist::load();
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(Setlist::presetList(), list);
    const auto file = foundation::readPropertyList(Setlist::path());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->arrayValue().size(), 3u);
    EXPECT_EQ(file->arrayValue()[1].stringValue(), "Song 2-120-6-8-2");
    EXPECT_EQ(list->indexOf(120, 6, 8, 2), 1);
    EXPECT_EQ(list->indexOf(121, 6, 8, 2), -1);
    EXPECT_EQ(list->defaultName(), "Song 4");

    // Saved, deleted down to nothing: an empty list stays empty at the next start.
    EXPECT_TRUE(list->append({"Song 4", 100, 4, 4, 1}));
    // Once the file exists, an emptied list is read back as empty and is not refilled with the
    // defaults.
    while (!list->empty())
        EXPECT_TRUE(list->remove(0));
    Setlist::release();
    EXPECT_TRUE(Setlist::load()->empty());
}

TEST_F(SetlistTest, InvalidRecordsAreKeptButCannotBeLoaded) {
    foundation::Array records = strings({"Good-100-4-4-2", "Bad-7-4-4-2", "Up-beat-120-3-4-1"});
    // A number rather than a string stands for a record of the wrong kind.
    records.emplace_back(42);
    ASSERT_TRUE(foundation::writePropertyList(Setlist::path(), foundation::Value(records)));
    auto list = Setlist::load();
    ASSERT_EQ(list->size(), 4u);
    EXPECT_TRUE(list->entry(0));
    // entry() returns nothing for a refused record, a non-string and an index past the end alike,
    // while size() still counts all four.
    EXPECT_FALSE(list->entry(1));
    EXPECT_FALSE(list->entry(2));
    EXPECT_FALSE(list->entry(3));
    EXPECT_FALSE(list->entry(99));
    // A save writes the records it could not read back unchanged.
    ASSERT_TRUE(list->append({"New", 60, 3, 4, 1}));
    const auto file = foundation::readPropertyList(Setlist::path());
    ASSERT_TRUE(file);
    // Four kept records plus the new one make five, written in their old places.
    ASSERT_EQ(file->arrayValue().size(), 5u);
    EXPECT_EQ(file->arrayValue()[1].stringValue(), "Bad-7-4-4-2");
    EXPECT_EQ(file->arrayValue()[3].kind(), foundation::Value::Kind::Integer);
}

TEST_F(SetlistTest, AFileThatIsNoSetlistIsKeptAside) {
    const char* contents[] = {"not a property list", "<?xml version=\"1.0\"?><plist><dict/></plist>"};
    for (const char* text : contents) {
        // Neither plain text nor a property list that is not an array is taken as a setlist. Load
        // starts from the defaults and keeps the old file under a name with the "unreadable"
        // prefix.
        ASSERT_TRUE(foundation::writeFileAtomically(Setlist::path(), std::string(text)));
        auto list = Setlist::load();
        EXPECT_EQ(list->size(), 3u) << text;
        bool kept = false;
        for (const auto& name : foundation::listFolder(foundation::Paths::documents()))
            if (name.find("metro_dat_2.3.0.plist.unreadable") == 0) {
                kept = kept || foundation::readTextFile(foundation::Paths::documents() + "/" + name) == text;
            }
        EXPECT_TRUE(kept) << text;
        Setlist::release();
    }
}

} // namespace
