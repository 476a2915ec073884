/*
 * Converts the time models' session fields to and from archive values. dateValue and secondsValue
 * write them. Each decode function looks one key up in a dictionary and returns its default when
 * the key is absent. When the value is unusable it also clears the caller's `sound` flag. Nothing
 * here sets `sound` back to true, so a caller starts it true and checks it once after every field
 * is read.
 */
#include "tools/time/TimeModelCoding.h"

#include <cmath>

namespace TimeModelCoding {

foundation::Value dateValue(const std::optional<foundation::Date>& date) {
    return date ? foundation::Value(*date) : foundation::Value();
}

foundation::Value secondsValue(const std::vector<double>& seconds) {
    foundation::Array array;
    array.reserve(seconds.size());
    for (double s : seconds)
        array.emplace_back(s);
    return foundation::Value(std::move(array));
}

namespace {

// Integers count as numbers too; only a Real can fail the finiteness test.
bool finiteNumber(const foundation::Value& value) {
    using Kind = foundation::Value::Kind;
    return (value.kind() == Kind::Real || value.kind() == Kind::Integer) &&
           std::isfinite(value.doubleValue());
}

} // namespace

std::optional<foundation::Date> decodeDate(const foundation::Dictionary& fields, std::string_view key,
                                           bool& sound) {
    const foundation::Value* value = fields.find(key);
    // A none value is read like an absent key here, unlike the run state, number and flag readers
    // below, where a none value fails the kind test.
    if (!value || value->isNone())
        return std::nullopt;
    if (value->kind() != foundation::Value::Kind::Date ||
        !std::isfinite(value->dateValue().secondsSince1970)) {
        sound = false;
        return std::nullopt;
    }
    return value->dateValue();
}

std::vector<double> decodeSeconds(const foundation::Dictionary& fields, std::string_view key, bool& sound) {
    const foundation::Value* value = fields.find(key);
    if (!value || value->isNone())
        return {};
    if (value->kind() != foundation::Value::Kind::Array) {
        sound = false;
        return {};
    }
    std::vector<double> seconds;
    seconds.reserve(value->arrayValue().size());
    for (const foundation::Value& item : value->arrayValue()) {
        // One bad item discards the whole list: [1.5, NaN] gives an empty list and clears `sound`.
        if (!finiteNumber(item)) {
            sound = false;
            return {};
        }
        seconds.push_back(item.doubleValue());
    }
    return seconds;
}

RunState decodeRunState(const foundation::Dictionary& fields, std::string_view key, bool& sound) {
    const foundation::Value* value = fields.find(key);
    if (!value)
        return kRunStateRunning;
    // Any integer from running to stopped inclusive is accepted; a value outside that reads as
    // stopped, not as the absent-key default of running.
    if (value->kind() != foundation::Value::Kind::Integer || value->integerValue() < kRunStateRunning ||
        value->integerValue() > kRunStateStopped) {
        sound = false;
        return kRunStateStopped;
    }
    return RunState(value->integerValue());
}

double decodeDouble(const foundation::Dictionary& fields, std::string_view key, bool& sound) {
    const foundation::Value* value = fields.find(key);
    if (!value)
        return 0;
    if (!finiteNumber(*value)) {
        sound = false;
        return 0;
    }
    return value->doubleValue();
}

bool decodeBool(const foundation::Dictionary& fields, std::string_view key, bool& sound) {
    const foundation::Value* value = fields.find(key);
    if (!value)
        return false;
    if (value->kind() != foundation::Value::Kind::Boolean) {
        sound = false;
        return false;
    }
    return value->boolValue();
}

} // namespace TimeModelCoding
