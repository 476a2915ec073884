#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/HostilePropertyLists.h"
#include "tests/support/TestSupport.h"

using namespace foundation;
using testing_support::binaryOfArrays;
using testing_support::nestedBinary;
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

TEST(PropertyList, DatesBeyondThirtyTwoBitSecondsAreWrittenAtTheNearestOne) {
    for (double seconds : {1e12, -1e12}) {
        auto back = parsePropertyList(propertyListBinary(Value(Date{seconds})));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->kind(), Value::Kind::Date);
        EXPECT_LT(std::abs(back->dateValue().secondsSince1970), 3.2e9);
    }
}

TEST(PropertyList, DatesKeepTheirMicrosecondsThroughManySaves) {
    // 2001-01-01 is the epoch of the binary form; dates before it count backwards from there.
    for (double seconds : {1767225600.507475, 987468768.507475, 900000000.25, 978307195.7}) {
        SCOPED_TRACE(seconds);
        Value v(Date{seconds});
        for (int save = 0; save < 50; ++save) {
            auto back = parsePropertyList(propertyListBinary(v));
            ASSERT_TRUE(back);
            v = *back;
        }
        // At most the microsecond the library's double cannot hold, not one more per save.
        EXPECT_NEAR(v.dateValue().secondsSince1970, seconds, 1.5e-6);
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

namespace {

TEST(Files, TheTemporaryFolderMustBeOursAndPrivate) {
    TempDir home;
    Paths::setHomeOverride(home.path());
    const std::string tmp = home.file("tmp");
    std::string error;
    // Missing: made with mode 0700. Ours with a looser mode: tightened.
    ASSERT_TRUE(Paths::checkPrivateTemporary(error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(tmp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::chmod(tmp.c_str(), 0777);
    ASSERT_TRUE(Paths::checkPrivateTemporary(error)) << error;
    ASSERT_EQ(::stat(tmp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A link to a folder elsewhere is refused, and that folder is left as it was.
    ASSERT_EQ(::rmdir(tmp.c_str()), 0);
    TempDir elsewhere;
    ::chmod(elsewhere.path().c_str(), 0755);
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), tmp.c_str()), 0);
    EXPECT_FALSE(Paths::checkPrivateTemporary(error));
    EXPECT_NE(error.find(tmp + " is not a folder"), std::string::npos) << error;
    ASSERT_EQ(::stat(elsewhere.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    if (::geteuid() == 0) {
        // A folder made beforehand by another user.
        ::unlink(tmp.c_str());
        ASSERT_EQ(::mkdir(tmp.c_str(), 0777), 0);
        ASSERT_EQ(::chown(tmp.c_str(), 4321, 4321), 0);
        EXPECT_FALSE(Paths::checkPrivateTemporary(error));
        EXPECT_NE(error.find("belongs to another user (4321)"), std::string::npos) << error;
    }
    Paths::setHomeOverride("");
}

TEST(Files, WithoutHomeTheUsersOwnHomeFolderIsUsedNeverASharedOne) {
    const char* saved[] = {"METROVA_HOME", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> values;
    for (const char* name : saved) {
        const char* v = std::getenv(name);
        values.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        ::unsetenv(name);
    }
    const std::string home = Paths::home();
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i])
            ::setenv(saved[i], values[i]->c_str(), 1);
    EXPECT_EQ(home.rfind("/tmp", 0), std::string::npos) << home;
    EXPECT_TRUE(home.empty() || home.ends_with("/.local/share/metrova")) << home;
}

TEST(Files, TemporaryFilesOfAKilledWriteAreRemovedOthersKept) {
    TempDir dir;
    auto make = [&](const std::string& name) {
        int fd = ::open(dir.file(name).c_str(), O_WRONLY | O_CREAT, 0600);
        ::close(fd);
    };
    make(".settings_1.3.0.dat.tmp-AbCd1234"); // left by a killed save
    make(".hidden");                          // the user's own
    make("notes.tmp-AbCd1234");               // not one of ours: no leading dot
    ASSERT_EQ(::symlink("/etc/passwd", dir.file(".x.tmp-Zz99Zz99").c_str()), 0);
    // A write in progress holds its file locked.
    AtomicFile inProgress(dir.file("settings_1.3.0.dat"));
    ASSERT_TRUE(inProgress.open());
    const std::string pending = inProgress.temporaryPath().substr(dir.path().size() + 1);

    EXPECT_EQ(removeAbandonedTemporaryFiles(dir.path()), 1);
    auto names = listFolder(dir.path());
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", pending, ".x.tmp-Zz99Zz99", "notes.tmp-AbCd1234"}));
    ASSERT_TRUE(inProgress.write(reinterpret_cast<const std::uint8_t*>("x"), 1));
    ASSERT_TRUE(inProgress.commit());
    EXPECT_EQ(readTextFile(dir.file("settings_1.3.0.dat")), "x");
}

} // namespace
