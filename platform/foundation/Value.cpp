/*
 * Converts a Value between kinds leniently: strings give their leading number, reals give integers
 * clamped to range, and asking for the wrong kind gives zero, false or a shared empty value
 * instead of failing. Arrays and dictionaries sit in boxes, so a Value holding one stays small;
 * they compare by contents. A Dictionary calls changed() on every assignment and on each removal
 * that finds its key, and its revisions come from one process-wide atomic counter.
 */
#include "platform/foundation/Value.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace foundation {

Value::Value(Array a) : mStorage(Box<Array>(std::move(a))) {}
Value::Value(Dictionary d) : mStorage(Box<Dictionary>(std::move(d))) {}

namespace {

const char* skipSpace(const char* s) {
    while (*s && std::isspace(static_cast<unsigned char>(*s)))
        ++s;
    return s;
}

// Reads the leading number of a string, as dictionaries of a handheld platform do ("12abc" is 12,
// "abc" is 0).
double leadingDouble(const std::string& s) {
    const char* p = skipSpace(s.c_str());
    char* end = nullptr;
    // strtod also takes exponents and "inf"; a NaN, as from "nan", reads as 0, the same as no
    // number.
    double d = std::strtod(p, &end);
    if (end == p || std::isnan(d))
        return 0;
    return d;
}

std::int64_t leadingInteger(const std::string& s) {
    const char* p = skipSpace(s.c_str());
    char* end = nullptr;
    errno = 0;
    // Digits beyond the long long range give its limit, as strtoll does.
    long long v = std::strtoll(p, &end, 10);
    if (end == p)
        return 0;
    return v;
}

std::int64_t clampToInt64(double d) {
    if (std::isnan(d))
        return 0;
    // This bound is 2^63: a double at or beyond it has no int64 value, so it is clamped instead of
    // converted.
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return std::int64_t(d);
}

// Clamps rather than wraps: an integer value of 3e9 gives INT_MAX.
int clampToInt(std::int64_t v) {
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

} // namespace

bool Value::boolValue() const {
    switch (kind()) {
    case Kind::Boolean:
        return std::get<bool>(mStorage);
    case Kind::Integer:
        return std::get<std::int64_t>(mStorage) != 0;
    case Kind::Real:
        return std::get<double>(mStorage) != 0;
    case Kind::String: {
        // "YES", "true", "1".."9" and "+5" read as true; leading zeros are skipped.
        const char* p = skipSpace(std::get<std::string>(mStorage).c_str());
        // The sign is skipped before the zeros, so "-5" and "007" read as true, while "0", "-00"
        // and "no" read as false.
        if (*p == '+' || *p == '-')
            ++p;
        while (*p == '0')
            ++p;
        // A string of only zeros ends at the terminator here, which matches none of the true
        // letters.
        char c = *p;
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    default:
        return false;
    }
}

std::int64_t Value::integerValue() const {
    switch (kind()) {
    case Kind::Boolean:
        return std::get<bool>(mStorage) ? 1 : 0;
    case Kind::Integer:
        return std::get<std::int64_t>(mStorage);
    case Kind::Real:
        return clampToInt64(std::get<double>(mStorage));
    case Kind::String: {
        const std::string& s = std::get<std::string>(mStorage);
        double d = leadingDouble(s);
        // "3.7" reads as 3 like a number would; plain integers keep full precision.
        return std::abs(d) < 9.0e15 ? clampToInt64(d) : leadingInteger(s);
    }
    default:
        return 0;
    }
}

int Value::intValue() const { return clampToInt(integerValue()); }

double Value::doubleValue() const {
    switch (kind()) {
    case Kind::Boolean:
        return std::get<bool>(mStorage) ? 1 : 0;
    case Kind::Integer:
        return double(std::get<std::int64_t>(mStorage));
    case Kind::Real:
        return std::get<double>(mStorage);
    case Kind::String:
        return leadingDouble(std::get<std::string>(mStorage));
    default:
        return 0;
    }
}

float Value::floatValue() const { return float(doubleValue()); }

std::string Value::stringValue() const {
    switch (kind()) {
    case Kind::Boolean:
        // Booleans print as "1" and "0", which boolValue and integerValue read back.
        return std::get<bool>(mStorage) ? "1" : "0";
    case Kind::Integer:
        return std::to_string(std::get<std::int64_t>(mStorage));
    case Kind::Real: {
        char buf[64];
        // With no format given, to_chars writes the shortest text that reads back to the same
        // double, so 0.1 gives "0.1"; 64 characters hold any such text.
        auto r = std::to_chars(buf, buf + sizeof buf, std::get<double>(mStorage));
        return std::string(buf, r.ptr);
    }
    case Kind::String:
        return std::get<std::string>(mStorage);
    default:
        return {};
    }
}

const Array& Value::arrayValue() const {
    // A function-local static, so the returned reference stays valid for any Value of another
    // kind.
    static const Array empty;
    if (auto* b = std::get_if<Box<Array>>(&mStorage))
        return *b->p;
    return empty;
}

const Dictionary& Value::dictionaryValue() const {
    static const Dictionary empty;
    if (auto* b = std::get_if<Box<Dictionary>>(&mStorage))
        return *b->p;
    return empty;
}

const Data& Value::dataValue() const {
    static const Data empty;
    if (auto* d = std::get_if<Data>(&mStorage))
        return *d;
    return empty;
}

Date Value::dateValue() const {
    if (auto* d = std::get_if<Date>(&mStorage))
        return *d;
    return {};
}

Array* Value::mutableArray() {
    // Null for every other kind, instead of converting the value in place.
    auto* b = std::get_if<Box<Array>>(&mStorage);
    return b ? b->p.get() : nullptr;
}

Dictionary* Value::mutableDictionary() {
    auto* b = std::get_if<Box<Dictionary>>(&mStorage);
    return b ? b->p.get() : nullptr;
}

bool Value::operator==(const Value& o) const {
    if (kind() != o.kind())
        return false;
    switch (kind()) {
    case Kind::Array:
        return arrayValue() == o.arrayValue();
    case Kind::Dictionary:
        return dictionaryValue() == o.dictionaryValue();
    default:
        return mStorage.index() == o.mStorage.index() &&
               std::visit(
                   [&](const auto& a) -> bool {
                       using T = std::decay_t<decltype(a)>;
                       if constexpr (std::is_same_v<T, Box<Array>> || std::is_same_v<T, Box<Dictionary>>)
                           return false;
                       else if constexpr (std::is_same_v<T, std::monostate>)
                           return true;
                       else
                           return a == std::get<T>(o.mStorage);
                   },
                   mStorage);
    }
}

// An absent key gives a shared empty Value and inserts nothing, unlike a map's own operator[].
const Value& Dictionary::operator[](std::string_view key) const {
    static const Value none;
    auto it = mMap.find(key);
    return it == mMap.end() ? none : it->second;
}

const Value* Dictionary::find(std::string_view key) const {
    auto it = mMap.find(key);
    return it == mMap.end() ? nullptr : &it->second;
}

Dictionary& Dictionary::operator=(const Dictionary& o) {
    mMap = o.mMap;
    changed();
    return *this;
}

Dictionary& Dictionary::operator=(Dictionary&& o) noexcept {
    mMap = std::move(o.mMap);
    changed();
    // The source, whose map has been moved from, is marked changed as well.
    o.changed();
    return *this;
}

std::uint64_t Dictionary::nextRevision() {
    // Dictionaries are also read from files on other threads.
    static std::atomic<std::uint64_t> next{1};
    // Relaxed ordering still gives each call its own value.
    return next.fetch_add(1, std::memory_order_relaxed);
}

void Dictionary::remove(std::string_view key) {
    auto it = mMap.find(key);
    // Removing an absent key is not a change, so the revision stays as it was.
    if (it != mMap.end()) {
        mMap.erase(it);
        changed();
    }
}

} // namespace foundation
