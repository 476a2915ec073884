#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/foundation/Files.h"

namespace foundation {

namespace {

// Seconds between the Unix epoch and the property-list epoch (2001-01-01).
constexpr double kPlistEpoch = 978307200.0;
// Nesting deeper than this is hostile input, not a settings file.
constexpr int kMaxDepth = 256;

struct PlistHolder {
    plist_t p = nullptr;
    ~PlistHolder() {
        if (p)
            plist_free(p);
    }
};

std::optional<Value> fromNode(plist_t node, int depth) {
    if (!node || depth > kMaxDepth)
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
        std::string str = s ? s : "";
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
        return Value(Date{kPlistEpoch + sec + usec / 1e6});
    }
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
            std::string k = key;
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
        return std::nullopt;
    }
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
        double s = v.dateValue().secondsSince1970 - kPlistEpoch;
        double whole = std::floor(s);
        return plist_new_date(std::int32_t(whole), std::int32_t(std::lround((s - whole) * 1e6)));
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

std::optional<Value> parsePropertyList(const Data& bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    PlistHolder root;
    const char* p = reinterpret_cast<const char*>(bytes.data());
    auto n = static_cast<std::uint32_t>(bytes.size());
    if (plist_is_binary(p, n)) {
        plist_from_bin(p, n, &root.p);
    } else {
        // The XML reader wants the text to start at the document; skip a byte-order mark and blanks.
        std::uint32_t skip = 0;
        if (n >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0)
            skip = 3;
        while (skip < n && (p[skip] == ' ' || p[skip] == '\n' || p[skip] == '\r' || p[skip] == '\t'))
            ++skip;
        if (skip < n && p[skip] == '<')
            plist_from_xml(p + skip, n - skip, &root.p);
    }
    if (!root.p)
        return std::nullopt;
    return fromNode(root.p, 0);
}

std::optional<Value> readPropertyList(const std::string& path) {
    auto bytes = readFile(path);
    if (!bytes)
        return std::nullopt;
    return parsePropertyList(*bytes);
}

std::optional<Dictionary> readDictionaryFile(const std::string& path) {
    auto v = readPropertyList(path);
    if (!v || v->kind() != Value::Kind::Dictionary)
        return std::nullopt;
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
