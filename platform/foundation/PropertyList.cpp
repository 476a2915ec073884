#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/detail/PlistScalar.h"

namespace foundation {

namespace {

// Seconds between the Unix epoch and the property-list epoch (2001-01-01).
constexpr double kPlistEpoch = 978307200.0;
constexpr int kMaxDepth = kMaxPropertyListDepth;

struct PlistHolder {
    plist_t p = nullptr;
    ~PlistHolder() {
        if (p)
            plist_free(p);
    }
};

// A binary file's "ASCII" strings may carry any byte; as they stand they would be written back as
// text that no reader accepts, and the file would be lost at the next start. Bytes that do not form
// UTF-8 become U+FFFD.
std::string validUtf8(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const auto c = static_cast<unsigned char>(in[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= in.size();
        std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(in[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8 either.
        ok = ok && !(len == 2 && cp < 0x80) && !(len == 3 && cp < 0x800) && !(len == 4 && cp < 0x10000) &&
             !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF;
        if (ok) {
            out.append(in.substr(i, len));
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

} // namespace

std::optional<Value> detail::plistScalar(plist_t node) {
    if (!node)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return Value(b != 0);
    }
    case PLIST_UINT: {
        std::uint64_t v = 0;
        plist_get_uint_val(node, &v);
        // Negative integers come back in two's complement.
        return Value(static_cast<long long>(v));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return Value(d);
    }
    case PLIST_STRING:
    case PLIST_KEY: {
        char* s = nullptr;
        if (plist_get_node_type(node) == PLIST_KEY)
            plist_get_key_val(node, &s);
        else
            plist_get_string_val(node, &s);
        std::string str = validUtf8(s ? s : "");
        free(s);
        return Value(std::move(str));
    }
    case PLIST_DATA: {
        char* d = nullptr;
        std::uint64_t len = 0;
        plist_get_data_val(node, &d, &len);
        Data data(reinterpret_cast<std::uint8_t*>(d), reinterpret_cast<std::uint8_t*>(d) + (d ? len : 0));
        free(d);
        return Value(std::move(data));
    }
    case PLIST_DATE: {
        std::int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        // The library cuts a stored date that is not a number, or beyond 32-bit seconds, into
        // meaningless parts; the fraction of a second at least must be one.
        if (usec <= -1000000 || usec >= 1000000)
            usec = 0;
        // Before 2001 the library gives the seconds rounded towards zero and the fraction as a
        // magnitude: -4.3 s comes as -4 and 300000.
        return Value(Date{kPlistEpoch + sec + (sec < 0 ? -1 : 1) * std::abs(usec) / 1e6});
    }
    default:
        return std::nullopt;
    }
}

namespace {

std::optional<Value> fromNode(plist_t node, int depth) {
    if (!node || depth > kMaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_ARRAY: {
        Array a;
        std::uint32_t n = plist_array_get_size(node);
        a.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            auto v = fromNode(plist_array_get_item(node, i), depth + 1);
            if (!v)
                return std::nullopt;
            a.push_back(std::move(*v));
        }
        return Value(std::move(a));
    }
    case PLIST_DICT: {
        Dictionary d;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, it, &key, &item);
            if (!key)
                break;
            std::string k = validUtf8(key);
            free(key);
            auto v = fromNode(item, depth + 1);
            if (!v) {
                free(it);
                return std::nullopt;
            }
            d.set(k, std::move(*v));
        }
        free(it);
        return Value(std::move(d));
    }
    default:
        return detail::plistScalar(node);
    }
}

// Where an XML document starts: after a byte-order mark and blanks, which the library's reader does
// not skip itself.
std::size_t xmlStart(const Data& bytes) {
    std::size_t skip = 0, n = bytes.size();
    if (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        skip = 3;
    while (skip < n &&
           (bytes[skip] == ' ' || bytes[skip] == '\n' || bytes[skip] == '\r' || bytes[skip] == '\t'))
        ++skip;
    return skip < n && bytes[skip] == '<' ? skip : n;
}

std::uint64_t bigEndian(const std::uint8_t* p, unsigned size) {
    std::uint64_t v = 0;
    for (unsigned i = 0; i < size; ++i)
        v = (v << 8) | p[i];
    return v;
}

// The binary form ("bplist00"): objects, then a table of their offsets, then a 32-byte trailer that
// gives the sizes of offsets and object references, the object count, the root and the table's
// place. Containers (array 0xA, set 0xC, dictionary 0xD) hold references to other objects. Every
// number is checked against the bytes there are, without recursion, visiting each object once:
// - the deepest chain of containers, and cycles;
// - the size of the tree the library would build, which copies an object for every reference to
//   it (forty levels that each refer twice to the next would be 2^40 nodes);
// - strings holding a zero character, on which the library's string reader aborts the process.
bool checkBinaryShape(const Data& bytes, int maxDepth, std::uint64_t maxWeight, std::string& error) {
    const std::uint8_t* p = bytes.data();
    const std::size_t n = bytes.size();
    auto damaged = [&] {
        error = "is a damaged binary property list";
        return false;
    };
    if (n < 8 + 32)
        return damaged();
    const std::uint8_t* trailer = p + n - 32;
    const unsigned offsetSize = trailer[6], refSize = trailer[7];
    const std::uint64_t count = bigEndian(trailer + 8, 8), top = bigEndian(trailer + 16, 8),
                        table = bigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0 || top >= count ||
        table < 8 || table >= n - 32 || count > (n - 32 - table) / offsetSize)
        return damaged();
    const std::size_t objectsEnd = std::size_t(table);

    // An object's marker: its type (high four bits) and its length, which is the low four bits or,
    // when they are all set, an integer object that follows. Sets pos to the first byte after it.
    auto lengthAt = [&](std::size_t offset, std::uint64_t& length, std::size_t& pos) {
        length = p[offset] & 0x0F;
        pos = offset + 1;
        if (length != 0x0F)
            return true;
        if (pos >= objectsEnd || (p[pos] >> 4) != 0x1 || (p[pos] & 0x0F) > 3)
            return false;
        const unsigned size = 1u << (p[pos] & 0x0F);
        if (objectsEnd - pos - 1 < size)
            return false;
        length = bigEndian(p + pos + 1, size);
        pos += 1 + size;
        return true;
    };

    constexpr std::int32_t kUnknown = -1, kOpen = -2;
    std::vector<std::int32_t> height(std::size_t(count), kUnknown);
    std::vector<std::uint64_t> weight(std::size_t(count), 0);
    struct Frame {
        std::uint64_t object;
        std::size_t refs = 0;    // where the references start
        std::uint64_t total = 0; // how many there are
        std::uint64_t next = 0;
        std::int32_t height = 1;
        std::uint64_t weight = 1;
    };
    std::vector<Frame> stack;
    std::uint64_t scanned = 0;
    auto tooLarge = [&] {
        error = "expands to more than " + std::to_string(maxWeight) + " values and bytes";
        return false;
    };
    auto tooDeep = [&] {
        error = "is nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    };
    // Settles a leaf at once, or opens a container on the stack.
    auto visit = [&](std::uint64_t object) -> bool {
        const std::uint64_t o = bigEndian(p + table + object * offsetSize, offsetSize);
        if (o < 8 || o >= objectsEnd)
            return damaged();
        const std::size_t offset = std::size_t(o);
        const unsigned type = p[offset] >> 4;
        std::uint64_t length = 0;
        std::size_t pos = 0;
        if (type == 0xA || type == 0xC || type == 0xD) {
            if (!lengthAt(offset, length, pos))
                return damaged();
            const std::uint64_t refs = length * (type == 0xD ? 2 : 1);
            if (length > objectsEnd || refs > (objectsEnd - pos) / refSize)
                return damaged();
            if (int(stack.size()) >= maxDepth)
                return tooDeep();
            height[std::size_t(object)] = kOpen;
            stack.push_back({object, pos, refs});
            return true;
        }
        std::uint64_t bytesHeld = 0;
        if (type == 0x4 || type == 0x5 || type == 0x6) {
            if (!lengthAt(offset, length, pos))
                return damaged();
            const std::uint64_t unit = type == 0x6 ? 2 : 1;
            if (length > (objectsEnd - pos) / unit)
                return damaged();
            bytesHeld = length * unit;
            if ((scanned += bytesHeld) > maxWeight)
                return tooLarge();
            for (std::uint64_t k = 0; type != 0x4 && k < length; ++k) {
                if (p[pos + k * unit] == 0 && (unit == 1 || p[pos + k * unit + 1] == 0)) {
                    error = "holds a string with a zero character";
                    return false;
                }
            }
        }
        height[std::size_t(object)] = 0;
        weight[std::size_t(object)] = 1 + bytesHeld;
        return true;
    };
    if (!visit(top))
        return false;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.total) {
            const Frame done = f;
            height[std::size_t(done.object)] = done.height;
            weight[std::size_t(done.object)] = done.weight;
            stack.pop_back();
            if (!stack.empty()) {
                Frame& parent = stack.back();
                parent.height = std::max(parent.height, done.height + 1);
                if ((parent.weight += done.weight) > maxWeight)
                    return tooLarge();
            }
            continue;
        }
        const std::uint64_t child = bigEndian(p + f.refs + f.next * refSize, refSize);
        ++f.next;
        if (child >= count)
            return damaged();
        if (height[std::size_t(child)] == kOpen) {
            error = "is a property list that contains itself";
            return false;
        }
        if (height[std::size_t(child)] == kUnknown) {
            const std::size_t depth = stack.size();
            if (!visit(child))
                return false;
            if (stack.size() > depth)
                continue; // a container, now on top of the stack
        }
        // A settled child; f is still the top of the stack.
        Frame& top = stack.back();
        const std::int32_t h = height[std::size_t(child)];
        if (int(stack.size()) + h > maxDepth)
            return tooDeep();
        top.height = std::max(top.height, h + 1);
        if ((top.weight += weight[std::size_t(child)]) > maxWeight)
            return tooLarge();
    }
    if (weight[std::size_t(top)] > maxWeight)
        return tooLarge();
    return true;
}

// The XML form: counts the nesting of elements (an over-estimate of the nesting of containers),
// skipping the declaration, comments, CDATA sections and the document type.
bool checkXmlShape(const Data& bytes, int maxDepth, std::string& error) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The root <plist> element adds one level around the value.
    const int limit = maxDepth + 2;
    // The library's string reader aborts on a zero character, raw or written as a reference.
    if (text.find('\0') != std::string_view::npos) {
        error = "holds a zero byte";
        return false;
    }
    for (std::size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        std::size_t k = at + 2;
        const bool hex = k < text.size() && (text[k] == 'x' || text[k] == 'X');
        k += hex;
        while (k < text.size() && text[k] == '0')
            ++k;
        if (k > at + 2 + hex && k < text.size() && text[k] == ';') {
            error = "holds a string with a zero character";
            return false;
        }
    }
    int depth = 0;
    std::size_t pos = xmlStart(bytes);
    auto skipPast = [&](std::string_view end) {
        std::size_t at = text.find(end, pos);
        pos = at == std::string_view::npos ? text.size() : at + end.size();
    };
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        std::string_view rest = text.substr(pos);
        if (rest.starts_with("<?")) {
            skipPast("?>");
        } else if (rest.starts_with("<!--")) {
            skipPast("-->");
        } else if (rest.starts_with("<![CDATA[")) {
            skipPast("]]>");
        } else if (rest.starts_with("<!")) {
            std::size_t close = text.find('>', pos);
            std::size_t open = text.find('[', pos);
            if (open != std::string_view::npos && open < close) {
                pos = open;
                skipPast("]");
            }
            skipPast(">");
        } else if (rest.starts_with("</")) {
            --depth;
            skipPast(">");
        } else {
            std::size_t close = text.find('>', pos);
            if (close == std::string_view::npos)
                break;
            if (text[close - 1] != '/' && ++depth > limit) {
                error = "is nested deeper than " + std::to_string(maxDepth) + " levels";
                return false;
            }
            pos = close + 1;
        }
    }
    return true;
}

