/*
 * Writes and reads keyed archives with libplist. A KeyedArchiver records fields in the order they
 * are encoded. encodedData lays out $objects through an ObjectTable, with the null object at 0 and
 * the root at 1; nested values become objects that fields refer to by UID, and the whole is
 * serialized as a binary property list. unarchive checks the header, the shape and the archiver's
 * keys before parsing, then a Resolver walks from $top's root, turning references back into Values
 * under object-count, depth and cycle limits. unarchiveFile adds a size-limited read and reports
 * decoding failures as Malformed.
 */
#include "platform/foundation/KeyedArchive.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/detail/PlistScalar.h"

namespace foundation {

namespace {

// Seconds between the Unix epoch and the archive's epoch (2001-01-01), in which dates are stored.
constexpr double kArchiveEpoch = 978307200.0;
constexpr const char* kArchiverName = "NSKeyedArchiver";
// The reader accepts only this exact version, stored as an unsigned integer.
constexpr std::uint64_t kArchiverVersion = 100000;
// Stored at index 0 as the null object, and used as a placeholder in slots reserved for containers
// until they are filled.
constexpr const char* kNull = "$null";

// Owns a plist tree and frees it on destruction unless release() has handed it on; copying is
// deleted so that one tree is never freed twice.
struct Node {
    plist_t p = nullptr;
    Node() = default;
    explicit Node(plist_t node) : p(node) {}
    ~Node() {
        if (p)
            plist_free(p);
    }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    plist_t release() {
        plist_t r = p;
        p = nullptr;
        return r;
    }
};

// The class entry that $class refers to, e.g. "NSDate" gives $classname "NSDate" and $classes
// ["NSDate", "NSObject"].
plist_t classNode(const std::string& name) {
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "$classname", plist_new_string(name.c_str()));
    plist_t classes = plist_new_array();
    plist_array_append_item(classes, plist_new_string(name.c_str()));
    plist_array_append_item(classes, plist_new_string("NSObject"));
    plist_dict_set_item(dict, "$classes", classes);
    return dict;
}

// NaN and infinities are written as 0.
plist_t realNode(double d) {
    // The binary form could hold these, but no reader of ours takes them back.
    return plist_new_real(std::isfinite(d) ? d : 0);
}

// Builds $objects: index 0 is the null object, 1 the root, then every object as it is encoded,
// and each class once, when it is first needed.
class ObjectTable {
public:
    ObjectTable() : mObjects(plist_new_array()) {
        plist_array_append_item(mObjects.p, plist_new_string(kNull));
    }

    // Returns the new item's index; the first append after construction gets 1.
    std::uint64_t append(plist_t node) {
        plist_array_append_item(mObjects.p, node);
        return plist_array_get_size(mObjects.p) - 1;
    }
    // A container takes its index before its children are encoded, so it precedes them: an array
    // reserved at 2 has its items at 3, 4… and is filled in with put.
    std::uint64_t reserve() { return append(plist_new_string(kNull)); }
    void put(std::uint64_t index, plist_t node) {
        plist_array_set_item(mObjects.p, node, std::uint32_t(index));
    }

    // Linear search of the classes written so far, so each class is appended once, at the index
    // where it was first needed.
    std::uint64_t classIndex(const std::string& name) {
        for (const auto& [known, index] : mClasses)
            if (known == name)
                return index;
        const std::uint64_t index = append(classNode(name));
        mClasses.emplace_back(name, index);
        return index;
    }

