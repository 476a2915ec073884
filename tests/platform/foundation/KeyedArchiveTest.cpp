/*
 * These tests cover KeyedArchiver and unarchive together. The layout test reads the binary output
 * with libplist to check the archive's structure, and the round trip checks that each kind and
 * value comes back as written. A good sample archive is parsed into a libplist tree, one edit is
 * applied, and the tree is written back to bytes. Each malformed case is therefore the known-good
 * archive with exactly one rule broken. Further tests cover truncation, other property lists,
 * reference expansion, limits on object count and depth, and atomic replacement of files.
 */
#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestSupport.h"

using namespace foundation;

namespace {

// The sample holds one field of each kind: a date, an integer, a null, a nested array, a double
// and a bool. The edits below find these fields by their keys.
Data sampleArchive() {
    KeyedArchiver coder("Sample");
    coder.encodeObject("when", Value(Date{1767225600.125}));
    coder.encodeInt32("count", -3);
    coder.encodeObject("nothing", Value());
    coder.encodeObject("list", Value(Array{Value(1.5), Value(2.25), Value(Array{Value("x")})}));
    coder.encodeDouble("interval", 90.5);
    coder.encodeBool("flag", true);
    return coder.encodedData();
}

plist_t item(plist_t dict, const char* key) {
    return plist_dict_get_item(dict, key);
}

// A binary archive edited at the library's level: the edit receives the whole archive, its
// $objects and the root object.
Data edited(const std::function<void(plist_t archive, plist_t objects, plist_t root)>& edit) {
    const Data bytes = sampleArchive();
    plist_t archive = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), std::uint32_t(bytes.size()), &archive);
    plist_t objects = item(archive, "$objects");
    // Object 1 is passed as the root because $top's root points there, which the layout test
    // checks.
    edit(archive, objects, plist_array_get_item(objects, 1));
    char* bin = nullptr;
    std::uint32_t len = 0;
    // Items handed to the dict and array set calls become part of the tree. The bytes are copied
    // into Data before the library's buffer and the whole tree, edits included, are freed.
    plist_to_bin(archive, &bin, &len);
    Data out(bin, bin + len);
    plist_to_bin_free(bin);
    plist_free(archive);
    return out;
}

// A UID is an index into $objects.
std::uint64_t uidOf(plist_t node) {
    std::uint64_t v = 0;
    plist_get_uid_val(node, &v);
    return v;
}

// The object the root's field refers to.
plist_t fieldObject(plist_t objects, plist_t root, const char* key) {
    // For "when", this is the dictionary that encodes the date.
    return plist_array_get_item(objects, std::uint32_t(uidOf(item(root, key))));
}

TEST(KeyedArchive, WritesTheKeyedArchiverLayout) {
    const Data bytes = sampleArchive();
    ASSERT_GE(bytes.size(), 8u);
    // Every binary property list starts with this eight-byte header.
    EXPECT_EQ(std::memcmp(bytes.data(), "bplist00", 8), 0);
    plist_t archive = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), std::uint32_t(bytes.size()), &archive);
    ASSERT_TRUE(archive);
    char* archiver = nullptr;
    plist_get_string_val(item(archive, "$archiver"), &archiver);
    EXPECT_STREQ(archiver, "NSKeyedArchiver");
    std::free(archiver);
    std::uint64_t version = 0;
    plist_get_uint_val(item(archive, "$version"), &version);
    EXPECT_EQ(version, 100000u);
    plist_t objects = item(archive, "$objects");
    EXPECT_EQ(uidOf(item(item(archive, "$top"), "root")), 1u);
    plist_t root = plist_array_get_item(objects, 1);
    EXPECT_EQ(uidOf(item(root, "nothing")), 0u) << "none is the archive's null";
    EXPECT_EQ(plist_get_node_type(item(root, "count")), PLIST_UINT) << "numbers stay in place";
    plist_t date = fieldObject(objects, root, "when");
    double t = 0;
    plist_get_real_val(item(date, "NS.time"), &t);
    EXPECT_DOUBLE_EQ(t, 1767225600.125 - 978307200.0) << "dates count from 2001";
    // $class is a UID pointing to a separate object whose $classname names the class.
    plist_t dateClass = plist_array_get_item(objects, std::uint32_t(uidOf(item(date, "$class"))));
    char* name = nullptr;
    plist_get_string_val(item(dateClass, "$classname"), &name);
    EXPECT_STREQ(name, "NSDate");
    std::free(name);
    plist_free(archive);
}