// The library keeps a date as a double and reads its fraction back truncated, so a whole number of
// microseconds can come back one short, a little more at every save. The node is made so that it
// reads back as written where the double allows it: seconds towards zero and the fraction with the
// same sign, nudged by a microsecond when the first try reads short.
plist_t dateNode(double s) {
    double whole = std::trunc(s);
    long usec = std::lround((s - whole) * 1e6);
    if (std::abs(usec) >= 1000000) {
        whole += usec > 0 ? 1 : -1;
        usec = 0;
    }
    auto readsBack = [&](plist_t node) {
        std::int32_t sec = 0, u = 0;
        plist_get_date_val(node, &sec, &u);
        return sec == std::int32_t(whole) && std::abs(u) == std::abs(usec);
    };
    plist_t node = plist_new_date(std::int32_t(whole), std::int32_t(usec));
    for (long nudge : {1L, -1L}) {
        if (readsBack(node))
            break;
        plist_t other = plist_new_date(std::int32_t(whole), std::int32_t(usec + (usec < 0 ? -nudge : nudge)));
        if (readsBack(other)) {
            plist_free(node);
            node = other;
        } else {
            plist_free(other);
        }
    }
    return node;
}

plist_t toNode(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Boolean:
        return plist_new_bool(v.boolValue());
    case Value::Kind::Integer:
        return plist_new_uint(static_cast<std::uint64_t>(v.integerValue()));
    case Value::Kind::Real: {
        double d = v.doubleValue();
        // XML has no spelling for these; keep the file readable.
        if (!std::isfinite(d))
            d = 0;
        return plist_new_real(d);
    }
    case Value::Kind::String:
        return plist_new_string(v.stringValue().c_str());
    case Value::Kind::Data: {
        const Data& d = v.dataValue();
        return plist_new_data(reinterpret_cast<const char*>(d.data()), d.size());
    }
    case Value::Kind::Date: {
        // The library keeps 32-bit seconds; a date beyond them (from a damaged file) is kept at the
        // nearest one it can write rather than overflowing.
        constexpr double kLow = double(std::numeric_limits<std::int32_t>::min());
        constexpr double kHigh = double(std::numeric_limits<std::int32_t>::max());
        double s = v.dateValue().secondsSince1970 - kPlistEpoch;
        s = std::isfinite(s) ? std::clamp(s, kLow, kHigh) : 0;
        return dateNode(s);
    }
    case Value::Kind::Array: {
        plist_t a = plist_new_array();
        for (const Value& item : v.arrayValue())
            plist_array_append_item(a, toNode(item));
        return a;
    }
    case Value::Kind::Dictionary: {
        plist_t d = plist_new_dict();
        for (const auto& [key, item] : v.dictionaryValue())
            plist_dict_set_item(d, key.c_str(), toNode(item));
        return d;
    }
    case Value::Kind::None:
        break;
    }
    return plist_new_string("");
}

} // namespace