    // The reference to a value stored as an object of its own.
    std::uint64_t encode(const Value& value) {
        // Integers go through plist_new_uint, so a negative value is stored as its 64-bit
        // two's-complement pattern.
        switch (value.kind()) {
        case Value::Kind::None:
            return 0;
        case Value::Kind::Boolean:
            return append(plist_new_bool(value.boolValue()));
        case Value::Kind::Integer:
            return append(plist_new_uint(static_cast<std::uint64_t>(value.integerValue())));
        case Value::Kind::Real:
            return append(realNode(value.doubleValue()));
        case Value::Kind::String: {
            return append(plist_new_string(value.stringValue().c_str()));
        }
        case Value::Kind::Data: {
            const Data& d = value.dataValue();
            return append(plist_new_data(reinterpret_cast<const char*>(d.data()), d.size()));
        }
        // Stores the time relative to 2001-01-01: secondsSince1970 978307260 becomes NS.time 60.
        // The date is reserved first, so on first use the NSDate class lands just after it.
        case Value::Kind::Date: {
            const std::uint64_t index = reserve();
            plist_t dict = plist_new_dict();
            plist_dict_set_item(dict, "NS.time",
                                realNode(value.dateValue().secondsSince1970 - kArchiveEpoch));
            plist_dict_set_item(dict, "$class", plist_new_uid(classIndex("NSDate")));
            put(index, dict);
            return index;
        }
        // Items are encoded depth first, each as a UID; a None item becomes a reference to the
        // null object at 0.
        case Value::Kind::Array: {
            const std::uint64_t index = reserve();
            plist_t refs = plist_new_array();
            for (const Value& item : value.arrayValue())
                plist_array_append_item(refs, plist_new_uid(encode(item)));
            plist_t dict = plist_new_dict();
            plist_dict_set_item(dict, "NS.objects", refs);
            plist_dict_set_item(dict, "$class", plist_new_uid(classIndex("NSArray")));
            put(index, dict);
            return index;
        }
        case Value::Kind::Dictionary:
            break;
        }
        // The models store no dictionaries; an object the reader would refuse is not written.
        return 0;
    }

    // Hands the array to the caller; the table then holds nothing and frees nothing.
    plist_t take() { return mObjects.release(); }

private:
    Node mObjects;
    std::vector<std::pair<std::string, std::uint64_t>> mClasses;
};

// Resolves references from the root, refusing what no archive of ours holds. Every object is
// resolved afresh for each reference to it, so the number of values built is budgeted: a few
// objects that each refer many times to the next would otherwise expand without end.
class Resolver {
public:
    // mOpen keeps one flag per object, set while an array is being resolved, so that an array
    // reached again from inside itself is found.
    Resolver(plist_t objects, const KeyedArchiveLimits& limits)
        : mObjects(objects), mCount(plist_array_get_size(objects)), mOpen(mCount, false), mLimits(limits) {}

    const std::string& error() const { return mError; }

    // Keeps only the first reason, since outer calls fail in turn with vaguer ones; returning
    // false lets callers write "return fail(...), std::nullopt".
    bool fail(std::string why) {
        if (mError.empty())
            mError = std::move(why);
        return false;
    }

    // The object a reference names, or nullptr.
    plist_t object(plist_t uid) {
        // Every reference is checked here for type and range before any object is read, so indexOf
        // can later trust it.
        if (!uid || plist_get_node_type(uid) != PLIST_UID) {
            fail("refers to an object in a form no archive uses");
            return nullptr;
        }
        std::uint64_t index = 0;
        plist_get_uid_val(uid, &index);
        if (index >= mCount) {
            fail("refers to an object that is not there");
            return nullptr;
        }
        return plist_array_get_item(mObjects, std::uint32_t(index));
    }

    std::uint64_t indexOf(plist_t uid) {
        std::uint64_t index = 0;
        plist_get_uid_val(uid, &index);
        return index;
    }

    // The class name of an archived object (a dictionary with $class), or nothing.
    std::optional<std::string> className(plist_t dict) {
        plist_t cls = object(plist_dict_get_item(dict, "$class"));
        if (!cls || plist_get_node_type(cls) != PLIST_DICT)
            return fail("holds an object without a class"), std::nullopt;
        plist_t name = plist_dict_get_item(cls, "$classname");
        if (!name || plist_get_node_type(name) != PLIST_STRING)
            return fail("holds a class without a name"), std::nullopt;
        char* s = nullptr;
        plist_get_string_val(name, &s);
        std::string out = s ? s : "";
        std::free(s);
        return out;
    }

