#pragma once
// The dynamic value held by the application's dictionaries and property lists.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace foundation {

class Value;
class Dictionary;
using Array = std::vector<Value>;
using Data = std::vector<std::uint8_t>;

// An instant as seconds since the Unix epoch.
struct Date {
    double secondsSince1970 = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

class Value {
public:
    enum class Kind { None, Boolean, Integer, Real, String, Data, Date, Array, Dictionary };

    Value() = default;
    Value(bool b) : mStorage(b) {}
    Value(int i) : mStorage(std::int64_t(i)) {}
    Value(long i) : mStorage(std::int64_t(i)) {}
    Value(long long i) : mStorage(std::int64_t(i)) {}
    Value(unsigned i) : mStorage(std::int64_t(i)) {}
    Value(double d) : mStorage(d) {}
    Value(float f) : mStorage(double(f)) {}
    Value(const char* s) : mStorage(std::string(s ? s : "")) {}
    Value(std::string s) : mStorage(std::move(s)) {}
    Value(Data d) : mStorage(std::move(d)) {}
    Value(Date d) : mStorage(d) {}
    Value(Array a);
    Value(Dictionary d);

    Kind kind() const { return Kind(mStorage.index()); }
    bool isNone() const { return kind() == Kind::None; }
    bool isNumber() const { return kind() == Kind::Boolean || kind() == Kind::Integer || kind() == Kind::Real; }

    // Typed reads convert between number kinds and from strings; kinds that cannot convert give
    // zero, false or an empty string.
    bool boolValue() const;
    int intValue() const;
    std::int64_t integerValue() const;
    float floatValue() const;
    double doubleValue() const;
    std::string stringValue() const;

    // Container views; a value of another kind reads as an empty container.
    const Array& arrayValue() const;
    const Dictionary& dictionaryValue() const;
    const Data& dataValue() const;
    Date dateValue() const;
    // Mutable access; nullptr when the value is not of that kind.
    Array* mutableArray();
    Dictionary* mutableDictionary();

    bool operator==(const Value& o) const;

private:
    // Containers are boxed so that Value stays a complete, cheap-to-move type.
    template <class T> struct Box {
        std::unique_ptr<T> p;
        Box() : p(std::make_unique<T>()) {}
        explicit Box(T v) : p(std::make_unique<T>(std::move(v))) {}
        Box(const Box& o) : p(std::make_unique<T>(*o.p)) {}
        Box(Box&&) noexcept = default;
        Box& operator=(const Box& o) {
            if (this != &o)
                p = std::make_unique<T>(*o.p);
            return *this;
        }
        Box& operator=(Box&&) noexcept = default;
    };
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Data, Date, Box<Array>, Box<Dictionary>>
        mStorage;
};

// A string-keyed dictionary of values, ordered by key.
class Dictionary {
public:
    using Map = std::map<std::string, Value, std::less<>>;
    Dictionary() = default;
    Dictionary(std::initializer_list<Map::value_type> init) : mMap(init) {}
    Dictionary(const Dictionary& o) : mMap(o.mMap) {}
    Dictionary(Dictionary&& o) noexcept : mMap(std::move(o.mMap)) { o.changed(); }
    Dictionary& operator=(const Dictionary& o);
    Dictionary& operator=(Dictionary&& o) noexcept;

    // A missing key reads as a none value.
    const Value& operator[](std::string_view key) const;
    const Value* find(std::string_view key) const;
    bool contains(std::string_view key) const { return mMap.find(key) != mMap.end(); }
    // A key already held is found without making a string of it: a setting stored on every move of a
    // finger costs no allocation.
    void set(std::string_view key, Value v) {
        if (auto found = mMap.find(key); found != mMap.end())
            found->second = std::move(v);
        else
            mMap.emplace(std::string(key), std::move(v));
        changed();
    }
    // Counts as a change: the caller may change the value it is given.
    Value& at(const std::string& key) {
        changed();
        return mMap[key];
    }
    void remove(std::string_view key);
    void clear() {
        mMap.clear();
        changed();
    }
    std::size_t size() const { return mMap.size(); }
    bool empty() const { return mMap.empty(); }
    Map::const_iterator begin() const { return mMap.begin(); }
    Map::const_iterator end() const { return mMap.end(); }
    bool operator==(const Dictionary& o) const { return mMap == o.mMap; }
    // A number for what the dictionary holds now, which no other state of any dictionary has had: a
    // reader that keeps values read from it knows by this number alone whether they still hold. Set
    // anew by every change, and by being made, copied or moved.
    std::uint64_t revision() const { return mRevision; }

private:
    static std::uint64_t nextRevision();
    void changed() { mRevision = nextRevision(); }

    Map mMap;
    std::uint64_t mRevision = nextRevision();
};

} // namespace foundation
