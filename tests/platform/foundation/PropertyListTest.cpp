#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/HostilePropertyLists.h"
#include "tests/support/TestSupport.h"

using namespace foundation;
using testing_support::TempDir;
using testing_support::binaryOfArrays;
using testing_support::nestedBinary;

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

TEST(PropertyList, DatesBeyondThirtyTwoBitSecondsAreWrittenAtTheNearestOne) {
    for (double seconds : {1e12, -1e12}) {
        auto back = parsePropertyList(propertyListBinary(Value(Date{seconds})));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->kind(), Value::Kind::Date);
        EXPECT_LT(std::abs(back->dateValue().secondsSince1970), 3.2e9);
    }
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

Data bytesOf(const std::string& s) {
    return Data(s.begin(), s.end());
}

Data nestedXml(int n) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < n; ++i)
        xml += "<array>";
    xml += "<integer>1</integer>";
    for (int i = 0; i < n; ++i)
        xml += "</array>";
    xml += "</plist>";
    return Data(xml.begin(), xml.end());
}

TEST(PropertyList, NestingIsMeasuredBeforeTheLibraryParses) {
    // The deepest that is read, in both forms, and one level more, which is refused.
    EXPECT_TRUE(parsePropertyList(nestedBinary(kMaxPropertyListDepth)));
    EXPECT_TRUE(parsePropertyList(nestedXml(kMaxPropertyListDepth)));
    const std::pair<const char*, Data> refused[] = {
        {"binary, one too deep", nestedBinary(kMaxPropertyListDepth + 1)},
        {"xml, one too deep", nestedXml(kMaxPropertyListDepth + 1)},
        // Deep enough to overflow the stack of a recursive reader; under a megabyte.
        {"binary, 100,000 deep", nestedBinary(100000)},
        {"xml, 100,000 deep", nestedXml(100000)},
    };
    for (const auto& [what, bytes] : refused) {
        SCOPED_TRACE(what);
        std::string error;
        EXPECT_FALSE(parsePropertyList(bytes, &error));
        EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
    }
}

TEST(PropertyList, HostileBinaryStructuresAreRefusedQuickly) {
    // An array that holds itself, and a cycle through two arrays.
    std::string error;
    EXPECT_FALSE(parsePropertyList(binaryOfArrays({{0}}), &error));
    EXPECT_NE(error.find("contains itself"), std::string::npos) << error;
    EXPECT_FALSE(parsePropertyList(binaryOfArrays({{1}, {0}})));
    // A reference past the last object, and a root past the last object.
    EXPECT_FALSE(parsePropertyList(binaryOfArrays({{5}, {}})));
    EXPECT_FALSE(parsePropertyList(binaryOfArrays({{}}, 3)));
    // Forty levels that each refer twice to the next: the library would copy the last one 2^40
    // times. Ten levels (1,024 copies) are fine.
    for (std::uint32_t levels : {10u, 40u}) {
        std::vector<std::vector<std::uint32_t>> diamonds(levels + 1);
        for (std::uint32_t i = 0; i < levels; ++i)
            diamonds[i] = {i + 1, i + 1};
        EXPECT_EQ(bool(parsePropertyList(binaryOfArrays(diamonds), &error)), levels == 10) << error;
    }
    EXPECT_NE(error.find("expands to more than"), std::string::npos) << error;
    // A zero character in a string or a key, on which the library's string reader would abort.
    Data zeroInKey = propertyListBinary(Value(Dictionary{{"ab", Value(1)}}));
    auto key = std::search(zeroInKey.begin(), zeroInKey.end(), std::begin("ab"), std::end("ab") - 1);
    ASSERT_NE(key, zeroInKey.end());
    key[1] = 0;
    const std::pair<const char*, Data> zeros[] = {
        {"binary key", zeroInKey},
        {"xml reference", bytesOf("<plist><string>a&#x000;b</string></plist>")},
        {"xml raw", bytesOf(std::string("<plist><string>a\0b</string></plist>", 34))},
    };
    for (const auto& [what, bytes] : zeros) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(parsePropertyList(bytes, &error));
        EXPECT_NE(error.find("zero"), std::string::npos) << error;
    }
    // Larger than the limit the reader was given.
    Data big = propertyListBinary(Value(Data(5000, 7)));
    EXPECT_FALSE(parsePropertyList(big, &error, {4096, kMaxPropertyListDepth}));
    EXPECT_EQ(error, "is larger than 4 KB");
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