    // Counts every value built, repeats included: with maxObjects 65536 the 65537th value fails
    // however few objects the archive holds.
    bool spend() {
        if (++mBuilt > mLimits.maxObjects)
            return fail("expands to more than " + std::to_string(mLimits.maxObjects) + " values");
        return true;
    }

    // A value stored in place in an object's dictionary.
    static std::optional<Value> scalar(plist_t node) { return detail::plistScalar(node); }

    // The value a reference stands for.
    std::optional<Value> resolve(plist_t uid, int depth) {
        // The budget is spent before the null check, so null references count too. Index 0 returns
        // None before the depth check.
        plist_t node = object(uid);
        if (!node || !spend())
            return std::nullopt;
        const std::uint64_t index = indexOf(uid);
        if (index == 0)
            return Value();
        // Root fields are at depth 1, so with maxDepth 16 a reference at depth 17 fails.
        if (depth > mLimits.maxDepth)
            return fail("is nested deeper than " + std::to_string(mLimits.maxDepth) + " levels"),
                   std::nullopt;
        // Only arrays set this flag, since only arrays resolve further references.
        if (mOpen[index])
            return fail("holds an object that contains itself"), std::nullopt;
        // Plain plist values (strings, numbers, data) stored as objects come back as themselves
        // before any class is looked at.
        if (auto v = scalar(node))
            return v;
        if (plist_get_node_type(node) != PLIST_DICT)
            return fail("holds an object of a kind no archive uses"), std::nullopt;
        auto cls = className(node);
        if (!cls)
            return std::nullopt;
        if (*cls == "NSDate") {
            plist_t time = plist_dict_get_item(node, "NS.time");
            // The time may be real or integer; NS.time 60 gives Date 978307260.
            auto t = time ? scalar(time) : std::nullopt;
            if (!t || !(t->kind() == Value::Kind::Real || t->kind() == Value::Kind::Integer))
                return fail("holds a date without a time"), std::nullopt;
            return Value(Date{kArchiveEpoch + t->doubleValue()});
        }
        if (*cls == "NSArray" || *cls == "NSMutableArray") {
            plist_t refs = plist_dict_get_item(node, "NS.objects");
            if (!refs || plist_get_node_type(refs) != PLIST_ARRAY)
                return fail("holds an array without its items"), std::nullopt;
            const std::uint32_t n = plist_array_get_size(refs);
            // Checked before reserve so that a huge item count in the data cannot claim memory up
            // front.
            if (n > mLimits.maxObjects)
                return fail("holds an array of more than " + std::to_string(mLimits.maxObjects) + " items"),
                       std::nullopt;
            // Cleared again on every exit path, so an array referred to from several places is
            // accepted, but one that appears among its own items is refused.
            mOpen[index] = true;
            Array items;
            items.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                auto item = resolve(plist_array_get_item(refs, i), depth + 1);
                if (!item) {
                    mOpen[index] = false;
                    return std::nullopt;
                }
                items.push_back(std::move(*item));
            }
            mOpen[index] = false;
            return Value(std::move(items));
        }
        if (*cls == "NSString" || *cls == "NSMutableString") {
            plist_t str = plist_dict_get_item(node, "NS.string");
            auto s = str ? scalar(str) : std::nullopt;
            if (!s || s->kind() != Value::Kind::String)
                return fail("holds a string without its text"), std::nullopt;
            return s;
        }
        return fail("holds an object of an unknown class"), std::nullopt;
    }