bool checkPropertyListShape(const Data& bytes, const PropertyListLimits& limits, std::string& error) {
    if (bytes.empty()) {
        error = "is empty";
        return false;
    }
    if (bytes.size() > limits.maxBytes || bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        error = "is larger than " + describeSize(limits.maxBytes);
        return false;
    }
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0)
        return checkBinaryShape(bytes, limits.maxDepth, 4 * std::uint64_t(limits.maxBytes) + 4096, error);
    if (xmlStart(bytes) < bytes.size())
        return checkXmlShape(bytes, limits.maxDepth, error);
    error = "is not a property list";
    return false;
}

std::optional<Value> parsePropertyList(const Data& bytes, std::string* error,
                                       const PropertyListLimits& limits) {
    std::string why;
    if (!checkPropertyListShape(bytes, limits, why)) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    PlistHolder root;
    const char* p = reinterpret_cast<const char*>(bytes.data());
    auto n = static_cast<std::uint32_t>(bytes.size());
    if (plist_is_binary(p, n)) {
        plist_from_bin(p, n, &root.p);
    } else {
        std::uint32_t skip = std::uint32_t(xmlStart(bytes));
        if (skip < n)
            plist_from_xml(p + skip, n - skip, &root.p);
    }
    std::optional<Value> value = root.p ? fromNode(root.p, 0) : std::nullopt;
    if (!value && error)
        *error = "is not a property list";
    return value;
}