TEST(KeyedArchive, RoundTripKeepsKindsAndValues) {
    auto archive = unarchive(sampleArchive());
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->className, "Sample");
    const Dictionary& f = archive->fields;
    EXPECT_EQ(f["when"], Value(Date{1767225600.125}));
    EXPECT_EQ(f["count"].kind(), Value::Kind::Integer);
    EXPECT_EQ(f["count"].intValue(), -3);
    // A null field is dropped on reading, not kept as an empty value.
    EXPECT_FALSE(f.contains("nothing"));
    EXPECT_EQ(f["list"], Value(Array{Value(1.5), Value(2.25), Value(Array{Value("x")})}));
    EXPECT_EQ(f["interval"], Value(90.5));
    EXPECT_EQ(f["flag"], Value(true));
}

TEST(KeyedArchive, EveryTruncationIsRefused) {
    const Data bytes = sampleArchive();
    // Every prefix, from zero bytes up to one byte short, must be refused, not just a few sample
    // cuts.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(unarchive(Data(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)))) << n;
}

TEST(KeyedArchive, OtherPropertyListsAreRefused) {
    EXPECT_FALSE(unarchive(Data{}));
    EXPECT_FALSE(unarchive(propertyListBinary(Value(Array{Value(1)}))));
    // A dictionary that carries the archiver name but lacks $version, $objects and $top is still
    // not an archive.
    EXPECT_FALSE(unarchive(propertyListBinary(Value(Dictionary{{"$archiver", Value("NSKeyedArchiver")}}))));
    const std::string xml = propertyListXml(Value(Dictionary{{"a", Value(1)}}));
    EXPECT_FALSE(unarchive(Data(xml.begin(), xml.end())));
}

// Pairs a label for the failure message with the edit that breaks the sample.
struct Malformed {
    const char* what;
    std::function<void(plist_t archive, plist_t objects, plist_t root)> edit;
};

const Malformed kMalformed[] = {
    {"another archiver",
     [](plist_t a, plist_t, plist_t) { plist_dict_set_item(a, "$archiver", plist_new_string("X")); }},
    {"no version", [](plist_t a, plist_t, plist_t) { plist_dict_remove_item(a, "$version"); }},
    {"objects not an array",
     [](plist_t a, plist_t, plist_t) { plist_dict_set_item(a, "$objects", plist_new_uint(1)); }},
    {"no null first", [](plist_t, plist_t o, plist_t) { plist_array_set_item(o, plist_new_string("x"), 0); }},
    {"no top", [](plist_t a, plist_t, plist_t) { plist_dict_remove_item(a, "$top"); }},
    {"root out of range",
     [](plist_t a, plist_t, plist_t) {
         // This is far past the handful of objects in the sample.
         plist_dict_set_item(item(a, "$top"), "root", plist_new_uid(100000));
     }},
    {"root is null",
     [](plist_t a, plist_t, plist_t) { plist_dict_set_item(item(a, "$top"), "root", plist_new_uid(0)); }},
    {"root not a reference",
     [](plist_t a, plist_t, plist_t) { plist_dict_set_item(item(a, "$top"), "root", plist_new_uint(1)); }},
    {"field out of range",
     [](plist_t, plist_t, plist_t r) { plist_dict_set_item(r, "when", plist_new_uid(1u << 30)); }},
    {"field refers to the root",
     [](plist_t, plist_t, plist_t r) { plist_dict_set_item(r, "when", plist_new_uid(1)); }},
    {"array holds itself",
     [](plist_t, plist_t o, plist_t r) {
         // The list is given a reference to itself, which makes a cycle.
         const std::uint64_t self = uidOf(item(r, "list"));
         plist_array_append_item(item(fieldObject(o, r, "list"), "NS.objects"), plist_new_uid(self));
     }},
    {"field an inline dictionary",
     [](plist_t, plist_t, plist_t r) { plist_dict_set_item(r, "x", plist_new_dict()); }},
    {"root without class", [](plist_t, plist_t, plist_t r) { plist_dict_remove_item(r, "$class"); }},
    {"class is a number",
     [](plist_t, plist_t, plist_t r) { plist_dict_set_item(r, "$class", plist_new_uid(2)); }},
    {"date without time",
     [](plist_t, plist_t o, plist_t r) { plist_dict_remove_item(fieldObject(o, r, "when"), "NS.time"); }},
    {"date time a string",
     [](plist_t, plist_t o, plist_t r) {
         plist_dict_set_item(fieldObject(o, r, "when"), "NS.time", plist_new_string("soon"));
     }},
    {"array items not an array",
     [](plist_t, plist_t o, plist_t r) {
         plist_dict_set_item(fieldObject(o, r, "list"), "NS.objects", plist_new_uint(3));
     }},
    {"array item not a reference",
     [](plist_t, plist_t o, plist_t r) {
         plist_array_append_item(item(fieldObject(o, r, "list"), "NS.objects"), plist_new_real(1));
     }},
    {"unknown class",
     [](plist_t, plist_t o, plist_t r) {
         // Renames the date's class description to a class the reader does not accept.
         plist_t cls =
             plist_array_get_item(o, std::uint32_t(uidOf(item(fieldObject(o, r, "when"), "$class"))));
         plist_dict_set_item(cls, "$classname", plist_new_string("NSURL"));
     }},
};