    // The root: its class and its fields, in place or referred to.
    std::optional<KeyedArchive> root(plist_t uid) {
        plist_t node = object(uid);
        if (!node)
            return std::nullopt;
        // Index 0 is the null object and cannot be the root.
        if (indexOf(uid) == 0 || plist_get_node_type(node) != PLIST_DICT)
            return fail("has no root object"), std::nullopt;
        auto cls = className(node);
        if (!cls)
            return std::nullopt;
        KeyedArchive archive;
        archive.className = *cls;
        // Marked open so that a field referring back to the root is reported as an object
        // containing itself.
        mOpen[indexOf(uid)] = true;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        bool ok = true;
        while (ok) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!key)
                break;
            const std::string name = key;
            std::free(key);
            if (name == "$class")
                continue;
            std::optional<Value> value;
            // A referred field is resolved at depth 1; a field stored in place costs one unit of
            // budget. A field that resolves to null is left out of fields rather than stored as
            // None.
            if (item && plist_get_node_type(item) == PLIST_UID)
                value = resolve(item, 1);
            else if (item && (value = scalar(item)))
                ok = spend();
            else
                fail("holds a field in a form no archive uses");
            if (!value)
                ok = false;
            else if (!value->isNone())
                archive.fields.set(name, std::move(*value));
        }
        std::free(it);
        if (!ok)
            return std::nullopt;
        return archive;
    }

private:
    plist_t mObjects;
    std::uint64_t mCount;
    std::vector<bool> mOpen;
    KeyedArchiveLimits mLimits;
    std::uint64_t mBuilt = 0;
    std::string mError;
};

// True only for a string node equal to text; the library's copy of the string is freed either way.
bool isString(plist_t node, const char* text) {
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return false;
    char* s = nullptr;
    plist_get_string_val(node, &s);
    const bool same = s && std::strcmp(s, text) == 0;
    std::free(s);
    return same;
}

} // namespace

KeyedArchiver::KeyedArchiver(std::string rootClassName) : mClassName(std::move(rootClassName)) {}

// Fields are kept in call order; a key encoded twice ends with the later value, since the root
// dictionary is set key by key.
void KeyedArchiver::encodeObject(const std::string& key, const Value& value) {
    mFields.push_back({key, Field::Kind::Object, value});
}

void KeyedArchiver::encodeInt32(const std::string& key, std::int32_t value) {
    mFields.push_back({key, Field::Kind::Int32, Value(value)});
}

void KeyedArchiver::encodeDouble(const std::string& key, double value) {
    mFields.push_back({key, Field::Kind::Double, Value(value)});
}

void KeyedArchiver::encodeBool(const std::string& key, bool value) {
    mFields.push_back({key, Field::Kind::Bool, Value(value)});
}

Data KeyedArchiver::encodedData() const {
    ObjectTable table;
    // The root is reserved first so it gets index 1; its own class is appended after every class
    // its fields need.
    const std::uint64_t rootIndex = table.reserve();
    plist_t root = plist_new_dict();
    for (const Field& field : mFields) {
        plist_t node = nullptr;
        switch (field.kind) {
        case Field::Kind::Object:
            node = plist_new_uid(table.encode(field.value));
            break;
        case Field::Kind::Int32:
            // Widened through int64 before the unsigned cast, so -1 is stored as
            // 0xFFFFFFFFFFFFFFFF.
            node = plist_new_uint(static_cast<std::uint64_t>(std::int64_t(field.value.intValue())));
            break;
        case Field::Kind::Double:
            node = realNode(field.value.doubleValue());
            break;
        case Field::Kind::Bool:
            node = plist_new_bool(field.value.boolValue());
            break;
        }
        plist_dict_set_item(root, field.key.c_str(), node);
    }
    plist_dict_set_item(root, "$class", plist_new_uid(table.classIndex(mClassName)));
    table.put(rootIndex, root);

    Node archive(plist_new_dict());
    plist_dict_set_item(archive.p, "$archiver", plist_new_string(kArchiverName));
    plist_dict_set_item(archive.p, "$version", plist_new_uint(kArchiverVersion));
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(rootIndex));
    plist_dict_set_item(archive.p, "$top", top);
    plist_dict_set_item(archive.p, "$objects", table.take());

    char* bin = nullptr;
    std::uint32_t len = 0;
    plist_to_bin(archive.p, &bin, &len);
    // When serialization yields no buffer the result is empty.
    Data out(reinterpret_cast<std::uint8_t*>(bin), reinterpret_cast<std::uint8_t*>(bin) + (bin ? len : 0));
    plist_to_bin_free(bin);
    return out;
}

