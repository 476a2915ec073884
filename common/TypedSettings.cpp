#include "common/TypedSettings.h"

#include <algorithm>
#include <cmath>
#include <optional>

using foundation::Value;

namespace {

// The entry as a number, or nothing when it is missing or holds no number.
std::optional<double> numberOf(const char* key, const foundation::Dictionary* store) {
    if (!store)
        return std::nullopt;
    const Value* value = store->find(key);
    if (!value || !(value->isNumber() || value->kind() == Value::Kind::String))
        return std::nullopt;
    const double number = value->doubleValue();
    if (std::isnan(number))
        return std::nullopt;
    return number;
}

} // namespace

bool settingValue(const BoolSetting& setting, const foundation::Dictionary* store) {
    const Value* value = store ? store->find(setting.key) : nullptr;
    return value ? value->boolValue() : setting.fallback;
}

int settingValue(const IntSetting& setting, const foundation::Dictionary* store) {
    const auto number = numberOf(setting.key, store);
    if (!number)
        return setting.fallback;
    // Through the whole part, as an integer entry is read; a huge real stays at the nearer end.
    const double whole = std::trunc(*number);
    return int(std::clamp(whole, double(setting.lowest), double(setting.highest)));
}

double settingValue(const FloatSetting& setting, const foundation::Dictionary* store) {
    const auto number = numberOf(setting.key, store);
    if (!number)
        return setting.fallback;
    // The file holds 32-bit floats: the value read is the one a float gives.
    return std::clamp(double(float(*number)), setting.lowest, setting.highest);
}

std::string settingValue(const StringSetting& setting, const foundation::Dictionary* store) {
    const Value* value = store ? store->find(setting.key) : nullptr;
    return value ? value->stringValue() : std::string(setting.fallback);
}

void setSettingValue(const BoolSetting& setting, bool value, foundation::Dictionary* store) {
    if (store)
        store->set(setting.key, Value(value));
}

void setSettingValue(const IntSetting& setting, int value, foundation::Dictionary* store) {
    if (store)
        store->set(setting.key, Value(std::clamp(value, setting.lowest, setting.highest)));
}

void setSettingValue(const FloatSetting& setting, double value, foundation::Dictionary* store) {
    if (!store)
        return;
    // Something that is no number keeps what is stored.
    if (std::isnan(value))
        return;
    store->set(setting.key, Value(float(std::clamp(value, setting.lowest, setting.highest))));
}

void setSettingValue(const StringSetting& setting, const std::string& value, foundation::Dictionary* store) {
    if (store)
        store->set(setting.key, Value(value));
}