std::optional<Value> readPropertyList(const std::string& path, ReadFailure* failure,
                                      const PropertyListLimits& limits) {
    auto bytes = readFile(path, limits.maxBytes, failure);
    if (!bytes)
        return std::nullopt;
    std::string why;
    auto value = parsePropertyList(*bytes, &why, limits);
    if (!value && failure)
        *failure = {ReadFailure::Kind::Malformed, why};
    return value;
}

std::optional<Dictionary> readDictionaryFile(const std::string& path, ReadFailure* failure) {
    auto v = readPropertyList(path, failure);
    if (!v)
        return std::nullopt;
    if (v->kind() != Value::Kind::Dictionary) {
        if (failure)
            *failure = {ReadFailure::Kind::Malformed, "does not hold a dictionary"};
        return std::nullopt;
    }
    return v->dictionaryValue();
}

std::string propertyListXml(const Value& value) {
    PlistHolder root;
    root.p = toNode(value);
    char* xml = nullptr;
    std::uint32_t len = 0;
    plist_to_xml(root.p, &xml, &len);
    std::string out(xml ? xml : "", xml ? len : 0);
    plist_to_xml_free(xml);
    return out;
}

Data propertyListBinary(const Value& value) {
    PlistHolder root;
    root.p = toNode(value);
    char* bin = nullptr;
    std::uint32_t len = 0;
    plist_to_bin(root.p, &bin, &len);
    Data out(reinterpret_cast<std::uint8_t*>(bin), reinterpret_cast<std::uint8_t*>(bin) + (bin ? len : 0));
    plist_to_bin_free(bin);
    return out;
}

bool writePropertyList(const std::string& path, const Value& value) {
    std::string xml = propertyListXml(value);
    if (xml.empty())
        return false;
    return writeFileAtomically(path, Data(xml.begin(), xml.end()));
}

} // namespace foundation