bool KeyedArchiver::writeToFile(const std::string& path) const {
    const Data bytes = encodedData();
    // An empty encoding counts as failure, so nothing is written and the existing file stays as it
    // was.
    return !bytes.empty() && writeFileAtomically(path, bytes);
}

std::optional<KeyedArchive> unarchive(const Data& bytes, std::string* error,
                                      const KeyedArchiveLimits& limits) {
    auto refuse = [&](std::string why) -> std::optional<KeyedArchive> {
        if (error)
            *error = std::move(why);
        return std::nullopt;
    };
    // The archive is always binary; the shape check keeps the library's recursive reader safe.
    if (bytes.size() < 8 || std::memcmp(bytes.data(), "bplist00", 8) != 0)
        return refuse("is not a binary property list");
    std::string why;
    if (!checkPropertyListShape(bytes, {}, why))
        return refuse(why);
    Node root;
    plist_from_bin(reinterpret_cast<const char*>(bytes.data()), std::uint32_t(bytes.size()), &root.p);
    if (!root.p || plist_get_node_type(root.p) != PLIST_DICT)
        return refuse("is not a keyed archive");
    if (!isString(plist_dict_get_item(root.p, "$archiver"), kArchiverName))
        return refuse("is not a keyed archive");
    plist_t version = plist_dict_get_item(root.p, "$version");
    std::uint64_t v = 0;
    // The version must be an unsigned integer equal to kArchiverVersion; the comma operator reads
    // it only after the type check.
    if (!version || plist_get_node_type(version) != PLIST_UINT ||
        (plist_get_uint_val(version, &v), v != kArchiverVersion))
        return refuse("is a keyed archive of another version");
    plist_t objects = plist_dict_get_item(root.p, "$objects");
    // At least the null object and a root must be there, with "$null" at index 0.
    if (!objects || plist_get_node_type(objects) != PLIST_ARRAY || plist_array_get_size(objects) < 2 ||
        !isString(plist_array_get_item(objects, 0), kNull))
        return refuse("has no objects");
    // This also bounds the Resolver's per-object flags.
    if (plist_array_get_size(objects) > limits.maxObjects)
        return refuse("holds more than " + std::to_string(limits.maxObjects) + " objects");
    plist_t top = plist_dict_get_item(root.p, "$top");
    if (!top || plist_get_node_type(top) != PLIST_DICT)
        return refuse("has no root object");
    Resolver resolver(objects, limits);
    // A missing "root" key reaches object() as nullptr and fails there with a reason.
    auto archive = resolver.root(plist_dict_get_item(top, "root"));
    if (!archive)
        return refuse(resolver.error().empty() ? "is not a keyed archive" : resolver.error());
    return archive;
}

std::optional<KeyedArchive> unarchiveFile(const std::string& path, ReadFailure* failure,
                                          const KeyedArchiveLimits& limits) {
    // Read failures keep the kind readFile gave them: missing, not a file, too large or
    // unreadable.
    auto bytes = readFile(path, kMaxPropertyListBytes, failure);
    if (!bytes)
        return std::nullopt;
    std::string why;
    auto archive = unarchive(*bytes, &why, limits);
    // Bytes that were read but do not decode are reported as Malformed with the decoder's reason.
    if (!archive && failure)
        *failure = {ReadFailure::Kind::Malformed, why};
    return archive;
}

} // namespace foundation