TEST(KeyedArchive, MalformedArchivesAreRefused) {
    // The identity edit must still read. That way a refusal below comes from the edit, not from
    // the parse and re-serialisation.
    ASSERT_TRUE(unarchive(edited([](plist_t, plist_t, plist_t) {}))) << "the unedited archive reads";
    for (const auto& c : kMalformed) {
        std::string why;
        EXPECT_FALSE(unarchive(edited(c.edit), &why)) << c.what;
        // Every refusal must also say why.
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

// A few arrays that each refer many times to the next are tiny on disk but would expand to
// millions of values.
TEST(KeyedArchive, SharedReferencesCannotExpandWithoutEnd) {
    // Four levels of arrays are built, each holding 100 references to the level below, with the
    // date at the bottom. Expanded, this would be 100^4, or 100,000,000, dates.
    std::string why;
    auto archive = unarchive(edited([](plist_t, plist_t o, plist_t r) {
                                 plist_t arrayClass = item(fieldObject(o, r, "list"), "$class");
                                 std::uint64_t inner = uidOf(item(r, "when"));
                                 for (int level = 0; level < 4; ++level) {
                                     plist_t refs = plist_new_array();
                                     for (int i = 0; i < 100; ++i)
                                         plist_array_append_item(refs, plist_new_uid(inner));
                                     plist_t dict = plist_new_dict();
                                     plist_dict_set_item(dict, "NS.objects", refs);
                                     // The copy is needed because the list's own $class node stays
                                     // in its tree. Reusing the list's class description makes
                                     // each new level read as an array.
                                     plist_dict_set_item(dict, "$class", plist_copy(arrayClass));
                                     plist_array_append_item(o, dict);
                                     // The next level refers to the dictionary just appended at
                                     // the end of $objects.
                                     inner = plist_array_get_size(o) - 1;
                                 }
                                 plist_dict_set_item(r, "list", plist_new_uid(inner));
                             }),
                             &why);
    EXPECT_FALSE(archive);
    EXPECT_NE(why.find("expands"), std::string::npos) << why;
}

TEST(KeyedArchive, LimitsOnObjectsAndDepth) {
    KeyedArchiver coder("Big");
    Array many(50, Value(1.0));
    coder.encodeObject("many", Value(many));
    EXPECT_TRUE(unarchive(coder.encodedData()));
    // The 50 elements exceed the first limit of 40, so the archive that read above is refused
    // here.
    EXPECT_FALSE(unarchive(coder.encodedData(), nullptr, KeyedArchiveLimits{40, 16}));

    Value nested(1.0);
    // Each pass wraps the value in one more array, giving 20 levels. The default limits refuse
    // this.
    for (int i = 0; i < 20; ++i)
        nested = Value(Array{nested});
    KeyedArchiver deep("Deep");
    deep.encodeObject("deep", nested);
    EXPECT_FALSE(unarchive(deep.encodedData()));
}

TEST(KeyedArchive, WriteToFileReplacesTheFileWhole) {
    testing_support::TempDir dir;
    const std::string path = dir.file("a.sav");
    KeyedArchiver first("First");
    ASSERT_TRUE(first.writeToFile(path));
    KeyedArchiver second("Second");
    // Writing again to the same path replaces the first archive, and the check below confirms
    // that.
    ASSERT_TRUE(second.writeToFile(path));
    auto archive = unarchiveFile(path);
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->className, "Second");
    EXPECT_EQ(listFolder(dir.path()), std::vector<std::string>{"a.sav"}) << "no temporary file is left";
    // A missing folder makes the write fail, not create it.
    EXPECT_FALSE(second.writeToFile(dir.file("missing/a.sav")));
    ReadFailure failure;
    EXPECT_FALSE(unarchiveFile(dir.file("none.sav"), &failure));
    // A file that is absent is reported as Missing, not as damaged.
    EXPECT_EQ(failure.kind, ReadFailure::Kind::Missing);
}

} // namespace
