#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestSupport.h"

using namespace foundation;
using testing_support::TempDir;

namespace {

Value sample() {
    Dictionary d;
    d.set("bool", Value(true));
    d.set("int", Value(-12));
    d.set("long", Value(5000000000LL));
    d.set("real", Value(0.1f));
    d.set("whole real", Value(240.0));
    d.set("string", Value("a <b> & \"c\" é"));
    d.set("data", Value(Data{0, 1, 255}));
    // XML keeps dates to the second.
    d.set("date", Value(Date{1700000000}));
    d.set("array", Value(Array{Value(1), Value("two"), Value(Array{})}));
    d.set("dict", Value(Dictionary{{"nested", Value(false)}}));
    return Value(d);
}

TEST(PropertyList, RoundTripKeepsKinds) {
    TempDir dir;
    std::string path = dir.file("a.plist");
    ASSERT_TRUE(writePropertyList(path, sample()));
    auto back = readPropertyList(path);
    ASSERT_TRUE(back);
    const Value expected = sample();
    for (const auto& [k, v] : expected.dictionaryValue())
        EXPECT_EQ(back->dictionaryValue()[k], v) << k;
    const auto& d = back->dictionaryValue();
    EXPECT_EQ(d["whole real"].kind(), Value::Kind::Real);
    EXPECT_EQ(d["int"].kind(), Value::Kind::Integer);
    EXPECT_EQ(d["bool"].kind(), Value::Kind::Boolean);
    EXPECT_FLOAT_EQ(d["real"].floatValue(), 0.1f);
}

TEST(PropertyList, ReadsBinaryForm) {
    Data bin = propertyListBinary(sample());
    auto back = parsePropertyList(bin);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sample());
}

TEST(PropertyList, DamagedFilesReadAsNothing) {
    std::string xml = propertyListXml(sample());
    Data bin = propertyListBinary(sample());
    const std::pair<const char*, Data> cases[] = {
        {"empty", Data{}},
        {"garbage", Data{'h', 'e', 'l', 'l', 'o'}},
        {"truncated xml", Data(xml.begin(), xml.begin() + xml.size() / 2)},
        {"truncated binary", Data(bin.begin(), bin.begin() + bin.size() / 2)},
        {"binary header only", Data{'b', 'p', 'l', 'i', 's', 't', '0', '0'}},
        {"zeros", Data(100, 0)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(parsePropertyList(bytes));
    }
    // A file of another root kind is not a dictionary file.
    TempDir dir;
    ASSERT_TRUE(writePropertyList(dir.file("arr.plist"), Value(Array{Value(1)})));
    EXPECT_FALSE(readDictionaryFile(dir.file("arr.plist")));
    EXPECT_FALSE(readDictionaryFile(dir.file("missing.plist")));
    EXPECT_FALSE(readDictionaryFile(dir.path())); // a folder
}

TEST(Files, AtomicWriteLeavesOldFileWholeOnFailure) {
    TempDir dir;
    std::string path = dir.file("keep.txt");
    ASSERT_TRUE(writeFileAtomically(path, std::string("old")));
    ASSERT_TRUE(writeFileAtomically(path, std::string("new")));
    EXPECT_EQ(*readTextFile(path), "new");
    if (::geteuid() != 0) {
        ::chmod(dir.path().c_str(), 0500);
        EXPECT_FALSE(writeFileAtomically(path, std::string("lost")));
        ::chmod(dir.path().c_str(), 0700);
    }
    // Writing into a folder that does not exist fails without touching anything.
    EXPECT_FALSE(writeFileAtomically(dir.file("no/such/file"), std::string("x")));
    EXPECT_EQ(*readTextFile(path), "new");
    // No temporary files are left behind.
    EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"keep.txt"});
}

TEST(Files, FoldersLiveUnderTheHomeAndTmpIsPrivate) {
    TempDir home;
    Paths::setHomeOverride(home.path());
    EXPECT_EQ(Paths::documents(), home.path() + "/Documents");
    EXPECT_EQ(Paths::outbox(), home.path() + "/Outbox");
    struct stat st {};
    ASSERT_EQ(::stat(Paths::temporary().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(Paths::library(), home.path() + "/Library");
    EXPECT_TRUE(fileExists(home.path() + "/Library"));
    Paths::setHomeOverride("");
    EXPECT_TRUE(isPlainFileName("a.csv"));
    for (const char* bad : {"", ".", "..", "../x", "a/b"})
        EXPECT_FALSE(isPlainFileName(bad)) << bad;
}

} // namespace
